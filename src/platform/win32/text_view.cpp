// The content box's procedure: its lines, its scroll bar, its painting, its menu and the input
// that reads or presses it. The bar is the window's standard one, so the system tracks the thumb,
// and a press on the bar arrives as a non-client message that never reaches the press event.
#include "text_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "clipboard.h"
#include "keyboard.h"
#include "owners.h"
#include "platform/text_lines.h"
#include "text_accessible.h"
#include "text_caret.h"
#include "text_view_state.h"
#include "window_data.h"

namespace win32 {

const wchar_t kTextViewClass[] = L"RemindTextView";

namespace {

constexpr int kTabChars = 8;
enum MenuCommand : UINT { kCopyCommand = 1, kSelectAllCommand };

TextView* ViewOf(HWND view) { return reinterpret_cast<TextView*>(GetWindowLongPtrW(view, 0)); }

// Widths are asked of the font 256 units at a time, so a text costs one call per block it uses.
int UnitWidth(TextView& v, HDC dc, wchar_t unit) {
  if (v.widths.empty()) v.widths.assign(0x10000, -1);
  std::int16_t& known = v.widths[unit];
  if (known < 0) {
    const UINT first = unit & 0xFF00u;
    INT block[256];
    if (!GetCharWidth32W(dc, first, first + 255, block)) std::fill(std::begin(block), std::end(block), 0);
    for (int i = 0; i < 256; ++i) v.widths[first + i] = static_cast<std::int16_t>(std::clamp(block[i], 0, 0x7FFF));
  }
  return known;
}

std::vector<TextLine> Break(TextView& v, HDC dc, int clientWidth, std::size_t maxLines) {
  const int width = std::max(1, clientWidth - 2 * kTextMargin);
  return BreakLines(
      v.text.data(), v.text.size(), width,
      [&v, dc](std::size_t at, std::size_t count, int x) { return Advance(v, dc, at, count, x); }, maxLines);
}

void UpdateBar(HWND view, const TextView& v) {
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  static_cast<int>(v.lines.size()) - 1,
                  static_cast<UINT>(v.visibleLines),
                  v.top,
                  0};
  SetScrollInfo(view, SB_VERT, &info, TRUE);
}

// Decided at the full width first: the bar narrows the text, which then needs it all the more.
// Only as many lines as make the bar needed are broken for that.
void Layout(HWND view, TextView& v) {
  const WindowDc windowDc(view);
  if (!windowDc) return;
  const HDC dc = windowDc.get();
  v.laying = true;
  {
    Selected font(dc, FontOf(v));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    v.lineHeight = std::max<int>(1, metrics.tmHeight);
    v.tabWidth = std::max<int>(1, metrics.tmAveCharWidth * kTabChars);
    RECT client{};
    GetClientRect(view, &client);
    const bool hadBar = (GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL) != 0;
    const int fullWidth = client.right + (hadBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    v.visibleLines = std::max<int>(1, client.bottom / v.lineHeight);
    const std::size_t visible = static_cast<std::size_t>(v.visibleLines);
    v.lines = Break(v, dc, fullWidth, visible + 1);
    const bool needsBar = v.lines.size() > visible;
    if (needsBar != hadBar) ShowScrollBar(view, SB_VERT, needsBar ? TRUE : FALSE);
    if (needsBar) {
      GetClientRect(view, &client);
      v.lines = Break(v, dc, client.right, static_cast<std::size_t>(-1));
    }
  }
  v.top = std::min(v.top, MaxTop(v));
  UpdateBar(view, v);
  v.laying = false;
  InvalidateRect(view, nullptr, TRUE);
}

void RaiseScrolled(HWND view) {
  WindowData* data = DataOfChild(view);
  if (data && data->events.scrolled) data->events.scrolled(data->events.context);
}

int TrackPosition(HWND view) {
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(view, SB_VERT, &info);
  return info.nTrackPos;
}

void OnVScroll(HWND view, TextView& v, int request) {
  switch (request) {
    case SB_LINEUP: return ScrollTo(view, v, v.top - 1);
    case SB_LINEDOWN: return ScrollTo(view, v, v.top + 1);
    case SB_PAGEUP: return ScrollTo(view, v, v.top - v.visibleLines);
    case SB_PAGEDOWN: return ScrollTo(view, v, v.top + v.visibleLines);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return ScrollTo(view, v, TrackPosition(view));  // 32 bits, unlike wParam's
    case SB_TOP: return ScrollTo(view, v, 0);
    case SB_BOTTOM: return ScrollTo(view, v, MaxTop(v));
  }
}

void OnWheel(HWND view, TextView& v, int delta) {
  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  v.wheelRest += delta;
  const int notches = v.wheelRest / WHEEL_DELTA;
  v.wheelRest -= notches * WHEEL_DELTA;
  const int lines = perNotch == WHEEL_PAGESCROLL ? v.visibleLines : static_cast<int>(perNotch);
  ScrollTo(view, v, v.top - notches * lines);
}

void Copy(HWND view, const TextView& v) {
  if (v.anchor != v.caret) CopyText(view, SelectedText(v));
}

// 复制 and 全选, where an edit box offers them: at the pointer, or at the caret from the keyboard.
void ShowMenu(HWND view, TextView& v, LPARAM at) {
  SetFocus(view);
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (at == -1) {
    point = CaretPoint(view, v);
    if (point.x < 0) point = POINT{0, 0};
    point.y += v.lineHeight;
    ClientToScreen(view, &point);
  }
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | (v.anchor == v.caret ? MF_GRAYED : 0), kCopyCommand, L"复制(&C)");
  AppendMenuW(menu, MF_STRING, kSelectAllCommand, L"全选(&A)");
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0, view, nullptr));
  DestroyMenu(menu);
  // The countdown may have closed the window while the menu was open.
  TextView* still = IsWindow(view) ? ViewOf(view) : nullptr;
  if (!still) return;
  if (command == kCopyCommand) Copy(view, *still);
  if (command == kSelectAllCommand) SelectAll(view, *still);
}

