// The harness of the tests under Wine: the real mod_remind.dll loaded from the run directory
// beside the stand-in host's libraries, a fresh database per run, and helpers to look at the
// database, the host's journal and the reminder window.
//
// Settings come from REMIND_DB_HOST, _PORT, _USER, _PASSWORD and _NAME (support/test_database.h);
// the tests run in <_NAME>_e2e_<pid>, dropped at exit unless REMIND_DB_KEEP=1. Everything connects
// on first use. Helpers throw SqlError when the server refuses a statement. Texts are GBK both ways.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contract/contract.h"
#include "base/types.h"
#include "support/test_database.h"

namespace e2e {

using testdb::SqlError;

// The module's five exports, found by their GBK names in the real DLL.
struct Module : contract::ModuleExports {
  HMODULE library;
};

// Loads the host's four libraries and then mod_remind.dll, each by full path from the run
// directory (the directory of the test program). Fails the test when a library or export is missing.
const Module& Dll();
std::wstring RunDirectory();  // no trailing backslash
std::wstring ModulePath();  // RunDirectory() + L"\\mod_remind.dll"

// The connection the host hands the module, opened the host's way (gbk). Ask again after
// Reset: a connection that a test broke is replaced there.
Handle HostConnection();
const std::string& DatabaseName();

// On a checker connection of their own (gbk).
void Exec(const std::string& sql);
// The first column of the first row; "" when there is no row or the value is NULL.
std::string Value(const std::string& sql);
// HEX() of the value sql selects, computed by the server: Hex("select `内容` from dxx_ts").
std::string Hex(const std::string& sql);
std::vector<std::vector<std::string>> Rows(const std::string& sql);  // NULL reads as ""
// The ids of dxx_ts, ascending (a cluster steps them by its size: never assume 1, 2, 3).
std::vector<std::string> Ids();

// Between tests: destroys a reminder window left open, rolls back what the host connection
// left open (or reconnects it), empties the four tables and drops triggers, clears the
// settings that steer the stand-in host and then its journal.
void Reset();
void ClearSettings();
void ClearJournal();
// The journal, one line per call: routine, then TAB-separated arguments (hostsim_control.h).
std::vector<std::string> Journal();
// Only the lines of one routine, e.g. JournalOf("外部接口_信息框").
std::vector<std::string> JournalOf(const char* routine);

// Delivers every message waiting for this thread's windows.
void PumpMessages();
// Waits on the message loop for at most ms, or until done() holds.
template <typename Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    PumpMessages();
    Sleep(20);
  }
  return true;
}
// A move of the real mouse to x, y on the screen, with flags (MOUSEEVENTF_LEFTDOWN, ...), for SendInput.
INPUT MouseInput(LONG x, LONG y, DWORD flags);
// A key pressed and released on control while the modifiers held (VK_SHIFT, VK_CONTROL) show as
// down in this thread's key state, as the control reads them; F10 arrives as a system key.
void PressKey(HWND control, WPARAM key, const std::vector<int>& held = {});
// The reminder window (class RemindWindow) of this thread, or nullptr.
HWND ReminderWindow();
// A control's window text, in GBK.
std::string ControlText(HWND window, int controlId);
// Wide text as GBK (code page 936), the way the module's texts are compared.
std::string Gbk(const std::wstring& wide);

// Each test starts from Reset().
class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const Module& dll() const { return Dll(); }
  Handle conn = 0;
};

}  // namespace e2e
