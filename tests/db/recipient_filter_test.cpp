// The set-based recipient filter against the per-item rule it replaces, on the real server: one
// table of rows and lists that could tell them apart (collation twins, case, width and accent
// variants, trailing spaces, blanks, duplicate gxsz rows, missing items, quotes, backslashes, GBK
// with trail byte 0x5C, duplicates and empty items), on gxsz as hosts may have it (keys that do or
// do not rule twins out, a column whose collation makes more things equal), with the rows read per
// list or whole, and split into small statements.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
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

// Whether the filter sent its check for numbers held in two byte forms.
bool TwinCheckSent(const std::vector<std::string>& statements) {
  for (const std::string& statement : statements)
    if (statement.find("count(distinct cast(") != std::string::npos) return true;
  return false;
}

// gxsz as a host may have made it; unique: a unique key on the whole of 员工编号 alone, under
// which no number can have a twin.
struct Table {
  const char* what;
  const char* columns;
  bool unique;
};

#define GBK_NUMBER "`员工编号` VARCHAR(64) NOT NULL, `短消息方式` VARCHAR(16) NOT NULL DEFAULT '0'"
#define UNICODE_NUMBER \
  "`员工编号` VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci NOT NULL, " \
  "`短消息方式` VARCHAR(16) NOT NULL DEFAULT '0'"
// clang-format off
const Table kTables[] = {
    {"no key",                  GBK_NUMBER, false},
    {"primary key",             GBK_NUMBER ", primary key (`员工编号`)", true},
    {"unique key, nullable",    "`员工编号` VARCHAR(64) NULL, `短消息方式` VARCHAR(16) NOT NULL DEFAULT '0', "
                                "unique key (`员工编号`)", true},
    {"unique on both columns",  GBK_NUMBER ", unique key (`员工编号`, `短消息方式`)", false},
    {"primary key on a prefix", GBK_NUMBER ", primary key (`员工编号`(3))", false},
    {"unicode_ci, no key",      UNICODE_NUMBER, false},
    {"unicode_ci, primary key", UNICODE_NUMBER ", primary key (`员工编号`)", true},
};
// clang-format on
const Table& kNoKey = kTables[0];
const Table& kPrimaryKey = kTables[1];

class RecipientFilterTest : public ::testing::Test {
 protected:
  // The installed gxsz is set aside for the tables made here and put back afterwards.
  void SetUp() override {
    testdb::Reset();
    testdb::Exec("rename table gxsz to gxsz_installed");
    Make(kPrimaryKey);
  }
  void TearDown() override {
    testdb::Exec("drop table if exists gxsz");
    testdb::Exec("rename table gxsz_installed to gxsz");
  }

