// What the content box keeps, shared by its procedure (text_view.cpp) and its caret and
// selection (text_caret.cpp). Positions count UTF-16 units of the whole shown text.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_lines.h"

namespace win32 {

constexpr int kTextMargin = 2;  // left and right, as the edit box it replaces had

struct TextView {
  std::wstring text;
  std::wstring label;  // the text of the label that names it
  std::size_t captionEnd = 0;  // text begins with label: shown, never selected, never copied
  HFONT font = nullptr;
  std::vector<TextLine> lines{TextLine{0, 0}};
  std::vector<std::int16_t> widths;  // by UTF-16 unit, -1 until measured; cleared with the font
  int lineHeight = 1, tabWidth = 64, visibleLines = 1;
  int top = 0;  // first visible line
  int wheelRest = 0;  // wheel delta short of a notch
  bool laying = false;  // showing or hiding the bar resizes the client area
  std::size_t anchor = 0, caret = 0;  // the selection runs between them; keys move the caret
  bool caretAtLineEnd = false;  // at a wrap, the end of the upper line rather than the lower's start
  int goalX = -1;  // the column up and down keep, as an edit box keeps it

  std::size_t selectionStart() const { return std::min(anchor, caret); }
  std::size_t selectionEnd() const { return std::max(anchor, caret); }
};

HFONT FontOf(const TextView& v);
// The advance of count units at at, starting at x: a tab runs to the next stop.
int Advance(TextView& v, HDC dc, std::size_t at, std::size_t count, int x);
int MaxTop(const TextView& v);
// Moves the first visible line; raises the scrolled event only when the text moved.
void ScrollTo(HWND view, TextView& v, int top);

}  // namespace win32
