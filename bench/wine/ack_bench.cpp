// The acknowledgement benchmark under Wine: the real mod_remind.dll and its real window, clicked
// as a user clicks it, with the stand-in host's libraries; the crowd as crowd_worker.exe processes,
// each with its own connection. The cases are in support/ack_runs, run without and with the unread index.
#include <windows.h>
#include <mysql.h>

#include <cstdio>
#include <string>

#include "contract/contract.h"
#include "e2e/crowd_wine.h"
#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "index/unread_index.h"
#include "support/ack_runs.h"
#include "window/layout.h"

namespace {

// Looks up an export of hostbase.dll. GetModuleHandleW finds only a DLL already loaded in the
// process, and GetProcAddress compares the name byte for byte, so the literal must be in the
// encoding of the export table.
template <typename Fn>
Fn HostRoutine(const char* gbkName) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"hostbase.dll"), gbkName)));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    e2e::Dll();
    e2e::Reset();
    bench::AckTarget target;
    target.exec = [](const std::string& sql) { e2e::Exec(sql); };
    target.value = [](const std::string& sql) { return e2e::Value(sql); };
    target.rows = [](const std::string& sql) { return e2e::Rows(sql); };
    target.hostExec = [](const std::string& sql) {
      testdb::ExecOn(reinterpret_cast<MYSQL*>(e2e::HostConnection()), sql);
    };
    target.open = [](const std::string& employee) {
      return e2e::Dll().remind(e2e::HostConnection(), employee.c_str());
    };
    target.acknowledge = [](std::intptr_t handle, bool all) {
      HWND window = reinterpret_cast<HWND>(handle);
      SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, all ? BST_CHECKED : BST_UNCHECKED, 0);
      SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
    };
    target.dismiss = [](std::intptr_t window) {
      SendMessageW(GetDlgItem(reinterpret_cast<HWND>(window), window::kCloseButton), BM_CLICK, 0, 0);
    };
    target.close = [] {
      if (e2e::ReminderWindow()) e2e::Dll().destroy();
      e2e::PumpMessages();
    };
    target.clearJournal = [] { e2e::ClearJournal(); };
    target.statements = [] { return hostsim_statement_count(); };
    target.crowd = [](crowd::Action action, int workers) {
      return crowd::RunWine(action, workers, e2e::DatabaseName());
    };
    const auto report = HostRoutine<contract::hostType::errorReport>(contract::hostName::errorReport);
    const auto log = HostRoutine<contract::hostType::logReport>(contract::hostName::logReport);
    target.perRowHostCalls = [report, log](int rows) {
      for (int i = 0; i < rows; ++i) {
        report("001_012提醒_2003_006", "all", "2.0.00.07.0116");
        const std::string text =
            "dxx_ts|select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + std::to_string(i) + "'";
        log(e2e::HostConnection(), "all", "012", "00007", text.c_str());
      }
    };
    target.makeIndex = [] {
      unread_index::Create(reinterpret_cast<MYSQL*>(e2e::HostConnection()));
      unread_index::Fill(reinterpret_cast<MYSQL*>(e2e::HostConnection()), 1000);
    };
    return bench::RunAckBench(target, argc > 1 && std::string(argv[1]) == "crowd");
  } catch (const e2e::SqlError& error) {
    std::printf("%s\n", error.what());
    return 1;
  } catch (const unread_index::Failure& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
}
