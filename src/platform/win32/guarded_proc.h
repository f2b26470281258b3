// The edge of every window and control procedure of the module: an exception from its body (the
// core's events included) must never unwind into the system's message dispatch and the host. It is
// handed to the window's failed event, which reaches the core's one funnel, and the message answers 0.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <exception>

namespace win32 {

// Tells the failed event of the reminder window that window is or lies in; nothing when none.
void ReportProcFailure(HWND window, const char* what) noexcept;

template <typename Body>
LRESULT GuardedMessage(HWND window, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportProcFailure(window, e.what());
  } catch (...) {
    ReportProcFailure(window, "an exception of no standard type");
  }
  return 0;
}

template <WNDPROC Proc>
LRESULT CALLBACK GuardedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedMessage(window, [&] { return Proc(window, message, wParam, lParam); });
}

template <SUBCLASSPROC Proc>
LRESULT CALLBACK GuardedSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  return GuardedMessage(window, [&] { return Proc(window, message, wParam, lParam, id, data); });
}

}  // namespace win32
