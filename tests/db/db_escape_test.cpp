// The module escapes text itself, without a connection; it must agree with the client library
// on a gbk connection and read back unchanged on the server, or a value could end its literal.
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>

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
};

TEST_F(EscapeOnServerTest, AgreesWithTheClientLibraryForEveryBytePair) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const std::string& in : {std::string{char(a), char(b)}, std::string{char(a), char(b), '\''},
                                    std::string{'x', char(a), char(b)}}) {
        ASSERT_EQ(HexOf(db::EscapeText(in)), HexOf(LibraryEscape(in))) << HexOf(in);
      }
    }
  }
}

// Each lead byte before each byte, then a quote: the server reads the literal back byte for byte.
TEST_F(EscapeOnServerTest, ServerReadsEveryLeadBytePairBack) {
  for (int a = 0x80; a < 256; ++a) {
    std::string select = "select concat_ws(',', ", expected;
    for (int b = 0; b < 256; ++b) {
      const std::string in{char(a), char(b), '\''};
      select += (b ? "," : "") + std::string("hex(") + db::Quoted(in) + ")";
      expected += (b ? "," : "") + HexOf(in);
    }
    ASSERT_EQ(testdb::Value(select + ")"), expected) << "lead byte " << a;
  }
}

}  // namespace
