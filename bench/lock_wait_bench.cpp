// How long a click answers while another connection holds its row, natively: the module's code
// with the headless window and the in-process stand-in host, on a real MariaDB. The cases are in
// support/lock_wait_runs.
#include <cstdio>

#include "boundary/exports.h"
#include "contract/contract.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "support/db_fixture.h"
#include "support/lock_wait_runs.h"
#include "window/layout.h"
#include "window/reminder_window.h"

namespace {

// Keeps the journal's order, so back() is the latest box; a box counts only until clearJournal
// empties the journal.
std::vector<std::string> Messages() {
  std::vector<std::string> shown;
  for (const std::string& line : testdb::Journal())
    if (line.rfind(contract::hostName::messageBox, 0) == 0) shown.push_back(line);
  return shown;
}

}  // namespace

int main() {
  testdb::FreshState fresh;
  ModuleState& state = fresh.get();
  testdb::Reset();
  headless::Reset();
  bench::LockWaitTarget target;
  target.exec = [](const std::string& sql) { testdb::Exec(sql); };
  target.value = [](const std::string& sql) { return testdb::Value(sql); };
  target.hostExec = [](const std::string& sql) { testdb::HostExec(sql); };
  target.open = [](const std::string& employee) { return ExportRemind(testdb::HostConnection(), employee.c_str()); };
  // A content press returns early, leaving the check box and button alone; the other clicks share
  // the path below.
  target.click = [](std::intptr_t handle, bench::Click click) {
    const WindowHandle window(handle);
    if (click == bench::Click::kContent) {
      headless::PressContent(window, 0, 0);
      return;
    }
    // Set on every acknowledging click, to false as well, so a check left by an earlier kAckAll
    // cannot turn a single acknowledgement into one of all.
    headless::SetChecked(window, window::kAllCheck, click == bench::Click::kAckAll);
    headless::Click(window, window::kAckButton);
  };
  target.messages = [] { return static_cast<int>(Messages().size()); };
  target.lastMessageExtra = [] {
    const std::vector<std::string> shown = Messages();
    // Takes the text after the last tab: "a\tb\tc" gives "c". Without a tab, npos + 1 wraps to 0
    // and the whole line comes back; with no box shown, an empty string.
    return shown.empty() ? std::string() : shown.back().substr(shown.back().rfind('\t') + 1);
  };
  target.clearJournal = [] { hostsim_journal_clear(); };
  // Holds state by reference, which stays valid because fresh is declared before target and
  // outlives it.
  target.close = [&state] { window::Destroy(state); };
  try {
    return bench::RunLockWaitBench(target);
  } catch (const testdb::SqlError& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
}