bool OnKey(HWND view, TextView& v, WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (control && key == 'A') {
    SelectAll(view, v);
    return true;
  }
  if (control && (key == 'C' || key == VK_INSERT)) {
    Copy(view, v);
    return true;
  }
  if (key == VK_APPS) {
    ShowMenu(view, v, -1);
    return true;
  }
  return OnCaretKey(view, v, key);
}

// Shift+F10 is a system key; its release would otherwise reach the window's menu loop.
bool IsMenuKey(UINT message, WPARAM key) {
  return (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && key == VK_F10 && GetKeyState(VK_SHIFT) < 0;
}

// The selected part of units [from, from + count) of line: [begin, end) within them.
struct Span {
  std::size_t begin, end;
};
Span SelectedIn(const TextView& v, const TextLine& line) {
  const std::size_t begin = std::clamp<std::size_t>(v.selectionStart(), line.start, line.end) - line.start;
  const std::size_t end = std::clamp<std::size_t>(v.selectionEnd(), line.start, line.end) - line.start;
  return Span{begin, end};
}

// One line, tabs drawn as blanks, at the advances the layout used, so what is painted is what
// was broken; its selected part in the system's highlight colours.
void PaintLine(HDC dc, TextView& v, const TextLine& line, int y, const RECT& clip) {
  std::wstring units(v.text, line.start, line.end - line.start);
  std::vector<INT> advances(units.size(), 0);
  std::vector<int> lefts(units.size() + 1, 0);
  int x = 0;
  for (std::size_t i = 0; i < units.size();) {
    const std::size_t at = line.start + i;
    const std::size_t count = text_lines::IsHighSurrogate(units[i]) && i + 1 < units.size() ? 2 : 1;
    advances[i] = Advance(v, dc, at, count, x);
    x += advances[i];
    if (units[i] == L'\t') units[i] = L' ';
    i += count;
    for (std::size_t j = i - count + 1; j <= i; ++j) lefts[j] = x;
  }
  const UINT length = static_cast<UINT>(units.size());
  ExtTextOutW(dc, kTextMargin, y, ETO_CLIPPED, &clip, units.data(), length, advances.data());
  const Span selected = SelectedIn(v, line);
  if (selected.begin == selected.end) return;
  RECT mark{kTextMargin + lefts[selected.begin], y, kTextMargin + lefts[selected.end], y + v.lineHeight};
  IntersectRect(&mark, &mark, &clip);
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  ExtTextOutW(dc, kTextMargin + lefts[selected.begin], y, ETO_CLIPPED | ETO_OPAQUE, &mark,
              units.data() + selected.begin, static_cast<UINT>(selected.end - selected.begin),
              advances.data() + selected.begin);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

void Paint(HWND view, TextView& v) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(view, &paint);
  if (!dc) return;
  RECT client{};
  GetClientRect(view, &client);
  // The parent's colours, as it gives a read-only edit box.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(view), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(view)));
  FillRect(dc, &paint.rcPaint, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  // Whole lines only, as an edit box shows them: the page is what the user sees.
  RECT text = client;
  text.bottom = std::min<LONG>(client.bottom, v.visibleLines * v.lineHeight);
  {
    Selected font(dc, FontOf(v));
    const int count = static_cast<int>(v.lines.size());
    const int first = v.top + std::max<LONG>(0, paint.rcPaint.top) / v.lineHeight;
    const int last =
        std::min({count, v.top + v.visibleLines, v.top + static_cast<int>(paint.rcPaint.bottom) / v.lineHeight + 1});
    for (int n = first; n < last; ++n)
      PaintLine(dc, v, v.lines[static_cast<std::size_t>(n)], (n - v.top) * v.lineHeight, text);
  }
  if (GetFocus() == view) DrawFocusRect(dc, &client);
  EndPaint(view, &paint);
}

void Pressed(HWND view, WPARAM wParam, LPARAM lParam) {
  WindowData* data = DataOfChild(view);
  if (data && data->events.contentPressed)
    data->events.contentPressed(data->events.context, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                                static_cast<int>(wParam));
  // The press may have destroyed the window and this view with it.
  if (IsWindow(view)) SetFocus(view);
}

// -1 names the caret's line, as in an edit box.
LRESULT LineIndex(const TextView& v, WPARAM line) {
  const std::size_t n = static_cast<int>(line) < 0 ? LineOf(v, v.caret) : line;
  return n < v.lines.size() ? static_cast<LRESULT>(v.lines[n].start) : -1;
}

LRESULT LineFromChar(const TextView& v, WPARAM position) {
  const std::size_t at = static_cast<int>(position) < 0 ? v.caret : position;
  return static_cast<LRESULT>(LineOf(v, at));
}

// EM_SETSEL: -1 as the start keeps the caret and drops the selection; a negative end is the text's end.
void SetSelection(HWND view, TextView& v, WPARAM start, LPARAM end) {
  if (static_cast<int>(start) == -1) return Select(view, v, v.caret, v.caret);
  const std::size_t to = end < 0 ? v.text.size() : static_cast<std::size_t>(end);
  Select(view, v, static_cast<std::size_t>(start), to);
}

LRESULT GetSelection(const TextView& v, WPARAM start, LPARAM end) {
  if (start) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(v.selectionStart());
  if (end) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(v.selectionEnd());
  if (v.selectionEnd() > 0xFFFF) return -1;  // as an edit box answers past 16 bits
  return MAKELRESULT(v.selectionStart(), v.selectionEnd());
}

void SetText(HWND view, TextView& v, const wchar_t* text) {
  v.text = text ? text : L"";
  v.top = 0;
  v.wheelRest = 0;
  ResetSelection(v);
  Layout(view, v);
  PlaceCaret(view, v);
}

LRESULT OnMessage(HWND view, TextView& v, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleDialogKey(view, message, wParam)) return 0;
  if (IsMenuKey(message, wParam)) {
    if (message == WM_SYSKEYDOWN) ShowMenu(view, v, -1);
    return 0;
  }
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create->lpCreateParams) v.label = static_cast<const wchar_t*>(create->lpCreateParams);
      SetText(view, v, create->lpszName && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : nullptr);
      return 0;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(view, message, wParam, lParam);
      SetText(view, v, reinterpret_cast<const wchar_t*>(lParam));
      return result;
    }
    case WM_SETFONT:
      v.font = reinterpret_cast<HFONT>(wParam);
      v.widths.clear();
      Layout(view, v);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(v.font);
    case WM_SIZE:
      if (!v.laying) Layout(view, v);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(view, v); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusCaret(view, v, message == WM_SETFOCUS);
      InvalidateRect(view, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_VSCROLL:
      OnVScroll(view, v, LOWORD(wParam));
      PlaceCaret(view, v);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(view, v, GET_WHEEL_DELTA_WPARAM(wParam));
      PlaceCaret(view, v);
      return 0;
    case WM_KEYDOWN:
      if (OnKey(view, v, wParam)) return 0;
      break;
    case WM_LBUTTONDOWN: Pressed(view, wParam, lParam); return 0;
    // A right press only focuses; its release brings the menu (WM_CONTEXTMENU). It never opens the record.
    case WM_RBUTTONDOWN: SetFocus(view); return 0;
    case WM_CONTEXTMENU: ShowMenu(view, v, lParam); return 0;
    case WM_COPY: Copy(view, v); return 0;
    case EM_SETSEL: SetSelection(view, v, wParam, lParam); return 0;
    case EM_GETSEL: return GetSelection(v, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return v.top;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(v.lines.size());
    case EM_LINEINDEX: return LineIndex(v, wParam);
    case EM_LINEFROMCHAR: return LineFromChar(v, wParam);
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT))
        if (const LRESULT result = TextAccessibleResult(view, wParam)) return result;
      break;
  }
  return DefWindowProcW(view, message, wParam, lParam);
}

}  // namespace

