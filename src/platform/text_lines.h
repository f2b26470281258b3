// Where a text box's lines begin and end at a given width, in one pass over the text, so a
// content of any length is laid out once and painted a screenful at a time. Portable, so the
// native tests check the breaking that the real window relies on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct TextLine {
  std::uint32_t start, end;  // [start, end) of the text; the line break itself lies outside
};

namespace text_lines {

inline bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Ideographs, kana, hangul and full-width forms: a line may break before and after each.
inline bool BreaksAround(std::uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Every mark below lies in these ranges; most characters are ruled out here, before any list.
inline bool MayBeMark(std::uint32_t c) {
  return c == 0xB7 || (c >= 0x2018 && c <= 0x2026) || (c >= 0x3001 && c <= 0x3015) || c == 0x30FB ||
         (c >= 0xFF01 && c <= 0xFF5D);
}

inline bool IsIn(std::uint32_t c, const char16_t* set) {
  if (!MayBeMark(c)) return false;
  for (; *set; ++set)
    if (c == static_cast<std::uint32_t>(*set)) return true;
  return false;
}

// Closing marks never begin a line, opening ones never end it: "。" moves down with the
// character before it.
inline bool NoBreakBefore(std::uint32_t c) {
  return IsIn(c,
              u"\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF09\u300D\u300F\u3011\u300B\u3009"
              u"\u3015\u201D\u2019\u2026\uFF3D\uFF5D\u00B7\u30FB");
}
inline bool NoBreakAfter(std::uint32_t c) {
  return IsIn(c, u"\uFF08\u300C\u300E\u3010\u300A\u3008\u3014\u201C\u2018\uFF3B\uFF5B");
}

// Whether a line may begin with c when prev stands before it.
inline bool BreakBetween(std::uint32_t prev, std::uint32_t c) {
  if (NoBreakBefore(c) || NoBreakAfter(prev) || IsLowSurrogate(c)) return false;
  return prev == ' ' || prev == '\t' || prev == '-' || BreaksAround(prev) || BreaksAround(c);
}

}  // namespace text_lines

// Breaks text[0, length) into lines no wider than width: at CR LF, LF and CR; else at the last
// place BreakBetween allows that fits; else between characters, never inside a surrogate pair,
// and never leaving a line empty. Spaces at a line's end may run past width.
// advance(at, count, x) is the width of the count units at text + at when they start at x
// (tabs depend on x). Stops once maxLines lines are made, so a caller that only asks whether
// the text fits pays for no more than that.
template <typename Char, typename Advance>
std::vector<TextLine> BreakLines(const Char* text, std::size_t length, int width, Advance advance,
                                 std::size_t maxLines = static_cast<std::size_t>(-1)) {
  using namespace text_lines;
  std::vector<TextLine> lines;
  auto unit = [text](std::size_t i) { return static_cast<std::uint32_t>(text[i]); };
  auto push = [&lines](std::size_t start, std::size_t end) {
    lines.push_back(TextLine{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)});
  };
  std::size_t start = 0, i = 0, lastBreak = 0;  // lastBreak == start: no break found yet
  int x = 0;
  while (lines.size() < maxLines) {
    if (i == length) {
      push(start, i);
      break;
    }
    const std::uint32_t c = unit(i);
    if (c == '\r' || c == '\n') {
      push(start, i);
      i += (c == '\r' && i + 1 < length && unit(i + 1) == '\n') ? 2 : 1;
      start = lastBreak = i;
      x = 0;
      continue;
    }
    if (i > start && BreakBetween(unit(i - 1), c)) lastBreak = i;
    const std::size_t count = IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(unit(i + 1)) ? 2 : 1;
    const int w = advance(i, count, x);
    if (c != ' ' && x + w > width && i > start) {
      const std::size_t end = lastBreak > start ? lastBreak : i;
      push(start, end);
      start = lastBreak = end;
      x = 0;
      for (std::size_t j = start; j < i;) {  // what moved down with the word
        const std::size_t n = IsHighSurrogate(unit(j)) && j + 1 < i ? 2 : 1;
        x += advance(j, n, x);
        j += n;
      }
      continue;  // c again, now on the new line
    }
    x += w;
    i += count;
  }
  return lines;
}
