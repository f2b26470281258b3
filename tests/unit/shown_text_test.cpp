// What a label shows of a name too long for it: the ellipsis, only between whole GBK characters.
#include <gtest/gtest.h>

#include <string>

#include "support/hex.h"
#include "window/shown_text.h"

namespace {

TEST(FitWithEllipsis, KeepsWholeCharactersThatFitBeforeTheEllipsis) {
  // 10 px a byte, so a two-byte character and "…" are 20 px each.
  const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    std::string text;
    int width;
    std::string fitted;
    // clang-format off
  } const cases[] = {
      {"张三", 40, "张三"},         {"张三四", 40, "张…"},       {"张三四", 50, "张…"},
      {"a张三", 40, "a…"},          {"abc", 10, "…"},            {"", 0, ""},
      {"\xD5\x5C" "abc", 30, "…"},  {"\xD5\x5C" "abc", 40, "\xD5\x5C…"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    EXPECT_EQ(HexOf(window::FitWithEllipsis(c.text, c.width, measure)), HexOf(c.fitted));
  }
}

}  // namespace
