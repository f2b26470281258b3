// Painting of the self-drawn controls. Labels draw one line, clipped, never wrapped; a
// transparent label fills with whatever lies beneath so no stale pixels show through.
#include "painting.h"

#include <string>

namespace win32 {
namespace {

// Draws shape boxes, labels and owner-drawn buttons, and supplies background and text colours for
// system controls. Each paint routine finds its WindowData and ControlData, fills the whole area
// first, then draws border, picture or caption over it. Brushes come from WindowData, so no
// routine here deletes one.
void Fill(WindowData& data, HDC dc, const RECT& rect, COLORREF colour) { FillRect(dc, &rect, data.BrushOf(colour)); }

// The buffer has room for the terminator, and the result is cut to the count actually copied,
// because the reported length may exceed the real one. A failed read gives an empty string.
std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, &text[0], length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// DT_VCENTER works only together with DT_SINGLELINE, which is added here for all callers.
// DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
void DrawCaption(HWND control, HDC dc, RECT rect, COLORREF colour, UINT format) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  Selected selected(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  const std::wstring text = TextOf(control);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawPicture(HDC dc, const Picture& picture, const RECT& rect) {
  const MemoryDc memory(dc);
  if (!memory) return;
  // Declared after memory so that it is destroyed first: the old bitmap is put back before the
  // context is deleted, and the picture's bitmap is free to be selected again.
  const Selected selected(memory.get(), picture.bitmap.get());
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory.get(), 0, 0, picture.width,
             picture.height, SRCCOPY);
}

// Disabled wins over hot, so a button disabled under the mouse does not keep its hover look.
Look LookOf(const ControlData& control, UINT state) {
  if (state & ODS_DISABLED) return Look::Disabled;
  return control.hot ? Look::Hot : Look::Normal;
}

}  // namespace

void PaintShapeBox(HWND box) {
  // Stands before the early return on purpose: BeginPaint validates the update region, and without
  // it Windows would keep sending WM_PAINT. PaintLabel relies on the same order.
  Painting paint(box);
  WindowData* data = DataOfChild(box);
  ControlData* control = ControlOf(box);
  if (!data || !control) return;
  RECT rect;
  GetClientRect(box, &rect);
  Fill(*data, paint.dc(), rect, ControlColour(*data, *control, ColourRole::Fill));
  FrameRect(paint.dc(), &rect, data->BrushOf(ControlColour(*data, *control, ColourRole::Border)));
}

void PaintLabel(HWND label) {
  Painting paint(label);
  WindowData* data = DataOfChild(label);
  ControlData* control = ControlOf(label);
  if (!data || !control) return;
  RECT rect;
  GetClientRect(label, &rect);
  const bool transparent = control->layout->kind == ControlKind::TransparentLabel;
  Fill(*data, paint.dc(), rect,
       transparent ? ColourBeneath(*data, *control) : ControlColour(*data, *control, ColourRole::Background));
  DrawCaption(label, paint.dc(), rect, ControlColour(*data, *control, ColourRole::Text), DT_LEFT | DT_VCENTER);
}

void DrawPictureButton(WindowData& data, const DRAWITEMSTRUCT& item) {
  ControlData* control = data.control(static_cast<int>(item.CtlID));
  if (!control) return;
  const Look look = LookOf(*control, item.itemState);
  RECT rect = item.rcItem;
  Fill(data, item.hDC, rect, LookColour(*control, look));
  // The numeric value of the look is the index into pictures, so the enum order and the array must
  // stay in step.
  const Picture& picture = control->pictures[static_cast<int>(look)];
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (picture) {
    DrawPicture(item.hDC, picture, rect);
  } else {
    DrawEdge(item.hDC, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  RECT text = rect;
  // A pressed caption moves one pixel right and down; the picture stays in place.
  if (pressed) OffsetRect(&text, 1, 1);
  const COLORREF colour =
      look == Look::Disabled ? GetSysColor(COLOR_GRAYTEXT) : ControlColour(data, *control, ColourRole::Text);
  DrawCaption(item.hwndItem, item.hDC, text, colour, DT_CENTER | DT_VCENTER);
  if (item.itemState & ODS_FOCUS) {
    // The inset keeps the focus frame inside the edge: a button of 0, 0, 100, 30 gets a frame of
    // 3, 3, 97, 27. It must follow the caption and picture, which use the full rectangle.
    InflateRect(&rect, -3, -3);
    DrawFocusRect(item.hDC, &rect);
  }
}

void EraseWindowBackground(WindowData& data, HWND window, HDC dc) {
  RECT rect;
  GetClientRect(window, &rect);
  Fill(data, dc, rect, WindowBackground(data));
}

// A child without an entry gets the window's background and keeps the text colour already set on
// dc. The system does not delete the returned brush, so it remains with data.
HBRUSH ChildColours(WindowData& data, HWND child, HDC dc) {
  ControlData* control = data.control(GetDlgCtrlID(child));
  const COLORREF back = control ? ControlColour(data, *control, ColourRole::Background) : WindowBackground(data);
  SetBkColor(dc, back);
  if (control) SetTextColor(dc, ControlColour(data, *control, ColourRole::Text));
  return data.BrushOf(back);
}

}  // namespace win32
