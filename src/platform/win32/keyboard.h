// The keys every Windows pop-up answers, handled by the window and its controls themselves:
// the host's message loop may not call IsDialogMessage.
#pragma once
#include <windows.h>

namespace win32 {

// Tab and Shift+Tab move the focus among the tab stops, Esc raises events.cancelled, Enter
// clicks a focused button. True when the key was one of these and nothing more may be done with
// the message: the window may be gone.
bool HandleDialogKey(HWND control, UINT message, WPARAM key);

}  // namespace win32
