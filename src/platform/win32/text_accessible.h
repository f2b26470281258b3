// The content box to screen readers and UI automation: an MSAA IAccessible with the text role,
// read-only, whose value is the content and whose name is its label's text. UI Automation
// clients read it through the system's MSAA proxy, as they read a read-only edit box.
#pragma once
#include <windows.h>

namespace win32 {

// The answer to WM_GETOBJECT for the client object; 0 when it cannot be made (the system's
// standard object then answers, as for any window).
LRESULT TextAccessibleResult(HWND view, WPARAM wParam);

}  // namespace win32
