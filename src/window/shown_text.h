// What a one-line label shows of a text that does not fit: its start, cut between whole GBK
// characters and ended with an ellipsis; the stored text stays as it is.
#pragma once
#include <cstddef>
#include <string>
#include <utility>

#include "base/gbk.h"

namespace window {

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
