// Reading and walking the results of the host's multi-row query on a real server: the cursor
// the host shares, typed reads, NULLs, and the handle of a failed query.
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>

#include "db/result_set.h"
#include "host/host_api.h"
#include "support/db_fixture.h"

namespace {

// Owns one result of the host's query service for the length of a test.
class Results {
 public:
  explicit Results(const std::string& sql) : handle_(host::MultiQuery(testdb::Routines(), testdb::Connection(), sql)) {}
  ~Results() { db::Release(handle_); }
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;
  ResultsHandle get() const { return handle_; }

 private:
  ResultsHandle handle_;
};

// The 员工编号 of the current row, or "-" when there is none.
std::string Current(ResultsHandle results) {
  std::string text;
  return db::ReadField(results, "员工编号", text) ? text : "-";
}

class ResultSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    testdb::Exec("insert into personnel_file (`员工编号`,`姓名`) values ('a','张三'),('b','李四'),('c','王五')");
  }
};

TEST_F(ResultSetTest, CursorMovesAndReadsLeaveItInPlace) {
  Results r("select `员工编号`,`姓名` from personnel_file order by `员工编号`");
  ASSERT_TRUE(r.get());
  EXPECT_EQ(db::RowCount(r.get()), 3);
  EXPECT_EQ(Current(r.get()), "a");
  EXPECT_EQ(Current(r.get()), "a") << "a read must not move the cursor";

  struct Step {
    const char* move;
    void (*run)(ResultsHandle);
    const char* current;
    // clang-format off
  } const steps[] = {
      {"next", db::NextRow, "b"},
      {"next", db::NextRow, "c"},
      {"next past the last", db::NextRow, "-"},
      {"next past the end", db::NextRow, "-"},
      {"first", db::FirstRow, "a"},
      {"last", db::LastRow, "c"},
      {"seek 1", [](ResultsHandle h) { db::SeekRow(h, 1); }, "b"},
      {"seek 0", [](ResultsHandle h) { db::SeekRow(h, 0); }, "a"},
      {"seek count-1", [](ResultsHandle h) { db::SeekRow(h, 2); }, "c"},
      {"seek count", [](ResultsHandle h) { db::SeekRow(h, 3); }, "-"},
      {"seek -1", [](ResultsHandle h) { db::SeekRow(h, -1); }, "-"},
      {"seek far", [](ResultsHandle h) { db::SeekRow(h, 1LL << 40); }, "-"},
      {"first again", db::FirstRow, "a"},
  };
  // clang-format on
  for (const Step& step : steps) {
    step.run(r.get());
    EXPECT_EQ(Current(r.get()), step.current) << step.move;
  }
}

// The host sees the same cursor: the row the module reads is the one the host would fetch next.
TEST_F(ResultSetTest, CursorIsTheClientLibrarysOwn) {
  Results r("select `员工编号` from personnel_file order by `员工编号`");
  db::NextRow(r.get());
  ASSERT_EQ(Current(r.get()), "b");
  MYSQL_ROW row = mysql_fetch_row(reinterpret_cast<MYSQL_RES*>(r.get().raw()));
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row[0], "b");
  EXPECT_EQ(Current(r.get()), "c");
}

TEST_F(ResultSetTest, ColumnsAreFoundByName) {
  Results r("select `姓名`, `员工编号`, 'x' as `别名` from personnel_file where `员工编号`='b'");
  std::string name, number, alias, missing = "kept";
  EXPECT_TRUE(db::ReadField(r.get(), "姓名", name));
  EXPECT_TRUE(db::ReadField(r.get(), "员工编号", number));
  EXPECT_TRUE(db::ReadField(r.get(), "别名", alias));
  EXPECT_EQ(name, "李四");
  EXPECT_EQ(number, "b");
  EXPECT_EQ(alias, "x");
  EXPECT_FALSE(db::ReadField(r.get(), "没有", missing));
  EXPECT_FALSE(db::ReadField(r.get(), "", missing));
  EXPECT_FALSE(db::ReadField(r.get(), nullptr, missing));
  EXPECT_EQ(missing, "kept") << "a failed read leaves the destination alone";
}

// Integers are the leading number of the text, wrapped to 32 bits; NULL reads as 0 / "".
TEST_F(ResultSetTest, TypedReads) {
  struct Case {
    const char* expression;
    std::int32_t number;
    const char* text;
    // clang-format off
  } const cases[] = {
      {"42", 42, "42"},
      {"-5", -5, "-5"},
      {"'12.9'", 12, "12.9"},
      {"'-3.7'", -3, "-3.7"},
      {"' 7'", 7, " 7"},
      {"'abc'", 0, "abc"},
      {"''", 0, ""},
      {"2147483647", 2147483647, "2147483647"},
      {"-2147483648", -2147483647 - 1, "-2147483648"},
      {"2147483648", -2147483647 - 1, "2147483648"},
      {"4294967297", 1, "4294967297"},
      {"NULL", 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    Results r(std::string("select ") + c.expression + " as `v`");
    std::int32_t number = 99;
    std::string text = "stale";
    EXPECT_TRUE(db::ReadField(r.get(), "v", number)) << c.expression;
    EXPECT_TRUE(db::ReadField(r.get(), "v", text)) << c.expression;
    EXPECT_EQ(number, c.number) << c.expression;
    EXPECT_EQ(text, c.text) << c.expression;
  }
}

TEST_F(ResultSetTest, RawBytesKeepEveryByte) {
  Results r("select x'00FF5C2700D55C00' as `b`, '' as `e`");
  std::string bytes, empty = "stale";
  ASSERT_TRUE(db::ReadField(r.get(), "b", bytes));
  EXPECT_EQ(bytes, std::string("\x00\xFF\x5C\x27\x00\xD5\x5C\x00", 8));
  ASSERT_TRUE(db::ReadField(r.get(), "e", empty));
  EXPECT_EQ(empty, "");
}

TEST_F(ResultSetTest, EmptyResultHasNoCurrentRow) {
  Results r("select `员工编号` from personnel_file where `员工编号`='nobody'");
  ASSERT_TRUE(r.get());
  EXPECT_EQ(db::RowCount(r.get()), 0);
  EXPECT_EQ(Current(r.get()), "-");
  for (void (*move)(ResultsHandle) : {db::FirstRow, db::LastRow, db::NextRow}) {
    move(r.get());
    EXPECT_EQ(Current(r.get()), "-");
  }
  db::SeekRow(r.get(), 0);
  EXPECT_EQ(Current(r.get()), "-");
}

TEST_F(ResultSetTest, HandleOfAFailedQueryHoldsNothing) {
  Results r("select `no_such_column` from personnel_file");
  ASSERT_FALSE(r.get());
  std::int32_t number = 7;
  std::string text = "kept";
  EXPECT_EQ(db::RowCount(ResultsHandle()), 0);
  EXPECT_FALSE(db::ReadField(ResultsHandle(), "员工编号", number));
  EXPECT_FALSE(db::ReadField(ResultsHandle(), "员工编号", text));
  db::NextRow(ResultsHandle());
  db::FirstRow(ResultsHandle());
  db::LastRow(ResultsHandle());
  db::SeekRow(ResultsHandle(), 1);
  db::Release(ResultsHandle());
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "kept");
}

}  // namespace
