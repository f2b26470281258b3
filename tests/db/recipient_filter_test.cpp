// The set-based recipient filter against the per-item rule it replaces, on the real server: one
// table of rows and lists that could tell them apart (collation twins, trailing spaces, duplicate
// gxsz rows, missing items, quotes, backslashes, GBK with trail byte 0x5C, duplicates and empty
// items), with and without a primary key on gxsz, whole and split into small statements.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/comma_list.h"
#include "db/escape.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "posting/recipient_filter.h"
#include "support/db_fixture.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // 员工编号, 短消息方式, in insert order

// What the module wrote before: one query per non-empty item, its first row's value.
std::string PerItemRule(const std::string& list) {
  std::string kept;
  for (const std::string& item : db::SplitCommaList(list))
    if (!item.empty() &&
        testdb::Value("select `短消息方式` from gxsz where `员工编号`=" + db::Quoted(testdb::kGbkSession, item)) == "1")
      kept.append(",").append(item);
  return kept;
}

// The statements of the journal: routine, connection, statement[, column].
std::vector<std::string> Statements() {
  std::vector<std::string> statements;
  for (const std::string& line : testdb::Journal()) {
    const std::size_t start = line.find('\t', line.find('\t') + 1) + 1;
    statements.push_back(line.substr(start, line.find('\t', start) - start));
  }
  return statements;
}

class RecipientFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { testdb::Reset(); }
  void TearDown() override { Index(true); }

  // gxsz with or without the hostsim schema's primary key; false when rows forbid the key.
  static bool Index(bool primaryKey) {
    testdb::Exec("truncate table gxsz");
    const bool has = testdb::Value(
                         "select count(*) from information_schema.statistics where table_schema="
                         "database() and table_name='gxsz'") != "0";
    if (has && !primaryKey) testdb::Exec("alter table gxsz drop primary key");
    if (!has && primaryKey) testdb::Exec("alter table gxsz add primary key (`员工编号`)");
    return true;
  }
  static bool Insert(const Rows& rows) {
    for (const auto& row : rows) {
      try {
        testdb::Exec("insert into gxsz values (" + db::Quoted(testdb::kGbkSession, row.first) + "," +
                     db::Quoted(testdb::kGbkSession, row.second) + ")");
      } catch (const testdb::SqlError&) {
        return false;  // a duplicate under the key
      }
    }
    return true;
  }
  static bool Filter(const std::string& list, std::string& kept, std::size_t maxBytes) {
    hostsim_journal_clear();
    return posting::AcceptingRecipients(testdb::Routines(), testdb::Connection(), testdb::kGbkSession, list, kept,
                                        maxBytes);
  }
};

TEST_F(RecipientFilterTest, KeepsWhatThePerItemRuleKeeps) {
  const std::string gbk5C = "\xD5\x5C";  // a double-byte character whose trail byte is a backslash
  struct Case {
    const char* what;
    Rows rows;
    std::string list;
    // clang-format off
  } const cases[] = {
      {"case twin row, exact row off", {{"a1", "0"}, {"A1", "1"}}, ",a1,"},
      {"case twin row, exact row on", {{"a1", "1"}, {"A1", "0"}}, ",a1,A1,"},
      {"item twin without its own row", {{"a1", "1"}}, ",a1,A1,"},
      {"twin item only", {{"A1", "1"}}, ",a1,"},
      {"twin rows, both items", {{"k", "1"}, {"K", "0"}}, ",k,K,k,"},
      {"twin rows, both items, other order", {{"K", "0"}, {"k", "1"}}, ",k,K,"},
      {"trailing spaces", {{"b", "1"}, {"c ", "1"}}, ",b ,b,c,c ,"},
      {"trailing-space twin rows", {{"b ", "0"}, {"b", "1"}}, ",b,"},
      {"duplicate rows disagree", {{"e", "1"}, {"e", "0"}, {"f", "0"}, {"f", "1"}}, ",e,f,"},
      {"duplicate rows agree", {{"g", "1"}, {"g", "1"}, {"h", "0"}}, ",g,h,g,"},
      {"missing items", {{"a", "1"}, {"b", "0"}}, ",x,a,y,b,z,"},
      {"nothing in gxsz", {}, ",a,b,"},
      {"quotes and backslashes", {{"it's", "1"}, {"back\\slash", "1"}, {"q\"d", "0"}, {"\\", "1"}},
       ",it's,back\\slash,q\"d,\\,it''s,"},
      {"GBK", {{gbk5C, "1"}, {"中文", "1"}, {gbk5C + "'", "0"}, {"全角Ａ", "1"}}, "," + gbk5C + ",中文," + gbk5C +
       "',全角ａ,中," + gbk5C + gbk5C + ","},
      {"duplicates and empty items", {{"a", "1"}, {"b", "0"}}, ",,a,,b,a,,a,"},
      {"modes that are not just 1", {{"a", "1 "}, {"b", " 1"}, {"c", "01"}, {"d", ""}, {"e", "1"}}, ",a,b,c,d,e,"},
      {"everything at once",
       {{"a1", "0"}, {"A1", "1"}, {"e", "1"}, {"e", "0"}, {"b ", "1"}, {"it's", "1"}, {gbk5C, "1"}, {"m", "1"}},
       ",a1,e,b,x,it's,," + gbk5C + ",m,M,e,"},
  };
  // clang-format on
  for (const Case& c : cases)
    for (const bool primaryKey : {false, true})
      for (const std::size_t maxBytes : {posting::kMaxStatementBytes, std::size_t{160}, std::size_t{1}}) {
        const std::string label = std::string(c.what) + (primaryKey ? ", primary key" : ", no index") +
                                  ", statements up to " + std::to_string(maxBytes);
        Index(primaryKey);
        if (!Insert(c.rows)) continue;  // rows the key forbids
        std::string kept = "untouched";
        ASSERT_TRUE(Filter(c.list, kept, maxBytes)) << label;
        EXPECT_EQ(kept, PerItemRule(c.list)) << label;
        const std::vector<std::string> sent = Statements();
        for (std::size_t i = 0; i < sent.size(); ++i)
          for (std::size_t j = 0; j < i; ++j) EXPECT_NE(sent[i], sent[j]) << label << ": asked twice";
      }
}

