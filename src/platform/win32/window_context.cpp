// The core's pointer on a window, as a window property: a subclassing procedure gets the window
// alone, and the property is there for whatever window it was installed on, ours or not.
#include "win32_platform.h"

namespace {
const wchar_t kContextProperty[] = L"mod_remind.context";
}

void SetWindowContext(WindowHandle window, void* context) {
  HWND hwnd = win32::AsWindow(window);
  if (context)
    SetPropW(hwnd, kContextProperty, context);
  else
    RemovePropW(hwnd, kContextProperty);
}

void* WindowContext(WindowHandle window) { return GetPropW(win32::AsWindow(window), kContextProperty); }

namespace win32 {
void ForgetWindowContext(HWND window) { RemovePropW(window, kContextProperty); }
}  // namespace win32
