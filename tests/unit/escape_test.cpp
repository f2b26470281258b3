// Escaping of text values for statements on a gbk connection: the special bytes, whole
// double-byte characters (a trail byte 0x5C stays as it is) and lone lead bytes; under
// NO_BACKSLASH_ESCAPES only the quote is doubled; hex literals for raw bytes.
#include <gtest/gtest.h>

#include <string>

#include "db/escape.h"
#include "support/hex.h"

namespace {

struct Case {
  std::string in, out;
};

TEST(EscapeText, TableOfCases) {
  using std::string;
  const Case cases[] = {
      {"", ""},
      {"abc 123", "abc 123"},
      {"'", "\\'"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {string(1, '\0'), "\\0"},
      {"\n", "\\n"},
      {"\r", "\\r"},
      {"\x1A", "\\Z"},
      {"\t\x01\x7F", "\t\x01\x7F"},  // other control bytes pass
      {"a'b\\c", "a\\'b\\\\c"},
      {"张三", "张三"},
      // Double-byte characters: both bytes copied, even a trail byte 0x5C or 0x27-free ranges.
      {"\xD5\x5C", "\xD5\x5C"},
      {"\xD5\x5C'", "\xD5\x5C\\'"},
      {"\x81\x40", "\x81\x40"},
      {"\x81\x7E", "\x81\x7E"},
      {"\x81\x80", "\x81\x80"},
      {"\xFE\xFE", "\xFE\xFE"},
      {"\x81\x81\x40", "\x81\x81\x40"},  // the second 0x81 is a trail here
      {"\xA5\x5C\x5C", "\xA5\x5C\\\\"},
      // A lead byte without a valid trail is escaped; the next byte is taken on its own.
      {"\x81", "\\\x81"},
      {"a\xFE", "a\\\xFE"},
      {"\xD5'", "\\\xD5\\'"},
      {"\x81\x7F", "\\\x81\x7F"},
      {"\xFE\xFF", "\\\xFE\xFF"},
      {"\x81\x3F", "\\\x81\x3F"},
      {string("\x81\0", 2), "\\\x81\\0"},
      // Bytes that are never lead bytes pass.
      {"\x80", "\x80"},
      {"\xFF", "\xFF"},
      {"\x80\x5C", "\x80\\\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HexOf(db::EscapeText(c.in)), HexOf(c.out)) << "input " << HexOf(c.in);
}

TEST(EscapeText, QuotedFollowsTheSession) {
  const db::Session backslashes, plain{true, 0};
  EXPECT_EQ(db::Quoted(backslashes, ""), "''");
  EXPECT_EQ(db::Quoted(backslashes, "it's"), "'it\\'s'");
  EXPECT_EQ(db::Quoted(backslashes, "\xD5\x5C"), "'\xD5\x5C'");
  EXPECT_EQ(db::Quoted(plain, ""), "''");
  const std::string in("it's \\ \xD5\x5C\xE0\x5C'\r\n\0\x81'", 17);
  const std::string out("'it''s \\ \xD5\x5C\xE0\x5C''\r\n\0\x81'''", 22);
  EXPECT_EQ(HexOf(db::Quoted(plain, in)), HexOf(out));
}

TEST(EscapeText, HexLiteralSpellsEveryByte) {
  EXPECT_EQ(db::HexLiteral(""), "X''");
  EXPECT_EQ(db::HexLiteral(std::string("\0'\\\xD5\x5C\xFF", 6)), "X'00275CD55CFF'");
  EXPECT_EQ(db::HexLiteral("ab").size(), db::HexLiteralLength(2));
}

// How a gbk server reads a quoted literal's body: a whole double-byte character first; then with
// backslash escapes a backslash escapes the one byte after it, without them two quotes are one.
// False when a quote would end the literal early.
bool ServerReads(const std::string& body, bool plainBackslashes, std::string& value) {
  static const std::string from = "0nrZ", to = std::string("\0\n\r\x1A", 4);
  value.clear();
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(body[i]);
    const unsigned char next = i + 1 < body.size() ? static_cast<unsigned char>(body[i + 1]) : 0;
    if (b >= 0x81 && b <= 0xFE && ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFE))) {
      value.append(body, i++, 2);
    } else if (b == '\'' && plainBackslashes && next == '\'') {
      value.push_back(body[i++]);
    } else if (b == '\\' && !plainBackslashes) {
      if (++i == body.size()) return false;
      const std::size_t letter = from.find(body[i]);
      value.push_back(letter == std::string::npos ? body[i] : to[letter]);
    } else if (b == '\'') {
      return false;
    } else {
      value.push_back(body[i]);
    }
  }
  return true;
}

// Every pair of bytes, alone, before a quote and before a backslash, reads back unchanged, with
// backslash escapes and without.
TEST(EscapeText, EveryBytePairReadsBackUnchanged) {
  for (const bool plain : {false, true}) {
    const db::Session session{plain, 0};
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        const std::string pair{static_cast<char>(a), static_cast<char>(b)};
        for (const std::string& in : {pair, pair + "'", pair + "\\", "x" + pair}) {
          std::string value;
          ASSERT_TRUE(ServerReads(db::EscapeText(session, in), plain, value)) << HexOf(in) << " plain " << plain;
          ASSERT_EQ(HexOf(value), HexOf(in)) << "plain " << plain;
        }
      }
    }
  }
}

}  // namespace
