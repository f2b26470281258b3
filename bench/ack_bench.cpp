// What acknowledging costs, natively: the module's code with the headless window and the
// in-process stand-in host, on a real MariaDB; the crowd in forked processes, each with its own
// connection (REMIND_DB_NODES spreads them over a cluster). The cases are in support/ack_runs.
// They run twice, without the unread index and with it, for its triggers' share.
#include <mysql.h>

#include <cstdio>
#include <string>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "index/unread_index.h"
#include "support/ack_runs.h"
#include "support/crowd_native.h"
#include "support/db_fixture.h"
#include "window/layout.h"
#include "window/reminder_window.h"

int main(int argc, char** argv) {
  testdb::FreshState fresh;
  ModuleState& state = fresh.get();
  testdb::Reset();
  headless::Reset();
  bench::AckTarget target;
  target.exec = [](const std::string& sql) { testdb::Exec(sql); };
  target.value = [](const std::string& sql) { return testdb::Value(sql); };
  target.rows = [](const std::string& sql) { return testdb::Rows(sql); };
  target.hostExec = [](const std::string& sql) { testdb::HostExec(sql); };
  target.open = [](const std::string& employee) { return ExportRemind(testdb::HostConnection(), employee.c_str()); };
  target.acknowledge = [](std::intptr_t window, bool all) {
    headless::SetChecked(WindowHandle(window), window::kAllCheck, all);
    headless::Click(WindowHandle(window), window::kAckButton);
  };
  target.dismiss = [](std::intptr_t window) { headless::Click(WindowHandle(window), window::kCloseButton); };
  target.close = [&state] { window::Destroy(state); };
  target.clearJournal = [] { hostsim_journal_clear(); };
  target.statements = [] { return hostsim_statement_count(); };
  target.crowd = [](crowd::Action action, int workers) { return crowd::RunNative(action, workers); };
  target.perRowHostCalls = [](int rows) {
    for (int i = 0; i < rows; ++i) {
      host::Report(testdb::Routines(), "001_012提醒_2003_006", "all");
      host::LogReport(testdb::Routines(), testdb::Connection(), "all",
                      "dxx_ts|select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + std::to_string(i) + "'");
    }
  };
  target.makeIndex = [] {
    unread_index::Create(reinterpret_cast<MYSQL*>(testdb::HostConnection()));
    unread_index::Fill(reinterpret_cast<MYSQL*>(testdb::HostConnection()), 1000);
  };
  try {
    return bench::RunAckBench(target, argc > 1 && std::string(argv[1]) == "crowd");
  } catch (const testdb::SqlError& error) {
    std::printf("%s\n", error.what());
    return 1;
  } catch (const unread_index::Failure& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
}
