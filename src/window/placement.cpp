// Placing the window at the configured percentages of the free range beside the taskbar.
// A missing or malformed position leaves the window where the layout put it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "contract/contract.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const std::string& text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The end of a plain decimal number starting at start (digits, a fraction, an exponent), or
// start itself when no digit is there. tiny tells whether its exponent is negative.
std::size_t NumberEnd(const std::string& text, std::size_t start, bool& tiny) {
  std::size_t end = SkipDigits(text, start);
  bool digits = end > start;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction = end + 1;
    end = SkipDigits(text, fraction);
    digits = digits || end > fraction;
  }
  if (!digits) return start;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    const bool negative = exponent < text.size() && text[exponent] == '-';
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) {
      end = exponentEnd;
      tiny = negative;
    }
  }
  return end;
}

// The leading decimal number of an item, blanks before it skipped, whatever follows ignored;
// no number gives 0. Locale-independent, and only plain decimals: no hex, inf or nan.
double ItemNumber(const std::string& item) {
  std::size_t start = item.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  const bool negative = item[start] == '-';
  if (item[start] == '+' || item[start] == '-') ++start;
  bool tiny = false;
  const std::size_t end = NumberEnd(item, start, tiny);
  double value = 0;
  if (end > start &&
      std::from_chars(item.data() + start, item.data() + end, value).ec == std::errc::result_out_of_range)
    value = tiny ? 0 : std::numeric_limits<double>::max();
  return negative ? -value : value;
}

// {x,y}: braces around exactly two comma-separated items.
bool ParsePosition(const std::string& value, double& x, double& y) {
  if (value.empty() || value.front() != '{' || value.back() != '}') return false;
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) return false;
  x = ItemNumber(value.substr(1, comma - 1));
  y = ItemNumber(value.substr(comma + 1, value.size() - comma - 2));
  return true;
}

// (span × percent ÷ 100) in double precision, truncated toward zero, kept inside 32 bits.
int PercentOf(std::int64_t span, double percent) {
  const double value = std::trunc(static_cast<double>(span) * percent / 100.0);
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(value);
}

struct Range {
  std::int32_t right, bottom;  // the window's right and bottom edges may reach these
};

void PlaceIn(const ModuleState& state, Range range, double x, double y) {
  const Ui& ui = *state.platform->ui;
  const Rect outer = ui.outerRect(state.window);
  const std::int64_t width = std::int64_t{outer.right} - outer.left;
  const std::int64_t height = std::int64_t{outer.bottom} - outer.top;
  ui.moveTo(state.window, PercentOf(range.right - width, x), PercentOf(range.bottom - height, y));
}

}  // namespace

void PlaceWindow(ModuleState& state) {
  const std::string value = host::GetConfig(state.host, state.connection, contract::configKey::kWindowPosition,
                                            contract::configKey::kWindowPosition);
  Report(state, location::kStartUp);
  double x = 0, y = 0;
  if (!ParsePosition(value, x, y)) return;
  const Rect bar = state.platform->screen->taskbarRect();
  int screenWidth = 0, screenHeight = 0;
  state.platform->screen->size(screenWidth, screenHeight);
  // The tests are not exclusive: a later one that holds places the window again.
  if (bar.left == 0 && bar.top != 0) PlaceIn(state, {screenWidth, bar.top}, x, y);  // bottom
  if (bar.left == 0 && bar.top == 0 && bar.bottom == screenHeight)
    PlaceIn(state, {screenWidth, bar.bottom}, x, y);  // left
  if (bar.left == 0 && bar.top == 0 && bar.right == screenWidth)
    PlaceIn(state, {screenWidth, screenHeight}, x, y);  // top
  if (bar.left != 0 && bar.top == 0) PlaceIn(state, {bar.left, screenHeight}, x, y);  // right
}

}  // namespace window
