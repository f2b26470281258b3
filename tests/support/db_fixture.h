// The real test database that native tests and benchmarks share: a fresh database per run of a
// binary, the host's connection to it opened the host's way, a second connection for checking,
// and for each test a ModuleState of its own bound to the stand-in host and the headless ui.
//
// Settings come from REMIND_DB_HOST, _PORT, _USER, _PASSWORD and _NAME (defaults 127.0.0.1, 33061,
// remind, remind, remind). The tests run in the database <_NAME>_<pid>, made on first use and
// dropped at exit unless REMIND_DB_KEEP=1.
//
// Helpers throw SqlError when the server refuses a statement; GoogleTest reports that as a
// failure of the test that ran it. Texts are GBK both ways (both connections use gbk).
#pragma once
#include <string>
#include <vector>

#include "boundary/instance.h"
#include "db/session.h"
#include "host/host_api.h"
#include "platform/system.h"
#include "support/gbk_session.h"
#include "support/test_database.h"

namespace testdb {

// The connection the host hands the module (gbk, set with mysql_set_character_set). Reset opens
// a new one, so a test never inherits session state; ask for it after Reset.
Handle HostConnection();
// The same connection as the core holds it.
inline ConnectionHandle Connection() { return ConnectionHandle(HostConnection()); }
// Runs sql on the host's connection, e.g. "SET timestamp=..." to fix what NOW() answers.
void HostExec(const std::string& sql);
const std::string& DatabaseName();

// On the checker connection.
void Exec(const std::string& sql);
// The first column of the first row; "" when there is no row or the value is NULL.
std::string Value(const std::string& sql);
// HEX() of the single value that sql selects, computed by the server: Hex("select `内容` from dxx_ts").
std::string Hex(const std::string& sql);
// Every row, every column; NULL reads as "".
std::vector<std::vector<std::string>> Rows(const std::string& sql);
// The first row; throws SqlError when there is none.
std::vector<std::string> Row(const std::string& sql);
// The ids of dxx_ts, ascending (a cluster steps them by its size: never assume 1, 2, 3).
std::vector<std::string> Ids();

// Between tests: a new host connection (the old one closed, whatever it left open rolled back),
// the four tables emptied, triggers dropped, the stand-in host's journal
// and statement count cleared with the settings that steer its answers: fail_at, fail_match,
// disconnect_at, version_check, close_on_position, config.进销存是否提醒, config.提醒窗口位置.
void Reset();

// The stand-in host's routines, resolved as the module resolves them.
const host::Host& Routines();
// The test platform: headless ui and screen, the stand-in host's files and libraries.
const Platform& TestPlatform();

// A ModuleState of one test's own, bound to platform with its host routines resolved; the
// exports act on it while it lives. Its window and records go with it, so make it after Reset
// and let it go before the next one.
class FreshState {
 public:
  explicit FreshState(const Platform& platform = TestPlatform());
  ~FreshState();
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
  ModuleState& get() { return state_; }

 private:
  ModuleState state_;
  StateInPlace inPlace_;
};

// The stand-in host's journal, one line per call: routine, TAB, arguments joined by TAB.
std::vector<std::string> Journal();

}  // namespace testdb