// Sixty numbers, each with one row: every statement within the limit, each number in exactly one.
TEST_F(RecipientFilterTest, SplitsLongListsIntoStatementsWithinTheLimit) {
  std::string list, expected, quoted;
  for (int i = 1; i <= 60; ++i) {
    const std::string n = "n" + std::to_string(i);
    testdb::Exec("insert into gxsz values ('" + n + "','1')");  // rows that agree: no twin check
    list += n + ",";
    expected += "," + n;
    quoted += ",'" + n + "'";
  }
  for (const std::size_t maxBytes : {posting::kMaxStatementBytes, std::size_t{300}, std::size_t{200}}) {
    std::string kept;
    ASSERT_TRUE(Filter(list, kept, maxBytes));
    EXPECT_EQ(kept, expected);
    const std::vector<std::string> sent = Statements();
    EXPECT_EQ(sent.size() > 1, maxBytes < posting::kMaxStatementBytes) << maxBytes;
    std::string numbers;
    for (const std::string& statement : sent) {
      EXPECT_LE(statement.size(), maxBytes);
      const std::size_t in = statement.find("` in (");
      ASSERT_NE(in, std::string::npos) << statement;
      numbers += "," + statement.substr(in + 6, statement.size() - in - 7);
    }
    EXPECT_EQ(numbers, quoted) << maxBytes;
  }
}

// One case twin among fifty numbers whose rows disagree: only the twinned item is asked on its own.
TEST_F(RecipientFilterTest, ATwinCostsOnlyTheItemsItTouches) {
  Index(false);  // the key would refuse the twin
  Rows rows{{"T7", "1"}};
  std::string list;
  for (int i = 1; i <= 50; ++i) {
    rows.push_back({"t" + std::to_string(i), i % 2 ? "0" : "1"});
    list += "t" + std::to_string(i) + ",";
  }
  ASSERT_TRUE(Insert(rows));
  std::string kept;
  ASSERT_TRUE(Filter(list, kept, posting::kMaxStatementBytes));
  EXPECT_EQ(kept, PerItemRule(list));
  const std::vector<std::string> sent = Statements();
  EXPECT_EQ(sent.size(), 3u);  // the run's rows, the twin rows, t7 on its own
  if (sent.size() == 3u) {
    EXPECT_NE(sent[2].find("='t7'"), std::string::npos) << sent[2];
  }
}

// A lookup that fails anywhere fails the post, without a message: the run's query or an item asked
// on its own.
TEST_F(RecipientFilterTest, AFailedLookupFailsThePost) {
  Index(false);
  for (const char* failing : {"` in (", "`员工编号`='a1'"}) {
    testdb::Reset();
    Insert({{"a1", "0"}, {"A1", "1"}, {"b", "1"}});
    hostsim_set("fail_match", failing);
    std::string kept;
    EXPECT_FALSE(Filter(",b,a1,", kept, posting::kMaxStatementBytes)) << failing;
    hostsim_journal_clear();
    EXPECT_EQ(posting::PostReminder(testdb::Routines(), testdb::Connection(), "s", "b,a1", "", "x", "006", "0601", 7),
              posting::kFailed)
        << failing;
    EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");
    for (const std::string& line : testdb::Journal())
      EXPECT_NE(line.rfind("外部接口_信息框", 0), 0u) << "a failed lookup shows nothing: " << line;
  }
}

}  // namespace
