// The Ui table over real Win32 windows. Calls on a window that is gone do nothing, as the
// system's own calls do; every change repaints what it affects.
#include <string>

#include "controls.h"
#include "picture.h"
#include "text.h"
#include "win32_platform.h"
#include "window_data.h"

namespace win32 {
namespace {

// WS_VISIBLE is left out, so a new window stays hidden until Show is called.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

// The window's state travels as the creation parameter: RemindWindowProc stores the pointer at
// WM_NCCREATE and deletes it at WM_NCDESTROY, so from then on the window owns it. Any failure
// returns an empty handle.
WindowHandle Load(const WindowLayout& layout, const ControlLayout* controls, int count, const UiEvents& events) {
  if (!RegisterWindowClasses()) return WindowHandle();
  auto* data = new WindowData();
  HWND window =
      CreateWindowExW(kExStyle, kWindowClass, WideFromGbk(layout.title).c_str(), kStyle, layout.left, layout.top,
                      layout.outerWidth, layout.outerHeight, nullptr, nullptr, ModuleInstance(), data);
  if (!window) {
    delete data;  // WM_NCCREATE never took it
    return WindowHandle();
  }
  if (!CreateControls(window, *data, controls, count)) {
    DestroyWindow(window);  // frees data; no event was wired yet
    return WindowHandle();
  }
  StartTimers(window, *data);
  data->events = events;
  const WindowHandle handle = HandleOf(window);
  // Called through the parameter rather than data, and nothing below touches data: a callback that
  // destroys the window frees data with it, and the handle returned then names a window already
  // gone.
  if (events.created) events.created(events.context, handle);
  return handle;
}

// IsWindow accepts any live window, the module's or not, so functions that need the module's own
// state also check what DataOf or ControlOf returns.
bool Exists(WindowHandle window) { return window && IsWindow(AsWindow(window)); }

// Another thread's window cannot be destroyed from here, and asking would wait on that thread
// (under the loader lock, when the library is being unloaded there).
void Destroy(WindowHandle window) {
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so by then the destroyed
  // event has been raised and the WindowData freed.
  if (Exists(window) && GetWindowThreadProcessId(AsWindow(window), nullptr) == GetCurrentThreadId())
    DestroyWindow(AsWindow(window));
}

void Show(WindowHandle window) {
  // The window appears without being activated, so the user's typing stays where it was.
  if (Exists(window)) ShowWindow(AsWindow(window), SW_SHOWNOACTIVATE);
}

void Hide(WindowHandle window) {
  if (Exists(window)) ShowWindow(AsWindow(window), SW_HIDE);
}

void SetTitle(WindowHandle window, const std::string& text) {
  if (Exists(window)) SetWindowTextW(AsWindow(window), WideFromGbk(text).c_str());
}

HWND ChildOf(WindowHandle window, int controlId) {
  return Exists(window) ? GetDlgItem(AsWindow(window), controlId) : nullptr;
}

void SetText(WindowHandle window, int controlId, const std::string& text) {
  HWND child = ChildOf(window, controlId);
  ControlData* control = child ? ControlOf(child) : nullptr;
  if (!control) return;
  SetWindowTextW(child, WideFromGbk(text).c_str());
  InvalidateRect(child, nullptr, TRUE);
}

void SetEnabled(WindowHandle window, int controlId, bool enabled) {
  HWND child = ChildOf(window, controlId);
  if (!child) return;
  // A disabled control keeps no focus; passed on, the keys still reach the window.
  if (!enabled && GetFocus() == child) SetFocus(GetNextDlgTabItem(AsWindow(window), child, FALSE));
  EnableWindow(child, enabled ? TRUE : FALSE);
  InvalidateRect(child, nullptr, TRUE);
}

int FocusedControl(WindowHandle window) {
  // GetFocus sees only the calling thread's focus; from another thread, or while another thread's
  // window has it, the answer is 0, the same as for no control.
  HWND focus = GetFocus();
  return Exists(window) && focus && IsChild(AsWindow(window), focus) ? GetDlgCtrlID(focus) : 0;
}

void FocusControl(WindowHandle window, int controlId) {
  if (HWND child = ChildOf(window, controlId)) SetFocus(child);
}

bool IsChecked(WindowHandle window, int controlId) {
  HWND child = ChildOf(window, controlId);
  // Only BST_CHECKED counts: an indeterminate box reads as unchecked, and so does a missing
  // control.
  return child && SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Colours show through transparent labels and default fills, so the whole window repaints.
void RepaintAll(WindowHandle window) {
  RedrawWindow(AsWindow(window), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void SetColour(WindowHandle window, int controlId, ColourRole role, std::uint32_t colour) {
  WindowData* data = Exists(window) ? DataOf(AsWindow(window)) : nullptr;
  if (!data) return;
  // Id 0 addresses the window's own background, and role is ignored for it. An id without a
  // control changes nothing and skips the repaint.
  if (controlId == 0) {
    data->background = colour;
  } else if (ControlData* control = data->control(controlId)) {
    control->colours[static_cast<int>(role)] = colour;
  } else {
    return;
  }
  RepaintAll(window);
}

void SetPicture(WindowHandle window, int controlId, Look look, const std::string& bytes) {
  WindowData* data = Exists(window) ? DataOf(AsWindow(window)) : nullptr;
  ControlData* control = data ? data->control(controlId) : nullptr;
  if (!control) return;
  control->pictures[static_cast<int>(look)] = DecodePicture(bytes);
  // Timers have a ControlData but no window, and InvalidateRect on a null window would repaint
  // every window on the screen.
  if (control->hwnd) InvalidateRect(control->hwnd, nullptr, FALSE);
}

void SetTimerInterval(WindowHandle window, int timerId, int intervalMs) {
  if (!Exists(window)) return;
  const UINT_PTR id = static_cast<UINT_PTR>(timerId);
  if (intervalMs > 0) {
    // Setting an id that already runs replaces its timer and restarts the wait: a 5000 ms timer
    // changed to 2000 ms after 4000 ms ticks 2000 ms from now. With no callback given, ticks
    // arrive as WM_TIMER in OnTimer.
    SetTimer(AsWindow(window), id, static_cast<UINT>(intervalMs), nullptr);
  } else {
    // Zero or a negative interval stops the timer, but a WM_TIMER already in the queue is still
    // delivered.
    KillTimer(AsWindow(window), id);
  }
}

Rect OuterRect(WindowHandle window) {
  // Stays all zero when the window is gone; otherwise screen coordinates, right and bottom lying
  // just outside the window.
  RECT r{};
  if (Exists(window)) GetWindowRect(AsWindow(window), &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

void MoveTo(WindowHandle window, int left, int top) {
  if (Exists(window))
    SetWindowPos(AsWindow(window), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the procedure that was in place, which the replacement passes to CallProc for messages
// it does not handle itself. On a window that is gone the result is null, and CallProc answers 0
// for that.
WindowProc ReplaceWindowProc(WindowHandle window, WindowProc proc) {
  return reinterpret_cast<WindowProc>(
      SetWindowLongPtrW(AsWindow(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

std::intptr_t CallProc(WindowProc proc, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  if (!proc) return 0;
  // The stored value may be a system handle rather than a plain address, which CallWindowProcW
  // resolves; calling it directly could jump to nowhere.
  return CallWindowProcW(reinterpret_cast<WNDPROC>(reinterpret_cast<void (*)()>(proc)), AsWindow(window), message,
                         wParam, lParam);
}

void WarningBox(const std::string& text, const std::string& title) {
  // Blocks until answered, yet its modal loop keeps dispatching this thread's messages, so ticks
  // and clicks can re-enter the module meanwhile.
  MessageBoxW(nullptr, WideFromGbk(text).c_str(), WideFromGbk(title).c_str(), MB_ICONEXCLAMATION | MB_OK);
}

int TextWidth(WindowHandle window, int controlId, const std::string& text) {
  HWND child = ChildOf(window, controlId);
  if (!child) return 0;  // a null window's DC would be the screen's
  const std::wstring wide = WideFromGbk(text);
  const WindowDc dc(child);
  if (!dc) return 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  // A control that was given no font reports null, hence the stock one. Declared after dc, this
  // object is destroyed first, while the DC is still held.
  const Selected selected(dc.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  // Measures the text as one line, since line breaks are not interpreted here; size stays 0 if the
  // call fails.
  GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

void SetControlTooltip(WindowHandle window, int controlId, const std::string& text) {
  WindowData* data = Exists(window) ? DataOf(AsWindow(window)) : nullptr;
  HWND child = ChildOf(window, controlId);
  if (data && child) SetTooltip(AsWindow(window), *data, child, WideFromGbk(text));
}

}  // namespace

// The table is built on the first call and the same reference is returned from then on. Ui t{}
// zeroes it first, so an entry not assigned below is null.
const Ui& WinUi() {
  static const Ui ui = [] {
    Ui t{};
    t.load = Load;
    t.exists = Exists;
    t.destroy = Destroy;
    t.show = Show;
    t.hide = Hide;
    t.setTitle = SetTitle;
    t.setText = SetText;
    t.setEnabled = SetEnabled;
    t.focusedControl = FocusedControl;
    t.focusControl = FocusControl;
    t.isChecked = IsChecked;
    t.setColour = SetColour;
    t.setPicture = SetPicture;
    t.setTimer = SetTimerInterval;
    t.outerRect = OuterRect;
    t.moveTo = MoveTo;
    t.replaceWindowProc = ReplaceWindowProc;
    t.callWindowProc = CallProc;
    t.warningBox = WarningBox;
    t.textWidth = TextWidth;
    t.setTooltip = SetControlTooltip;
    return t;
  }();
  return ui;
}

}  // namespace win32
