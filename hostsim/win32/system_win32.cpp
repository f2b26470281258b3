// The stand-in host's system needs on Windows: code page conversion, the environment, the
// directory of the host program, message boxes and the close request to the reminder window.
#include <windows.h>

#include <string>

#include "contract/contract.h"
#include "core/system.h"
#include "win32/code_page.h"

namespace hostsim {
namespace {

// FALSE ends the enumeration at the first match, TRUE moves on to the next window.
BOOL CALLBACK CloseIfReminderWindow(HWND window, LPARAM) {
  wchar_t name[32];
  if (GetClassNameW(window, name, 32) && lstrcmpW(name, L"RemindWindow") == 0) {
    // SendMessageW returns only after the window procedure has handled WM_CLOSE.
    SendMessageW(window, WM_CLOSE, 0, 0);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Goes through UTF-16, since the Windows conversions have UTF-16 on one side.
std::string Utf8ToGbk(const std::string& utf8) { return Narrow(Widen(utf8, CP_UTF8), 936); }

std::string GetEnvironment(const char* name) {
  char buffer[32768];
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // An unset, empty or too long value reads as empty: for a short buffer, n is the size required,
  // not a length copied.
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void PauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::string DefaultRunDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, n);
  const size_t slash = directory.find_last_of(L"\\/");
  // Drops the separator too: C:\host\app.exe gives C:\host.
  directory.resize(slash == std::wstring::npos ? 0 : slash);
  return Narrow(directory, 936);
}

void ShowMessage(const std::string& title, const std::string& text) {
  MessageBoxW(nullptr, Widen(text, 936).c_str(), Widen(title, 936).c_str(), MB_OK | MB_ICONINFORMATION);
}

// Reaches only windows created by the calling thread, so call it on the thread that owns the
// pop-up.
void RequestReminderWindowClose() { EnumThreadWindows(GetCurrentThreadId(), CloseIfReminderWindow, 0); }

std::intptr_t RemindAgain(std::intptr_t connection, const std::string& employee) {
  using Remind = decltype(contract::ModuleExports::remind);
  // Finds the DLL only if the process has already loaded it, and adds no reference.
  HMODULE module = GetModuleHandleW(L"mod_remind.dll");
  auto remind =
      module ? reinterpret_cast<Remind>(reinterpret_cast<void*>(GetProcAddress(module, contract::exportName::remind)))
             : nullptr;
  // -1 means the export was not found; 0 is the export's own answer for no window.
  return remind ? remind(connection, employee.c_str()) : -1;
}

}  // namespace hostsim