HFONT FontOf(const TextView& v) { return v.font ? v.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int Advance(TextView& v, HDC dc, std::size_t at, std::size_t count, int x) {
  const wchar_t* unit = v.text.data() + at;
  if (*unit == L'\t') return (x / v.tabWidth + 1) * v.tabWidth - x;
  if (count == 1) return UnitWidth(v, dc, *unit);
  SIZE size{};
  GetTextExtentPoint32W(dc, unit, static_cast<int>(count), &size);
  return size.cx;
}

int MaxTop(const TextView& v) { return std::max(0, static_cast<int>(v.lines.size()) - v.visibleLines); }

// Only a move of the text counts as reading: a wheel over a text that fits changes nothing.
void ScrollTo(HWND view, TextView& v, int top) {
  top = std::clamp(top, 0, MaxTop(v));
  if (top == v.top) return;
  v.top = top;
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, top, 0};
  SetScrollInfo(view, SB_VERT, &info, TRUE);
  InvalidateRect(view, nullptr, TRUE);
  RaiseScrolled(view);
}

std::wstring TextViewLabel(HWND view) {
  const TextView* v = ViewOf(view);
  return v ? v->label : std::wstring();
}

std::wstring TextViewContent(HWND view) {
  const TextView* v = ViewOf(view);
  return v ? v->text.substr(v->captionEnd) : std::wstring();
}

LRESULT CALLBACK TextViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) SetWindowLongPtrW(view, 0, reinterpret_cast<LONG_PTR>(new TextView()));
  TextView* v = ViewOf(view);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(view, 0, 0);
    delete v;
  }
  if (!v || message == WM_NCDESTROY) return DefWindowProcW(view, message, wParam, lParam);
  return OnMessage(view, *v, message, wParam, lParam);
}

}  // namespace win32
