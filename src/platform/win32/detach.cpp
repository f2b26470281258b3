// FreeLibrary on a thread that does not own the reminder window (a host shutting down) cannot
// destroy that window. Its procedures, and those of its controls and of the module's classes, go
// back to the system's and it is asked to close, so nothing is left pointing into unmapped code.
#include "win32_platform.h"
#include "window_data.h"

namespace win32 {
namespace {

bool InModule(LONG_PTR address) {
  HMODULE owner = nullptr;
  return address &&
         GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &owner) &&
         owner == ModuleInstance();
}

// The class's procedure when it is the system's (EDIT, BUTTON, beneath any subclass), else the
// default one; a class of the module gets the default one too.
void HandBack(HWND window) {
  const LONG_PTR defaultProc = reinterpret_cast<LONG_PTR>(&DefWindowProcW);
  LONG_PTR classProc = static_cast<LONG_PTR>(GetClassLongPtrW(window, GCLP_WNDPROC));
  if (InModule(classProc)) {
    SetClassLongPtrW(window, GCLP_WNDPROC, defaultProc);
    classProc = defaultProc;
  }
  SetWindowLongPtrW(window, GWLP_WNDPROC, classProc);
}

BOOL CALLBACK HandBackChild(HWND child, LPARAM) {
  HandBack(child);
  return TRUE;
}

// Windows of other processes are listed too; one there may have a class module at the same address.
BOOL CALLBACK HandBackIfForeign(HWND window, LPARAM) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  // This thread's own windows are destroyed as usual.
  if (process != GetCurrentProcessId() || thread == GetCurrentThreadId()) return TRUE;
  if (GetClassLongPtrW(window, GCLP_HMODULE) != reinterpret_cast<ULONG_PTR>(ModuleInstance())) return TRUE;
  // Its thread's hook would otherwise call into unmapped code at the next activation there.
  if (WindowData* data = DataOf(window)) data->messageBoxesAbove.Release();
  EnumChildWindows(window, HandBackChild, 0);
  HandBack(window);
  // Both only post: waiting on the owning thread here, under the loader lock, could hang both.
  ShowWindowAsync(window, SW_HIDE);
  PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

void HandBackForeignWindows() { EnumWindows(HandBackIfForeign, 0); }

}  // namespace win32
