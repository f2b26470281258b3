// Caret moves measure with the advances the lines were broken with, so a column kept by up and
// down lands where the eye expects. Every move scrolls only as far as shows the caret.
#include "text_caret.h"

#include "owners.h"

namespace win32 {
namespace {

bool IsShift() { return GetKeyState(VK_SHIFT) < 0; }
bool IsControl() { return GetKeyState(VK_CONTROL) < 0; }

std::size_t Clamp(const TextView& v, std::size_t position) { return std::clamp(position, v.captionEnd, v.text.size()); }

// One character on: a surrogate pair and a CR LF are one step, as the caret never stands inside them.
std::size_t Next(const TextView& v, std::size_t at) {
  if (at >= v.text.size()) return at;
  const wchar_t c = v.text[at];
  const bool pair = (c == L'\r' && v.text[at + 1] == L'\n') ||
                    (text_lines::IsHighSurrogate(c) && text_lines::IsLowSurrogate(v.text[at + 1]));
  return at + (pair ? 2 : 1);
}

std::size_t Previous(const TextView& v, std::size_t at) {
  if (at == 0) return 0;
  const wchar_t c = v.text[at - 1];
  const bool pair = at >= 2 && ((c == L'\n' && v.text[at - 2] == L'\r') ||
                                (text_lines::IsLowSurrogate(c) && text_lines::IsHighSurrogate(v.text[at - 2])));
  return at - (pair ? 2 : 1);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000; }

// A word is a run of other characters between blanks; a Chinese character is a word of its own.
bool IsIdeograph(wchar_t c) { return !IsBlank(c) && text_lines::BreaksAround(c); }
bool IsWordChar(wchar_t c) { return !IsBlank(c) && !IsIdeograph(c); }

// Ctrl+Right: past the word and the blanks after it, as an edit box moves.
std::size_t WordAfter(const TextView& v, std::size_t at) {
  const std::size_t end = v.text.size();
  if (at < end && IsIdeograph(v.text[at])) {
    at = Next(v, at);
  } else {
    while (at < end && IsWordChar(v.text[at])) at = Next(v, at);
  }
  while (at < end && IsBlank(v.text[at])) at = Next(v, at);
  return at;
}

// Ctrl+Left: back over blanks, then to the start of the word before them.
std::size_t WordBefore(const TextView& v, std::size_t at) {
  while (at > v.captionEnd && IsBlank(v.text[at - 1])) at = Previous(v, at);
  if (at > v.captionEnd && IsIdeograph(v.text[at - 1])) return Previous(v, at);
  while (at > v.captionEnd && IsWordChar(v.text[at - 1])) at = Previous(v, at);
  return at;
}

std::size_t CaretLine(const TextView& v) {
  const std::size_t n = LineOf(v, v.caret);
  const bool upper = v.caretAtLineEnd && n > 0 && v.lines[n].start == v.caret && v.lines[n - 1].end == v.caret;
  return upper ? n - 1 : n;
}

// x of position within line n, from the text's left edge.
int XOf(TextView& v, HDC dc, std::size_t n, std::size_t position) {
  const TextLine& line = v.lines[n];
  int x = 0;
  for (std::size_t at = line.start; at < std::min<std::size_t>(position, line.end);) {
    const std::size_t step = Next(v, at) - at;
    x += Advance(v, dc, at, step, x);
    at += step;
  }
  return x;
}

// The place in line n nearest x.
std::size_t PositionAt(TextView& v, HDC dc, std::size_t n, int x) {
  const TextLine& line = v.lines[n];
  int left = 0;
  for (std::size_t at = line.start; at < line.end;) {
    const std::size_t step = Next(v, at) - at;
    const int w = Advance(v, dc, at, step, left);
    if (x < left + w / 2) return at;
    left += w;
    at += step;
  }
  return line.end;
}

void ShowCaretLine(HWND view, TextView& v) {
  const int n = static_cast<int>(CaretLine(v));
  if (n < v.top) ScrollTo(view, v, n);
  if (n >= v.top + v.visibleLines) ScrollTo(view, v, n - v.visibleLines + 1);
}

struct Move {
  std::size_t to;
  bool lineEnd = false;
  bool vertical = false;
};

Move VerticalMove(TextView& v, HDC dc, int lines) {
  const int last = static_cast<int>(v.lines.size()) - 1;
  const std::size_t from = CaretLine(v);
  const auto n = static_cast<std::size_t>(std::clamp(static_cast<int>(from) + lines, 0, last));
  if (v.goalX < 0) v.goalX = XOf(v, dc, from, v.caret);
  const std::size_t to = PositionAt(v, dc, n, v.goalX);
  return Move{to, to == v.lines[n].end, true};
}

Move MoveFor(HWND view, TextView& v, HDC dc, WPARAM key) {
  const bool collapse = !IsShift() && v.anchor != v.caret;
  const TextLine& line = v.lines[CaretLine(v)];
  switch (key) {
    case VK_LEFT:
      return Move{collapse ? v.selectionStart() : IsControl() ? WordBefore(v, v.caret) : Previous(v, v.caret)};
    case VK_RIGHT: return Move{collapse ? v.selectionEnd() : IsControl() ? WordAfter(v, v.caret) : Next(v, v.caret)};
    case VK_UP: return VerticalMove(v, dc, -1);
    case VK_DOWN: return VerticalMove(v, dc, 1);
    case VK_HOME: return Move{IsControl() ? v.captionEnd : line.start};
    case VK_END: return IsControl() ? Move{v.text.size()} : Move{line.end, true};
    case VK_PRIOR:
    case VK_NEXT: {
      // The page turns, and the caret with it, keeping its place in the box.
      const int page = key == VK_NEXT ? v.visibleLines : -v.visibleLines;
      ScrollTo(view, v, v.top + page);
      return VerticalMove(v, dc, page);
    }
  }
  return Move{v.caret};
}

}  // namespace

std::size_t LineOf(const TextView& v, std::size_t position) {
  const auto after = std::upper_bound(v.lines.begin(), v.lines.end(), position,
                                      [](std::size_t p, const TextLine& line) { return p < line.start; });
  return after == v.lines.begin() ? 0 : static_cast<std::size_t>(after - v.lines.begin() - 1);
}

void ResetSelection(TextView& v) {
  v.captionEnd = v.text.compare(0, v.label.size(), v.label) == 0 ? v.label.size() : 0;
  v.anchor = v.caret = v.captionEnd;
  v.caretAtLineEnd = false;
  v.goalX = -1;
}

void Select(HWND view, TextView& v, std::size_t anchor, std::size_t caret) {
  v.anchor = Clamp(v, anchor);
  v.caret = Clamp(v, caret);
  v.caretAtLineEnd = false;
  v.goalX = -1;
  InvalidateRect(view, nullptr, TRUE);
  PlaceCaret(view, v);
}

void SelectAll(HWND view, TextView& v) { Select(view, v, v.captionEnd, v.text.size()); }

std::wstring SelectedText(const TextView& v) {
  return v.text.substr(v.selectionStart(), v.selectionEnd() - v.selectionStart());
}

bool OnCaretKey(HWND view, TextView& v, WPARAM key) {
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END &&
      key != VK_PRIOR && key != VK_NEXT)
    return false;
  // A caret the bar or the wheel left out of sight, with nothing selected, starts again from the
  // first line shown: the keys then act where the user is reading.
  const int line = static_cast<int>(CaretLine(v));
  if (v.anchor == v.caret && (line < v.top || line >= v.top + v.visibleLines)) {
    v.anchor = v.caret = Clamp(v, v.lines[static_cast<std::size_t>(v.top)].start);
    v.caretAtLineEnd = false;
    v.goalX = -1;
  }
  Move move{v.caret};
  {
    const WindowDc windowDc(view);
    if (!windowDc) return true;
    const Selected font(windowDc.get(), FontOf(v));
    move = MoveFor(view, v, windowDc.get(), key);
  }
  v.caret = Clamp(v, move.to);
  v.caretAtLineEnd = move.lineEnd;
  if (!move.vertical) v.goalX = -1;
  if (!IsShift()) v.anchor = v.caret;
  ShowCaretLine(view, v);
  InvalidateRect(view, nullptr, TRUE);
  PlaceCaret(view, v);
  return true;
}

POINT CaretPoint(HWND view, TextView& v) {
  const std::size_t n = CaretLine(v);
  const int row = static_cast<int>(n) - v.top;
  if (row < 0 || row >= v.visibleLines) return POINT{-1, -1};
  const WindowDc windowDc(view);
  if (!windowDc) return POINT{-1, -1};
  const Selected font(windowDc.get(), FontOf(v));
  return POINT{kTextMargin + XOf(v, windowDc.get(), n, v.caret), row * v.lineHeight};
}

void PlaceCaret(HWND view, TextView& v) {
  if (GetFocus() != view) return;
  const POINT at = CaretPoint(view, v);
  SetCaretPos(at.x < 0 ? -v.lineHeight : at.x, at.y < 0 ? -v.lineHeight : at.y);
}

void FocusCaret(HWND view, TextView& v, bool focused) {
  if (!focused) {
    DestroyCaret();
    return;
  }
  CreateCaret(view, nullptr, 1, v.lineHeight);
  PlaceCaret(view, v);
  ShowCaret(view);
}

}  // namespace win32
