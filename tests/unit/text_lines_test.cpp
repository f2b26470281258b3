// Where the content box breaks its lines: at line breaks, after spaces, around ideographs but not
// before a closing mark or after an opening one, else between characters, never inside a
// surrogate pair, never leaving a line empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_lines.h"

namespace {

// 10 px a unit, 20 px an ideograph or a surrogate pair, tabs to stops every 40 px.
int Advance(const std::u16string& text, std::size_t at, std::size_t count, int x) {
  if (text[at] == u'\t') return (x / 40 + 1) * 40 - x;
  return count == 2 || text_lines::BreaksAround(text[at]) ? 20 : 10;
}

using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Spans Break(const std::u16string& text, int width, std::size_t maxLines = static_cast<std::size_t>(-1)) {
  Spans spans;
  for (const TextLine& line : BreakLines(
           text.data(), text.size(), width,
           [&text](std::size_t at, std::size_t count, int x) { return Advance(text, at, count, x); }, maxLines))
    spans.emplace_back(line.start, line.end);
  return spans;
}

const std::u16string kPair = u"\U0001F600";

TEST(BreakLines, BreaksWhereAnEditorWould) {
  struct Case {
    const char* label;
    std::u16string text;
    int width;
    Spans lines;
    // clang-format off
  } const cases[] = {
      {"empty", u"", 50, {{0, 0}}},
      {"fits", u"abc", 50, {{0, 3}}},
      {"exactly the width", u"abcde", 50, {{0, 5}}},
      {"LF", u"ab\ncd", 50, {{0, 2}, {3, 5}}},
      {"CR LF", u"ab\r\ncd", 50, {{0, 2}, {4, 6}}},
      {"lone CR", u"ab\rcd", 50, {{0, 2}, {3, 5}}},
      {"break at the end", u"ab\n", 50, {{0, 2}, {3, 3}}},
      {"empty lines kept", u"\n\n", 50, {{0, 0}, {1, 1}, {2, 2}}},
      {"no break: between characters", u"abcdefgh", 50, {{0, 5}, {5, 8}}},
      {"after the last space", u"abc defg", 50, {{0, 4}, {4, 8}}},
      {"spaces hang past the width", u"abcde   f", 50, {{0, 8}, {8, 9}}},
      {"the word moves down whole", u"aa bbbbbb", 50, {{0, 3}, {3, 8}, {8, 9}}},
      {"around ideographs", u"汉字汉字", 50, {{0, 2}, {2, 4}}},
      {"before an ideograph", u"ab汉字", 50, {{0, 3}, {3, 4}}},
      {"after an ideograph", u"汉abcdef", 50, {{0, 1}, {1, 6}, {6, 7}}},
      {"a closing mark takes the character before it down", u"汉字。", 40, {{0, 1}, {1, 3}}},
      {"an opening mark goes down with what follows", u"汉字（汉", 60, {{0, 2}, {2, 4}}},
      {"a closing mark begins a line only when nothing else can", u"abcdef。", 60, {{0, 6}, {6, 7}}},
      {"never an empty line", u"ab", 5, {{0, 1}, {1, 2}}},
      {"a pair is never split", u"ab" + kPair, 15, {{0, 1}, {1, 2}, {2, 4}}},
      {"a tab's width depends on where it starts", u"abcd\tx", 45, {{0, 4}, {4, 5}, {5, 6}}},
      {"a tab that fits", u"a\tb", 100, {{0, 3}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Break(c.text, c.width), c.lines);
  }
}

TEST(BreakLines, StopsAtMaxLines) {
  EXPECT_EQ(Break(u"a\nb\nc", 50, 2), (Spans{{0, 1}, {2, 3}}));
  EXPECT_EQ(Break(u"a\nb", 50, 2), (Spans{{0, 1}, {2, 3}}));
}

// Any mix of the characters above: the lines cover the text in order, skipping only line breaks;
// none is wider than the width unless it holds one character or ends in spaces; no pair is split.
TEST(BreakLines, CoversAnyTextInOrder) {
  const std::u16string alphabet[] = {u"a", u"b", u" ", u"\n", u"\r", u"\r\n", u"汉", u"\t", u"-", kPair, u"。", u"（"};
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    std::u16string text;
    const int length = static_cast<int>(random() % 300);
    for (int i = 0; i < length; ++i) text += alphabet[random() % 12];
    const int width = 15 + static_cast<int>(random() % 100);
    SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width));
    const std::vector<TextLine> lines =
        BreakLines(text.data(), text.size(), width,
                   [&text](std::size_t at, std::size_t count, int x) { return Advance(text, at, count, x); });
    std::size_t at = 0;
    for (const TextLine& line : lines) {
      if (at < text.size() && (text[at] == u'\r' || text[at] == u'\n') && line.start != at)
        at += text.compare(at, 2, u"\r\n") == 0 ? 2 : 1;
      ASSERT_EQ(line.start, at);
      ASSERT_LE(line.start, line.end);
      int x = 0, clusters = 0;
      for (std::size_t i = line.start; i < line.end;) {
        ASSERT_NE(text[i], u'\n');
        ASSERT_NE(text[i], u'\r');
        const std::size_t count = text_lines::IsHighSurrogate(text[i]) && i + 1 < line.end ? 2 : 1;
        x += Advance(text, i, count, x);
        ++clusters;
        i += count;
      }
      std::size_t inked = line.end;
      while (inked > line.start && text[inked - 1] == u' ') --inked;
      if (clusters > 1 && inked == line.end) {
        EXPECT_LE(x, width) << "line at " << line.start;
      }
      if (line.end > 0 && line.end < text.size()) {
        EXPECT_FALSE(text_lines::IsLowSurrogate(text[line.end]));
      }
      at = line.end;
    }
    EXPECT_EQ(at, text.size());
  }
}

}  // namespace
