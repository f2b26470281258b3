// What the window shows of a text that does not fit: a content cut where the edit box's wrapping
// turns slow, and a one-line label ended with an ellipsis. Both cut between whole GBK characters;
// the stored texts stay as they are.
#pragma once
#include <cstddef>
#include <string>
#include <utility>

#include "base/gbk.h"

namespace window {

// The edit box wraps a long line at a cost that grows with the square of its length, twice when
// the text needs the scroll bar. Under Wine, opening with 4 KB cost 18 ms more than with 1 KB,
// 8 KB 62 ms and 16 KB 214 ms before the bar; with it 3 KB cost 21 ms and 4 KB 37 ms more
// (bench/wine/show_bench.cpp).
constexpr std::size_t kShownContentBytes = 3072;

// content itself when it has at most kShownContentBytes bytes; otherwise its first whole
// characters within that many bytes and a last line saying it was cut and how long it is.
std::string ShownContent(const std::string& content);

// The longest start of text, in whole characters, that with "…" after it is at most width wide
// as measure (a callable: text -> pixels) finds it; text itself when it fits.
inline constexpr char kEllipsis[] = "…";

template <typename Measure>
std::string FitWithEllipsis(const std::string& text, int width, Measure measure) {
  if (measure(text) <= width) return text;
  std::string fitted = kEllipsis;
  for (std::size_t end = NextCharEnd(text, 0); end <= text.size(); end = NextCharEnd(text, end)) {
    std::string candidate = text.substr(0, end) + kEllipsis;
    if (measure(candidate) > width) break;
    fitted = std::move(candidate);
    if (end == text.size()) break;
  }
  return fitted;
}

}  // namespace window
