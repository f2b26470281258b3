// Dialog keys without a dialog manager: Tab, Shift+Tab, Esc and Enter.
#include "keyboard.h"

#include "window_data.h"

namespace win32 {
namespace {

bool IsButton(HWND control) {
  wchar_t name[16] = {};
  return GetClassNameW(control, name, 16) && lstrcmpiW(name, L"BUTTON") == 0;
}

void MoveFocus(HWND control, bool back) {
  HWND window = GetAncestor(control, GA_ROOT);
  HWND next = GetNextDlgTabItem(window, control == window ? nullptr : control, back ? TRUE : FALSE);
  if (next) SetFocus(next);
}

void Cancel(HWND control) {
  WindowData* data = DataOf(GetAncestor(control, GA_ROOT));
  if (data && data->events.cancelled) data->events.cancelled(data->events.context);
}

}  // namespace

bool HandleDialogKey(HWND control, UINT message, WPARAM key) {
  // The characters of these keys would only beep in a read-only edit box.
  if (message == WM_CHAR) return key == '\t' || key == 27 || (key == '\r' && IsButton(control));
  if (message != WM_KEYDOWN) return false;
  switch (key) {
    case VK_TAB: MoveFocus(control, GetKeyState(VK_SHIFT) < 0); return true;
    case VK_ESCAPE: Cancel(control); return true;
    case VK_RETURN:
      if (!IsButton(control)) return false;
      SendMessageW(control, BM_CLICK, 0, 0);
      return true;
  }
  return false;
}

}  // namespace win32
