// The window classes and the reminder window's own procedure. This procedure is the one the
// close guard replaces and calls on, so everything the window does lives here: closing,
// colours, owner drawing, clicks, ticks and the end of its state.
#include <windowsx.h>

#include "guarded_proc.h"
#include "keyboard.h"
#include "painting.h"
#include "text_view.h"
#include "win32_platform.h"
#include "window_data.h"

namespace win32 {
namespace {

bool IsPictureButton(WindowData& data, int id) {
  ControlData* control = data.control(id);
  return control && control->layout->kind == ControlKind::PictureButton;
}

void OnCommand(WindowData& data, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  HWND button = reinterpret_cast<HWND>(lParam);
  if (HIWORD(wParam) != BN_CLICKED || !button || !IsPictureButton(data, id)) return;
  // BM_CLICK reaches a disabled button too; a disabled button raises nothing.
  if (!IsWindowEnabled(button)) return;
  if (data.events.clicked) data.events.clicked(data.events.context, id);
}

void OnTimer(WindowData& data, WPARAM timerId) {
  if (data.events.tick) data.events.tick(data.events.context, static_cast<int>(timerId));
}

void OnDestroy(WindowData& data, HWND window) {
  UiEvents events = data.events;
  data.events = UiEvents{};  // raised once
  if (events.destroyed) events.destroyed(events.context, HandleOf(window));
}

LRESULT OnMessage(WindowData& data, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleDialogKey(window, message, wParam)) return 0;
  switch (message) {
    case WM_ERASEBKGND: EraseWindowBackground(data, window, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(
          ChildColours(data, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    case WM_DRAWITEM: DrawPictureButton(data, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_COMMAND: OnCommand(data, wParam, lParam); return 0;
    case WM_TIMER: OnTimer(data, wParam); return 0;
    case WM_DESTROY: OnDestroy(data, window); return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK RemindWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* data = reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    ForgetWindowContext(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete data;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (!data) return DefWindowProcW(window, message, wParam, lParam);
  return OnMessage(*data, window, message, wParam, lParam);
}

LRESULT CALLBACK ShapeBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintShapeBox(box); return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;  // clicks go to what lies above or to the window
  }
  return DefWindowProcW(box, message, wParam, lParam);
}

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintLabel(label); return 0;
    // A class of our own keeps its font itself, as the system's controls do.
    case WM_SETFONT:
      SetWindowLongPtrW(label, 0, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(label, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtrW(label, 0);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
      InvalidateRect(label, nullptr, FALSE);
      return result;
    }
  }
  return DefWindowProcW(label, message, wParam, lParam);
}

bool Register(const wchar_t* name, WNDPROC proc, HCURSOR cursor, int extraBytes = 0) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(ModuleInstance(), name, &existing)) {
    if (existing.lpfnWndProc == proc) return true;
    // Left behind by an earlier copy of the module whose window outlived it, its procedure put
    // back to the system's: replace it, or refuse to make windows that would do nothing.
    if (!UnregisterClassW(name, ModuleInstance())) return false;
  }
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = proc;
  cls.hInstance = ModuleInstance();
  cls.hCursor = cursor;
  cls.cbWndExtra = extraBytes;
  cls.lpszClassName = name;
  return RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool RegisterWindowClasses() {
  HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  return Register(kWindowClass, GuardedProc<RemindWindowProc>, arrow) &&
         Register(kShapeClass, GuardedProc<ShapeBoxProc>, arrow) &&
         Register(kLabelClass, GuardedProc<LabelProc>, arrow, sizeof(LONG_PTR)) &&
         Register(kTextViewClass, GuardedProc<TextViewProc>, LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)),
                  sizeof(LONG_PTR));
}

void UnregisterWindowClasses() {
  for (const wchar_t* name : {kWindowClass, kShapeClass, kLabelClass, kTextViewClass})
    UnregisterClassW(name, ModuleInstance());
}

}  // namespace win32
