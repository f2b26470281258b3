// Each control is a real child window with its control id and its caption as window text, so
// screen readers, UI automation and the end-to-end tests find it. Shape boxes are flattened
// into the window (their contents offset by theirs) and kept lowest in the z-order.
#include "controls.h"

#include <commctrl.h>

#include "guarded_proc.h"
#include "keyboard.h"
#include "text.h"
#include "owners.h"
#include "text_view.h"
#include "win32_platform.h"

namespace win32 {
namespace {

// Turns a layout table into child windows and keeps their fonts, hover state and shared tooltip
// window in WindowData. CreateControls completes each ControlData, then creates the windows,
// attaches tooltips and orders the shape boxes; timer entries get no window and wait for
// StartTimers. Check boxes and picture buttons are also subclassed here, which gives them dialog
// keys, and picture buttons a hover state that drawing code reads later.
constexpr UINT_PTR kSubclassId = 1;

// Repaints only on a real change, so repeated mouse messages cause no flicker. The background is
// not erased, since the owner-draw code fills the whole button itself.
void SetHot(HWND button, bool hot) {
  ControlData* control = ControlOf(button);
  if (!control || control->hot == hot) return;
  control->hot = hot;
  InvalidateRect(button, nullptr, FALSE);
}

LRESULT CALLBACK ButtonSubclass(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // A handled key may have closed the window, so nothing may touch the button after this returns
  // true.
  if (HandleDialogKey(button, message, wParam)) return 0;
  switch (message) {
    case WM_MOUSEMOVE: {
      ControlData* control = ControlOf(button);
      // Windows sends WM_MOUSELEAVE only on request and once per request, so each entry asks anew.
      // The hot flag keeps further moves from asking again; check boxes share this procedure but
      // never turn hot.
      if (control && !control->hot && control->layout->kind == ControlKind::PictureButton) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        SetHot(button, true);
      }
      break;
    }
    case WM_MOUSELEAVE: SetHot(button, false); break;
    // The procedure and id must be the same pair that CreateChild installed, or the subclass would
    // not be found and would stay attached.
    case WM_NCDESTROY: RemoveWindowSubclass(button, GuardedSubclass<ButtonSubclass>, kSubclassId); break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

struct KindClass {
  const wchar_t* className;
  DWORD style;
};

// A null class name means the kind has no window. Timer is such a kind, and CreateControls skips
// it before calling CreateChild.
KindClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::ShapeBox: return {kShapeClass, 0};
    case ControlKind::Label:
    case ControlKind::TransparentLabel: return {kLabelClass, 0};
    case ControlKind::EditBox: return {kTextViewClass, WS_VSCROLL};
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX};
    case ControlKind::PictureButton: return {L"BUTTON", BS_OWNERDRAW};
    case ControlKind::Timer: break;
  }
  return {nullptr, 0};
}

