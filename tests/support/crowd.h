// A crowd of employees acknowledging at one moment, each in a process of its own with its own
// connection, as on separate PCs: the rows they share, which server each one uses, and what the
// rows must hold afterwards. The native and the Wine runners start the processes; this is the rest.
#pragma once
#include <string>
#include <vector>

#include "support/test_database.h"

namespace crowd {

// kDirect sends the statements of one acknowledgement straight to the server, for a floor;
// kPostAll posts one reminder to everybody (外部接口_通知 with *).
enum class Action { kAck, kAckAll, kContent, kDirect, kPostAll };
const char* NameOf(Action action);
Action Named(const std::string& name);  // kAck for an unknown name

// How a worker ended, as its exit status.
enum Ending { kClosed = 0, kNoWindow = 2, kMessage = 3, kStillOpen = 4, kNoConnection = 5, kNotReleased = 6 };

using testdb::Node;
// Worker i's server: node i mod n of REMIND_DB_NODES (host:port,host:port,...) when it is set,
// else the settings' own; user, password and database stay the settings'.
Node NodeOf(int worker, const testdb::Settings& settings);

std::string Employee(int worker);  // e0, e1, ...

// The rows for a crowd of size workers: for kAckAll three rows all of them share and a fourth
// that one more recipient never acknowledges; for kDirect only that fourth, everybody's one row
// (seed it for kAck too to have the whole crowd on one row); otherwise the first half's row with
// that extra recipient, and the second half's row. 目标id tags each row "keep" or "gone", since ids under a
// cluster are not 1, 2, 3.
std::vector<std::string> SeedStatements(Action action, int workers);
// The row worker acknowledges alone (kAck, kContent, kDirect), by its tag.
std::string TagOf(Action action, int worker, int workers);

// What is wrong after every worker acknowledged once: "" when every acknowledgement is in its
// row's 删除人员 exactly once, the rows every recipient acknowledged are gone and the rows with
// one recipient left stay. rows: `目标id`, `删除人员` of every row.
std::string Verify(Action action, int workers, const std::vector<std::vector<std::string>>& rows);

// The statements of kDirect for row id, in order, for employee.
std::vector<std::string> DirectStatements(const std::string& id, const std::string& employee);

struct Tally {
  int closed = 0, messages = 0, stillOpen = 0, other = 0;
  double ms = 0;  // from the release until the last worker ended
  void Add(int ending);
  std::string Summary() const;
};

}  // namespace crowd
