// Writing a byte string into a column on the host's gbk connection: every byte value must be
// stored unchanged, whatever gbk would make of it, and a refused statement must answer false.
#include <gtest/gtest.h>

#include <string>

#include "db/result_set.h"
#include "host/host_api.h"
#include "support/db_fixture.h"
#include "support/hex.h"

namespace {

// Each test starts on two fresh dxx_ts rows and writes through db::WriteBytesField, into the
// second row unless it names another condition. The result is read back with separate queries for
// length and hex, not through the code under test. The first row starts without content and must
// stay NULL, which exposes a write that ignores its condition.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // The falling half brings the total to 512 bytes and adds pairs the rising half lacks, such as
  // 82 81.
  for (int i = 255; i >= 0; --i) bytes.push_back(static_cast<char>(i));  // every lead before every trail
  return bytes;
}

std::string Megabyte() {
  std::string bytes(1 << 20, '\0');
  unsigned state = 12345;
  for (char& b : bytes) {
    // The fixed seed gives the same bytes on each run. The first state is 3554416254, whose bits
    // 16 to 23 are DC; the lowest bits are passed over because they repeat quickly.
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

class WriteBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    testdb::Exec("insert into dxx_ts (`发送人`) values ('one'),('two')");
    const std::vector<std::string> ids = testdb::Ids();
    // A failure here also keeps the test body from running; ids[1] below needs the second row.
    ASSERT_EQ(ids.size(), 2u);
    first = "`id`=" + ids[0];
    second = "`id`=" + ids[1];
  }
  bool Write(const std::string& bytes) { return Write(bytes, second); }
  bool Write(const std::string& bytes, const std::string& condition) {
    return db::WriteBytesField(testdb::Connection(), "dxx_ts", "内容", condition, bytes);
  }
  std::string first, second;  // the two rows' conditions
};

TEST_F(WriteBytesTest, StoresEveryByteUnchanged) {
  using std::string;
  struct Case {
    const char* what;
    // Literals with NULs need an explicit length: without it the first case would end after A.
    string bytes;
    // clang-format off
  } const cases[] = {
      {"NUL bytes inside", string("A\0B\0\0C", 6)},
      {"a single NUL", string(1, '\0')},
      {"quote, backslash, D5 5C, lone lead bytes", string("'\\\xD5\x5C\x81'\xFE\\\"\x1A\r\n", 13)},
      {"all 256 byte values", AllByteValues()},
      {"one megabyte", Megabyte()},
  };
  // clang-format on
  for (const Case& c : cases) {
    ASSERT_TRUE(Write(c.bytes)) << c.what << ": " << host::MysqlError(testdb::Routines(), testdb::Connection());
    EXPECT_EQ(testdb::Value("select LENGTH(`内容`) from dxx_ts where " + second), std::to_string(c.bytes.size()))
        << c.what;
    EXPECT_EQ(testdb::Hex("select `内容` from dxx_ts where " + second), HexOf(c.bytes)) << c.what;
  }
  EXPECT_EQ(testdb::Value("select `内容` is null from dxx_ts where " + first), "1") << "only the matching row";
}

TEST_F(WriteBytesTest, EmptyBytesStoreTheEmptyValue) {
  ASSERT_TRUE(Write(""));
  // LENGTH of NULL is NULL, so 0 tells an empty value from none.
  EXPECT_EQ(testdb::Value("select LENGTH(`内容`) from dxx_ts where " + second), "0");
}

// A statement that ran answers true even when no row matched.
TEST_F(WriteBytesTest, NoMatchingRowStillRan) {
  EXPECT_TRUE(Write("x", "`id`=-1"));
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where `内容` is not null"), "0");
}

TEST_F(WriteBytesTest, RefusedStatementAnswersFalseWithTheServersReason) {
  EXPECT_FALSE(db::WriteBytesField(testdb::Connection(), "dxx_ts", "没有这列", second, "x"));
  EXPECT_NE(host::MysqlError(testdb::Routines(), testdb::Connection()).find("没有这列"), std::string::npos);
  // The column exists this time, so the refusal comes only when the row is updated.
  testdb::Exec(
      "create trigger refuse before update on dxx_ts for each row "
      "signal sqlstate '45000' set message_text='refused'");
  EXPECT_FALSE(Write("x"));
  EXPECT_EQ(host::MysqlError(testdb::Routines(), testdb::Connection()), "refused");
  EXPECT_FALSE(db::WriteBytesField(ConnectionHandle(), "dxx_ts", "内容", second, "x"));
}

}  // namespace
