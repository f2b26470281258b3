// The module escapes text itself, without a connection; it must agree with the client library
// on a gbk connection and read back unchanged on the server in either escaping mode, or a value
// could end its literal.
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "db/escape.h"
#include "support/db_fixture.h"
#include "support/hex.h"

namespace {

std::string LibraryEscape(const std::string& text) {
  std::string out(text.size() * 2 + 1, '\0');
  MYSQL* mysql = reinterpret_cast<MYSQL*>(testdb::HostConnection());
  out.resize(mysql_real_escape_string(mysql, &out[0], text.data(), static_cast<unsigned long>(text.size())));
  return out;
}

class EscapeOnServerTest : public ::testing::Test {
 protected:
  void SetUp() override { testdb::Reset(); }
  void TearDown() override {  // the checker is shared
    testdb::Exec("SET NAMES gbk");
    testdb::Exec("SET SESSION sql_mode=DEFAULT");
  }
};

TEST_F(EscapeOnServerTest, AgreesWithTheClientLibraryForEveryBytePair) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const std::string& in :
           {std::string{char(a), char(b)}, std::string{char(a), char(b), '\''}, std::string{'x', char(a), char(b)}}) {
        ASSERT_EQ(HexOf(db::EscapeText(in)), HexOf(LibraryEscape(in))) << HexOf(in);
      }
    }
  }
}

// Every byte before every byte, then a quote: the server reads the literal back byte for byte in
// every character set a host may hand over, with backslash escapes and under NO_BACKSLASH_ESCAPES,
// as the session question reports the session.
TEST_F(EscapeOnServerTest, ServerReadsEveryBytePairBackInEveryCharacterSetAndMode) {
  const char* const sets[] = {"gbk", "big5", "sjis", "cp932", "latin1", "utf8mb4", "ujis", "euckr", "gb2312"};
  struct Reading {
    const char* set;
    bool plain;
  };
  std::vector<Reading> readings;
  for (const char* set : sets)
    for (const bool plain : {false, true}) readings.push_back({set, plain});
  for (const Reading& r : readings) {
    SCOPED_TRACE(std::string(r.set) + (r.plain ? ", NO_BACKSLASH_ESCAPES" : ""));
    testdb::Exec(std::string("SET NAMES ") + r.set);
    testdb::Exec(r.plain ? "SET SESSION sql_mode=CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"
                         : "SET SESSION sql_mode=DEFAULT");
    const db::Session session{true, db::CharsetNamed(r.set), r.plain, 0};
    for (int a = 0; a < 256; ++a) {
      std::string select = "select concat_ws(',', ", expected;
      for (int b = 0; b < 256; ++b) {
        const std::string in{char(a), char(b), '\''};
        select += (b ? "," : "") + std::string("hex(") + db::Quoted(session, in) + ")";
        expected += (b ? "," : "") + HexOf(in);
      }
      const std::string read = testdb::Value(select + ")");  // a literal ended early is a syntax error
      ASSERT_EQ(read, expected) << "first byte " << a;
    }
  }
}

}  // namespace
