// Escaping of text values for statements: on gbk the special bytes, whole double-byte characters
// (a trail byte 0x5C stays as it is) and lone lead bytes; the other sets whose trail byte may be
// 0x5C by their own ranges, the rest byte by byte; under NO_BACKSLASH_ESCAPES only the quote is
// doubled; an unasked session's values as GBK hex literals; hex literals for raw bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/escape.h"
#include "support/hex.h"

namespace {

struct Case {
  std::string in, out;
};

TEST(EscapeText, TableOfCases) {
  using std::string;
  // clang-format off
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
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(HexOf(db::EscapeText(c.in)), HexOf(c.out)) << "input " << HexOf(c.in);
}

db::Session Asked(db::Charset set, bool plain) { return db::Session{true, set, plain, 0}; }

TEST(EscapeText, QuotedFollowsTheSession) {
  const db::Session backslashes = Asked(db::Charset::Gbk, false), plain = Asked(db::Charset::Gbk, true);
  EXPECT_EQ(db::Quoted(backslashes, ""), "''");
  EXPECT_EQ(db::Quoted(backslashes, "it's"), "'it\\'s'");
  EXPECT_EQ(db::Quoted(backslashes, "\xD5\x5C"), "'\xD5\x5C'");
  EXPECT_EQ(db::Quoted(plain, ""), "''");
  const std::string in("it's \\ \xD5\x5C\xE0\x5C'\r\n\0\x81'", 17);
  const std::string out("'it''s \\ \xD5\x5C\xE0\x5C''\r\n\0\x81'''", 22);
  for (const db::Charset set : {db::Charset::Gbk, db::Charset::Big5, db::Charset::Sjis, db::Charset::Bytes})
    EXPECT_EQ(HexOf(db::Quoted(Asked(set, true), in)), HexOf(out));
}

// The same bytes take each set's own reading: a pair that is one character in one set is a
// letter and an escaped backslash in another.
TEST(EscapeText, EachCharacterSetByItsOwnRanges) {
  struct Case {
    db::Charset set;
    std::string in, out;
    // clang-format off
  } const cases[] = {
      {db::Charset::Bytes, "\xD5\x5C'", "\xD5\\\\\\'"},
      {db::Charset::Bytes, "\xE5\xBC\xA0'\"", "\xE5\xBC\xA0\\'\\\""},  // UTF-8: every byte of a character is 0x80 or more
      {db::Charset::Big5, "\xA1\x5C'", "\xA1\x5C\\'"},
      {db::Charset::Big5, "\x81\x5C", "\x81\\\\"},  // 0x81 leads in gbk, not in big5
      {db::Charset::Big5, "\xFA\x5C", "\xFA\\\\"},
      {db::Charset::Big5, "\xA1\x80'", "\\\xA1\x80\\'"},  // 0x80 trails in gbk, not in big5
      {db::Charset::Sjis, "\x95\x5C'", "\x95\x5C\\'"},
      {db::Charset::Sjis, "\xA0\x5C", "\xA0\\\\"},  // not a lead byte in sjis
      {db::Charset::Sjis, "\xE0\xFD", "\\\xE0\xFD"},
      {db::Charset::Gbk, "\xA0\x5C", "\xA0\x5C"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(HexOf(db::EscapeText(Asked(c.set, false), c.in)), HexOf(c.out)) << HexOf(c.in);
}

// No quoted body reads the same with and without backslash escapes, so the bytes go in hex.
TEST(EscapeText, UnaskedSessionSpellsTheBytesAsAGbkHexLiteral) {
  EXPECT_EQ(db::Quoted(db::Session(), "a'b\\c\xD5\x5C"), "_gbk X'6127625C63D55C'");
  EXPECT_EQ(db::Quoted(db::Session(), ""), "_gbk X''");
}

TEST(EscapeText, HexLiteralSpellsEveryByte) {
  EXPECT_EQ(db::HexLiteral(""), "X''");
  EXPECT_EQ(db::HexLiteral(std::string("\0'\\\xD5\x5C\xFF", 6)), "X'00275CD55CFF'");
  EXPECT_EQ(db::HexLiteral("ab").size(), db::HexLiteralLength(2));
}

// The server's reading of a lead and a trail byte as one character, by set.
bool OneCharacter(db::Charset set, unsigned char lead, unsigned char trail) {
  const bool low = trail >= 0x40 && trail <= 0x7E;
  switch (set) {
    case db::Charset::Gbk: return lead >= 0x81 && lead <= 0xFE && (low || (trail >= 0x80 && trail <= 0xFE));
    case db::Charset::Big5: return lead >= 0xA1 && lead <= 0xF9 && (low || (trail >= 0xA1 && trail <= 0xFE));
    case db::Charset::Sjis:
      return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
             (low || (trail >= 0x80 && trail <= 0xFC));
    case db::Charset::Bytes: return false;
  }
  return false;
}

// How a server reads a quoted literal's body: a whole character of the set first; two quotes are
// one; with backslash escapes a backslash escapes the one byte after it. False when a quote would
// end the literal early.
bool ServerReads(const std::string& body, db::Charset set, bool plainBackslashes, std::string& value) {
  static const std::string from = "0nrZ", to = std::string("\0\n\r\x1A", 4);
  value.clear();
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(body[i]);
    const unsigned char next = i + 1 < body.size() ? static_cast<unsigned char>(body[i + 1]) : 0;
    if (i + 1 < body.size() && OneCharacter(set, b, next)) {
      value.append(body, i++, 2);
    } else if (b == '\'' && next == '\'') {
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

// Every pair of bytes, alone, before a quote and before a backslash, reads back unchanged in every
// set, with backslash escapes and without.
TEST(EscapeText, EveryBytePairReadsBackUnchanged) {
  struct Reading {
    db::Session session;
    db::Charset set;
    bool plain;
  };
  std::vector<Reading> readings;
  for (const db::Charset set : {db::Charset::Gbk, db::Charset::Big5, db::Charset::Sjis, db::Charset::Bytes})
    for (const bool plain : {false, true}) readings.push_back({Asked(set, plain), set, plain});
  for (const Reading& r : readings) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        const std::string pair{static_cast<char>(a), static_cast<char>(b)};
        for (const std::string& in : {pair, pair + "'", pair + "\\", "x" + pair}) {
          std::string value;
          ASSERT_TRUE(ServerReads(db::EscapeText(r.session, in), r.set, r.plain, value))
              << HexOf(in) << " set " << int(r.set) << " plain " << r.plain;
          ASSERT_EQ(HexOf(value), HexOf(in)) << "set " << int(r.set) << " plain " << r.plain;
        }
      }
    }
  }
}

}  // namespace