HFONT FontFor(WindowData& data, const ControlLayout& layout) {
  // Stock fonts belong to the system and are returned without entering data.fonts, whose owners
  // delete what they hold.
  if (!layout.font) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const FontDesc& f = *layout.font;
  LOGFONTW logFont{};
  logFont.lfHeight = f.height;
  logFont.lfWidth = f.width;
  logFont.lfEscapement = f.escapement;
  logFont.lfOrientation = f.orientation;
  logFont.lfWeight = f.weight;
  logFont.lfItalic = f.italic;
  logFont.lfUnderline = f.underline;
  logFont.lfStrikeOut = f.strikeOut;
  logFont.lfCharSet = f.charSet;
  logFont.lfOutPrecision = f.outPrecision;
  logFont.lfClipPrecision = f.clipPrecision;
  logFont.lfQuality = f.quality;
  logFont.lfPitchAndFamily = f.pitchAndFamily;
  // Copies at most 31 characters and always terminates, so a long face name is cut instead of
  // overrunning the array.
  lstrcpynW(logFont.lfFaceName, WideFromGbk(f.face).c_str(), LF_FACESIZE);
  // WM_SETFONT does not hand the font over to the control, so data.fonts must keep it alive as
  // long as the control uses it. If creation fails, an empty owner stays in the list and the stock
  // font is used.
  data.fonts.emplace_back(CreateFontIndirectW(&logFont));
  return data.fonts.back().get() ? data.fonts.back().get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HWND CreateChild(HWND window, WindowData& data, ControlData& control) {
  const ControlLayout& layout = *control.layout;
  const KindClass kind = ClassOf(layout.kind);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style;
  if (layout.visible) style |= WS_VISIBLE;
  if (layout.focusable) style |= WS_TABSTOP;
  const RECT& r = control.clientRect;
  const std::wstring text = WideFromGbk(layout.text);
  const ControlData* label = layout.labelledBy ? data.control(layout.labelledBy) : nullptr;
  const std::wstring labelText = label ? WideFromGbk(label->layout->text) : std::wstring();
  HWND child = CreateWindowExW(0, kind.className, text.c_str(), style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)),
                               ModuleInstance(), label ? const_cast<wchar_t*>(labelText.c_str()) : nullptr);
  if (!child) return nullptr;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(data, layout)), FALSE);
  if (layout.kind == ControlKind::PictureButton || layout.kind == ControlKind::CheckBox)
    SetWindowSubclass(child, GuardedSubclass<ButtonSubclass>, kSubclassId, 0);
  return child;
}

void AddTooltip(HWND window, WindowData& data, const ControlData& control) {
  if (control.layout->tooltip) SetTooltip(window, data, control.hwnd, WideFromGbk(control.layout->tooltip));
}

// Shape boxes lie beneath everything; the first one lowest.
void ShapeBoxesToBottom(const WindowData& data) {
  // Each call puts its box under all others, so walking backwards leaves the first at the very
  // bottom: for A, B, C the calls go C, B, A.
  for (auto it = data.controls.rbegin(); it != data.controls.rend(); ++it)
    if (it->hwnd && it->layout->kind == ControlKind::ShapeBox)
      SetWindowPos(it->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void SetTooltip(HWND window, WindowData& data, HWND control, std::wstring text) {
  if (!control) return;
  // One tooltip window serves all controls and is made on first use. It is owned by window, so it
  // is destroyed along with it; if creation fails, the next call tries again.
  if (!data.tooltip) {
    data.tooltip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, ModuleInstance(), nullptr);
    if (!data.tooltip) return;
  }
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every common-controls version
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  // The tool is identified by info.hwnd and info.uId. Removing it first makes a second call
  // replace the text instead of registering the control twice, and does nothing when there was
  // none.
  SendMessageW(data.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (text.empty()) return;
  info.lpszText = &text[0];
  SendMessageW(data.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

bool CreateControls(HWND window, WindowData& data, const ControlLayout* controls, int count) {
  INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&common);
  data.controls.resize(static_cast<std::size_t>(count));
  // All entries are complete before the first child exists: creating one already sends
  // the parent messages that look the others up.
  for (int i = 0; i < count; ++i) {
    ControlData& control = data.controls[static_cast<std::size_t>(i)];
    // Only a pointer into the caller's table is kept, so the table must outlive these entries.
    control.layout = &controls[i];
    const Rect r = ClientRectOf(controls, count, controls[i]);
    control.clientRect = RECT{r.left, r.top, r.right, r.bottom};
    InitialColours(*control.layout, control.colours);
  }
  for (ControlData& control : data.controls) {
    if (control.layout->kind == ControlKind::Timer) continue;
    control.hwnd = CreateChild(window, data, control);
    // Stops at the first failure; children already made stay attached to window and go when it is
    // destroyed.
    if (!control.hwnd) return false;
  }
  for (const ControlData& control : data.controls) AddTooltip(window, data, control);
  ShapeBoxesToBottom(data);
  return true;
}

void StartTimers(HWND window, const WindowData& data) {
  for (const ControlData& control : data.controls)
    if (control.layout->kind == ControlKind::Timer && control.layout->timerInterval > 0)
      SetTimer(window, static_cast<UINT_PTR>(control.layout->id), static_cast<UINT>(control.layout->timerInterval),
               nullptr);
}

}  // namespace win32
