// The pieces of the win32 platform as the other win32 files see them; nothing here is used
// by the portable core, which only knows platform.h.
#pragma once
#include <windows.h>

#include "platform/system.h"

// The host passes connections, result sets and windows as 32-bit integers.
static_assert(sizeof(Handle) == 4, "a handle is the host ABI's 32-bit integer");

namespace win32 {

// The core's window handle and the system's HWND are one value seen two ways.
inline HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window.raw()); }
inline WindowHandle HandleOf(HWND window) { return WindowHandle(reinterpret_cast<Handle>(window)); }

const Ui& WinUi();
const Screen& WinScreen();
const Files& WinFiles();
const DynLib& WinDynLib();

// The module that registers the window classes: the DLL when DllMain ran, else whatever
// image holds this code (a test program linking the sources directly).
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);
bool RegisterWindowClasses();  // once per process; later calls find them registered
// Removes the classes so that no window procedure outlives the code it points into.
void UnregisterWindowClasses();
// The module's windows that other threads own, which this one cannot destroy, get the system's
// procedures back and are asked to close (detach.cpp).
void HandBackForeignWindows();
// A window's property list is its own to empty before it is gone (window_context.cpp).
void ForgetWindowContext(HWND window);

}  // namespace win32
