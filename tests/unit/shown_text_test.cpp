// What the window shows of long texts: the content's cut and the label's ellipsis, both only
// between whole GBK characters.
#include <gtest/gtest.h>

#include <string>

#include "support/hex.h"
#include "window/shown_text.h"

namespace {

using window::kShownContentBytes;

std::string Tail(std::size_t shown, std::size_t whole) {
  return "\n……（内容过长，只显示了前 " + std::to_string(shown) + " 字节，全文共 " + std::to_string(whole) + " 字节）";
}

TEST(ShownContent, CutsOnlyLongTextsAndOnlyBetweenCharacters) {
  const std::string x(kShownContentBytes, 'x');
  const std::string odd(kShownContentBytes - 1, 'x');  // a two-byte character would straddle the limit
  struct Case {
    const char* label;
    std::string content, shown;
  } const cases[] = {
      {"empty", "", ""},
      {"at the limit", x, x},
      {"one byte over", x + "y", x + Tail(kShownContentBytes, kShownContentBytes + 1)},
      {"character across the limit", odd + "汉", odd + Tail(kShownContentBytes - 1, kShownContentBytes + 1)},
      {"character ending at the limit", odd.substr(1) + "汉" + "y",
       odd.substr(1) + "汉" + Tail(kShownContentBytes, kShownContentBytes + 1)},
      // 0x5C as a trail byte belongs to its character.
      {"trail byte 0x5C", odd + "\xD5\x5C" + "y", odd + Tail(kShownContentBytes - 1, kShownContentBytes + 2)},
      {"lone lead byte last", x + "\x81", x + Tail(kShownContentBytes, kShownContentBytes + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(HexOf(window::ShownContent(c.content)), HexOf(c.shown));
  }
}

TEST(FitWithEllipsis, KeepsWholeCharactersThatFitBeforeTheEllipsis) {
  // 10 px a byte, so a two-byte character and "…" are 20 px each.
  const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    std::string text;
    int width;
    std::string fitted;
  } const cases[] = {
      {"张三", 40, "张三"},         {"张三四", 40, "张…"},       {"张三四", 50, "张…"},
      {"a张三", 40, "a…"},          {"abc", 10, "…"},            {"", 0, ""},
      {"\xD5\x5C" "abc", 30, "…"},  {"\xD5\x5C" "abc", 40, "\xD5\x5C…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
    EXPECT_EQ(HexOf(window::FitWithEllipsis(c.text, c.width, measure)), HexOf(c.fitted));
  }
}

}  // namespace