  static void Make(const Table& table) {
    testdb::Exec("drop table if exists gxsz");
    testdb::Exec(std::string("create table gxsz (") + table.columns + ") engine=InnoDB default charset=gbk");
  }
  // False when the table refuses a row (a duplicate under its key, a character its set lacks).
  static bool Insert(const Rows& rows) {
    for (const auto& row : rows) {
      try {
        testdb::Exec("insert into gxsz values (" + db::Quoted(testdb::kGbkSession, row.first) + "," +
                     db::Quoted(testdb::kGbkSession, row.second) + ")");
      } catch (const testdb::SqlError&) {
        return false;
      }
    }
    return true;
  }
  static bool Filter(const std::string& list, std::string& kept,
                     std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                     posting::RowsFrom from = posting::RowsFrom::Items,
                     const db::Session& session = testdb::kGbkSession) {
    hostsim_journal_clear();
    return posting::AcceptingRecipients(testdb::Routines(), testdb::Connection(), session, list, kept, from,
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
      {"width variants", {{"ａ1", "1"}, {"a1", "0"}, {"Ａ2", "0"}}, ",a1,ａ1,A1,Ａ1,a2,ａ2,"},
      {"accent variants", {{"é1", "1"}, {"e1", "0"}, {"ē2", "1"}}, ",e1,é1,E1,e2,è2,"},
      {"blank items against an empty number", {{"", "1"}, {"a", "1"}}, ", ,a,  ,,"},
      {"others' rows disagree, the list's agree", {{"x1", "1"}, {"x2", "1"}, {"y", "0"}, {"X1", "0"}}, ",x1,x2,"},
      {"a twin pair outside the list", {{"m", "1"}, {"M", "0"}, {"n", "1"}, {"o", "0"}}, ",n,o,"},
      {"a trailing-space twin among agreeing items", {{"p", "1"}, {"p ", "0"}, {"q", "1"}}, ",q,p,"},
      {"a number with more rows than the list has items", {{"r", "1"}, {"R", "1"}, {"r ", "0"}, {"s", "0"}}, ",s,r,"},
  };
  // clang-format on
  for (const Table& table : kTables) {
    Make(table);
    for (const Case& c : cases) {
      testdb::Exec("delete from gxsz");
      if (!Insert(c.rows)) continue;  // rows the table refuses
      const std::string expected = PerItemRule(c.list);
      for (const posting::RowsFrom from : {posting::RowsFrom::Items, posting::RowsFrom::WholeTable})
        for (const std::size_t maxBytes : {std::numeric_limits<std::size_t>::max(), std::size_t{160}, std::size_t{1}}) {
          const std::string label = std::string(c.what) + ", " + table.what +
                                    (from == posting::RowsFrom::Items ? ", per list" : ", whole table") +
                                    ", statements up to " + std::to_string(maxBytes);
          std::string kept = "untouched";
          ASSERT_TRUE(Filter(c.list, kept, maxBytes, from)) << label;
          EXPECT_EQ(kept, expected) << label;
          const std::vector<std::string> sent = Statements();
          for (std::size_t i = 0; i < sent.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(sent[i], sent[j]) << label << ": asked twice";
          if (table.unique) {
            EXPECT_FALSE(TwinCheckSent(sent)) << label << ": the key rules twins out";
          }
        }
    }
  }
}

// The twin check is left out exactly where a key proves that it cannot find anything: rows that
// disagree, which would otherwise call for it.
TEST_F(RecipientFilterTest, OnlyAUniqueKeyOnTheWholeNumberSparesTheTwinCheck) {
  for (const Table& table : kTables)
    for (const posting::RowsFrom from : {posting::RowsFrom::Items, posting::RowsFrom::WholeTable}) {
      Make(table);
      ASSERT_TRUE(Insert({{"a", "1"}, {"b", "0"}}));
      std::string kept;
      ASSERT_TRUE(Filter(",a,b,", kept, std::numeric_limits<std::size_t>::max(), from)) << table.what;
      EXPECT_EQ(kept, ",a") << table.what;
      EXPECT_EQ(TwinCheckSent(Statements()), !table.unique) << table.what;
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

// Runs as long as the session's packet limit allows, so that a long list costs one statement:
// every statement within the limit, or within 512 KB when the limit is not known. The list names
// each number twice, which the kept list repeats and the statements do not.
TEST_F(RecipientFilterTest, RunsAreAsLongAsThePacketAllows) {
  std::string values, list, expected;
  for (int i = 1; i <= 70000; ++i) {  // about 630 KB of quoted numbers
    const std::string n = "n" + std::to_string(i);
    values += (i > 1 ? ",('" : "('") + n + "','1')";
    list += n + ",";
    expected += "," + n;
  }
  testdb::Exec("insert into gxsz values " + values);
  list += list;
  expected += expected;
  const db::Session server = db::AskSession(testdb::Connection());
  ASSERT_TRUE(server.asked);
  ASSERT_GT(server.maxPacket, 2u * posting::kMaxStatementBytes);
  db::Session small = server;
  small.maxPacket = 200 * 1024;
  const struct {
    const char* what;
    db::Session session;
    bool one;  // the whole list in one statement
  } sessions[] = {{"the server's limit", server, true}, {"a 200 KB limit", small, false},
                  {"no limit known", db::Session(), false}};
  for (const auto& s : sessions) {
    std::string kept;
    ASSERT_TRUE(Filter(list, kept, std::numeric_limits<std::size_t>::max(), posting::RowsFrom::Items, s.session));
    EXPECT_EQ(kept, expected) << s.what;
    const std::vector<std::string> sent = Statements();
    EXPECT_EQ(sent.size() == 1, s.one) << s.what << ": " << sent.size() << " statements";
    for (const std::string& statement : sent) {
      EXPECT_TRUE(db::FitsInPacket(s.session, statement.size())) << s.what;
      if (!s.session.maxPacket) {
        EXPECT_LE(statement.size(), posting::kMaxStatementBytes) << s.what;
      }
    }
  }
}

// A post to everybody stores what the per-item rule keeps of the staff list, on staff whose numbers
// meet gxsz only as twins, with blanks, without rows of their own, or under rows that disagree.
TEST_F(RecipientFilterTest, EverybodyGetsWhatThePerItemRuleKeepsOfTheStaff) {
  for (const Table& table : {kNoKey, kPrimaryKey}) {
    Make(table);
    testdb::Reset();
    for (const char* number : {"a1", "b", "c ", " ", "d", "e", "é1", "s"})
      testdb::Exec("insert into personnel_file (`员工编号`) values (" + db::Quoted(testdb::kGbkSession, number) + ")");
    const Rows rows = {{"A1", "1"}, {"b ", "1"}, {"c", "0"}, {"", "1"}, {"e", "1"}, {"e1", "1"}, {"s", "1"}, {"z", "0"}};
    Insert(rows);  // under the key, as many as it takes
    hostsim_set("config.进销存是否提醒", "1");
    const std::optional<std::string> staff =
        posting::ListOtherEmployees(testdb::Routines(), testdb::Connection(), "s");
    ASSERT_TRUE(staff);
    const std::string expected = PerItemRule(*staff);
    ASSERT_FALSE(expected.empty()) << table.what;
    EXPECT_EQ(posting::PostReminder(testdb::Routines(), testdb::Connection(), "s", "*", "", "x", "006", "0601", 7),
              posting::kPosted)
        << table.what;
    EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), expected + ",") << table.what;
  }
}

// One case twin among fifty numbers whose rows disagree: only the twinned item is asked on its own.
TEST_F(RecipientFilterTest, ATwinCostsOnlyTheItemsItTouches) {
  Make(kNoKey);  // the key would refuse the twin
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
  EXPECT_EQ(sent.size(), 4u);  // the run's rows, whether gxsz has a unique key, the twin rows, t7 on its own
  if (sent.size() == 4u) {
    EXPECT_NE(sent[3].find("='t7'"), std::string::npos) << sent[3];
  }
}

// A lookup that fails anywhere fails the post, without a message: the run's query or an item asked
// on its own.
TEST_F(RecipientFilterTest, AFailedLookupFailsThePost) {
  Make(kNoKey);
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
