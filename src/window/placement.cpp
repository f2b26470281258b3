// Placing the window at the configured percentages of the free range beside the taskbar.
// A missing or malformed position leaves the window where the layout put it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "window/window_routines.h"

namespace window {
namespace {

const char kPositionKey[] = "提醒窗口位置";
const char kStartUp[] = "001_012提醒_2003_001";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(const std::string& text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The leading decimal number of an item, blanks before it skipped, whatever follows ignored;
// no number gives 0. Locale-independent, and only plain decimals: no hex, inf or nan.
double ItemNumber(const std::string& item) {
  std::size_t at = item.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  bool negative = false;
  if (item[at] == '+' || item[at] == '-') negative = item[at++] == '-';
  const std::size_t start = at;
  std::size_t end = SkipDigits(item, at);
  bool digits = end > start;
  if (end < item.size() && item[end] == '.') {
    const std::size_t fraction = end + 1;
    end = SkipDigits(item, fraction);
    digits = digits || end > fraction;
  }
  if (!digits) return 0;
  bool tinyWhenOutOfRange = false;
  if (end < item.size() && (item[end] == 'e' || item[end] == 'E')) {
    std::size_t exponent = end + 1;
    const bool negativeExponent = exponent < item.size() && item[exponent] == '-';
    if (exponent < item.size() && (item[exponent] == '+' || item[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(item, exponent);
    if (exponentEnd > exponent) {
      end = exponentEnd;
      tinyWhenOutOfRange = negativeExponent;
    }
  }
  double value = 0;
  if (std::from_chars(item.data() + start, item.data() + end, value).ec == std::errc::result_out_of_range)
    value = tinyWhenOutOfRange ? 0 : std::numeric_limits<double>::max();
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
int Scaled(std::int64_t span, double percent) {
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
  const std::int32_t width = outer.right - outer.left;
  const std::int32_t height = outer.bottom - outer.top;
  ui.moveTo(state.window, Scaled(std::int64_t{range.right} - width, x), Scaled(std::int64_t{range.bottom} - height, y));
}

}  // namespace

void PlaceWindow(ModuleState& state) {
  const std::string value = host::GetConfig(state.host, state.connection, kPositionKey, kPositionKey);
  host::Report(state.host, kStartUp, state.employeeNo);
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
