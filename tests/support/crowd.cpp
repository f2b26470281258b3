// The crowd's rows and their checks, shared by the native and the Wine runners.
#include "support/crowd.h"

#include <cstdlib>
#include <map>

namespace crowd {

namespace {

// Can't clash with a worker's name, since Employee starts each of those with "e".
const char kNever[] = "z";  // a recipient who never acknowledges

struct Row {
  std::string tag;
  std::vector<int> workers;  // who acknowledge it
  bool extra;  // kNever is a recipient too
};

// The one source for seeding, tags and checking, so the three can't disagree. With 5 workers the
// halves are 0, 1 and 2, 3, 4; with 1 worker the first half is empty and its row has kNever alone.
// Each action gets exactly one "keep" row, which Verify relies on.
std::vector<Row> RowsOf(Action action, int workers) {
  std::vector<int> all, first, second;
  for (int i = 0; i < workers; ++i) {
    all.push_back(i);
    (i < workers / 2 ? first : second).push_back(i);
  }
  if (action == Action::kAckAll)
    return {{"gone", all, false}, {"gone", all, false}, {"gone", all, false}, {"keep", all, true}};
  if (action == Action::kDirect) return {{"keep", all, true}};
  return {{"keep", first, true}, {"gone", second, false}};
}

// How often each item stands in a ,a,b, list.
std::map<std::string, int> Counted(const std::string& list) {
  std::map<std::string, int> times;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // Skips the empty items that the outer commas leave: ",e0,e1,e0," gives e0 twice and e1 once.
    if (comma > start) ++times[list.substr(start, comma - start)];
    start = comma + 1;
  }
  return times;
}

}  // namespace

const char* NameOf(Action action) {
  switch (action) {
    case Action::kAckAll: return "ack-all";
    case Action::kContent: return "content";
    case Action::kDirect: return "direct";
    case Action::kPostAll: return "post-all";
    case Action::kAck: break;
  }
  return "ack";
}

Action Named(const std::string& name) {
  for (Action a : {Action::kAckAll, Action::kContent, Action::kDirect, Action::kPostAll})
    if (name == NameOf(a)) return a;
  return Action::kAck;
}

Node NodeOf(int worker, const testdb::Settings& settings) {
  const std::vector<Node> listed = testdb::ClusterNodes();
  // Also keeps the modulo below from dividing by zero. With three nodes, worker 4 gets node 1.
  if (listed.empty()) return {settings.host, settings.port};
  return listed[static_cast<std::size_t>(worker) % listed.size()];
}

std::string Employee(int worker) { return "e" + std::to_string(worker); }

std::vector<std::string> SeedStatements(Action action, int workers) {
  std::vector<std::string> statements;
  for (const Row& row : RowsOf(action, workers)) {
    // Each name ends up with a comma on both sides, as in ",e0,e1,z,", so e1 can be told from e10.
    // 删除人员 is seeded empty, the case DirectStatements handles with its IF.
    std::string list = ",";
    for (int w : row.workers) list += Employee(w) + ",";
    if (row.extra) list += std::string(kNever) + ",";
    statements.push_back(
        "insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values ('s','" +
        list + "','003','2007-01-16 09:00:00','" + row.tag + "','M1','','hello')");
  }
  return statements;
}

// Gives the first row that lists the worker: of 4 workers, 1 gets "keep" and 2 gets "gone". A
// worker in no row gets "".
std::string TagOf(Action action, int worker, int workers) {
  for (const Row& row : RowsOf(action, workers))
    for (int w : row.workers)
      if (w == worker) return row.tag;
  return std::string();
}

// Collects all complaints into one text instead of stopping at the first, so a wrong row count
// doesn't hide lost names.
std::string Verify(Action action, int workers, const std::vector<std::vector<std::string>>& rows) {
  std::vector<Row> expected;
  for (const Row& row : RowsOf(action, workers))
    if (row.tag == "keep") expected.push_back(row);
  std::string wrong;
  if (rows.size() != expected.size())
    wrong += std::to_string(rows.size()) + " rows left, " + std::to_string(expected.size()) + " expected; ";
  for (const std::vector<std::string>& row : rows) {
    if (row.size() < 2 || row[0] != "keep") {
      wrong += "a row every recipient acknowledged is still there; ";
      continue;
    }
    std::map<std::string, int> times = Counted(row[1]);
    int lost = 0, twice = 0;
    std::string first;
    for (int w : expected.front().workers) {
      // Indexing adds a missing name with count 0, which is how a lost acknowledgement shows. The
      // erase below takes each expected name out again, so whatever remains after the loop was
      // never expected.
      const int n = times[Employee(w)];
      lost += n == 0 ? 1 : 0;
      twice += n > 1 ? 1 : 0;
      if (n != 1 && first.empty()) first = Employee(w);
      times.erase(Employee(w));
    }
    if (lost + twice > 0) {
      wrong += std::to_string(lost) + " of " + std::to_string(expected.front().workers.size()) +
               " acknowledgements lost, " + std::to_string(twice) + " listed more than once (first: " + first + "); ";
    }
    // kNever would show up here too, as it isn't among the row's workers.
    for (const auto& [name, n] : times) wrong += name + " listed and not expected; ";
  }
  return wrong;
}

// The select locks the row until COMMIT, so workers on the same row take turns. The server appends
// to the value it holds at that moment: an empty list becomes ",e3,", and e5 after it makes
// ",e3,e5,".
std::vector<std::string> DirectStatements(const std::string& id, const std::string& employee) {
  return {"START TRANSACTION", "select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + id + "' for update",
          "update dxx_ts set `删除人员`=CONCAT(IF(`删除人员`='', ',', `删除人员`), '" + employee + ",') where `id`='" +
              id + "'",
          "COMMIT"};
}

// The last branch takes kNoWindow, kNoConnection and kNotReleased, and also the -1 that RunNative
// passes for a child that did not exit normally.
void Tally::Add(int ending) {
  if (ending == kClosed)
    ++closed;
  else if (ending == kMessage)
    ++messages;
  else if (ending == kStillOpen)
    ++stillOpen;
  else
    ++other;
}

std::string Tally::Summary() const {
  return std::to_string(closed) + " closed, " + std::to_string(messages) + " shown a message, " +
         std::to_string(stillOpen) + " left open, " + std::to_string(other) + " failed otherwise";
}

}  // namespace crowd
