// Posting where the host or the server falls short of what a post needs: a host without one of
// the query routines, a kept list longer than 收件人 and values longer than their columns in a
// non-strict sql_mode, and a collation twin among many items. Each against what the per-item rule
// would answer, and with nothing left behind that a recipient could see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/escape.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"

namespace {

using posting::kFailed;
using posting::kNobody;
using posting::kPosted;

// The routine each journal line called, and how many statements reached the server.
std::vector<std::string> Routines() {
  std::vector<std::string> routines;
  for (const std::string& line : testdb::Journal()) routines.push_back(line.substr(0, line.find('\t')));
  return routines;
}

std::vector<std::string> Messages() {
  std::vector<std::string> messages;
  for (const std::string& line : testdb::Journal())
    if (line.rfind("外部接口_信息框\t", 0) == 0) messages.push_back(line);
  return messages;
}

bool Sent(const char* text) {
  for (const std::string& line : testdb::Journal())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class PostingLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { testdb::Reset(); }
  void TearDown() override { testdb::Exec("alter table dxx_ts modify `收件人` mediumtext, modify `内容` longblob"); }

  static std::int32_t Post(const host::Host& host, const std::string& recipients, const std::string& menu = "M1",
                           const std::string& content = "x") {
    hostsim_journal_clear();
    return posting::PostReminder(host, ConnectionHandle(testdb::HostConnection()), "s", recipients, "", content, "006",
                                 menu, 7);
  }
  static std::string Count() { return testdb::Value("select count(*) from dxx_ts"); }
};

// Without the multi-row query the per-item query decides every item, as it always did; without the
// single-value query the new row could not be found, so nothing is sent at all and the post fails
// without a message (the per-item rule would have found nobody and answered 2).
TEST_F(PostingLimitsTest, EachMissingQueryRoutine) {
  struct Case {
    const char* name;
    bool multi, single;
    std::int32_t answer;
    const char* recipients;  // stored
    // clang-format off
  } const cases[] = {
      {"both", true, true, kPosted, ",a,a,c,"},
      {"no 多项查询", false, true, kPosted, ",a,a,c,"},
      {"no 单项查询", true, false, kFailed, nullptr},
      {"neither", false, false, kFailed, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testdb::Reset();
    testdb::Exec("insert into gxsz values ('a','1'),('b','0'),('c','1')");
    host::Host host = testdb::Routines();
    if (!c.multi) host.r.multiQuery = nullptr;
    if (!c.single) host.r.singleQuery = nullptr;
    EXPECT_EQ(Post(host, "a,b,a,c,d"), c.answer);
    EXPECT_EQ(Count(), c.recipients ? "1" : "0");
    if (c.recipients) {
      EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), c.recipients);
    }
    if (!c.single) {
      EXPECT_EQ(hostsim_statement_count(), 0);
    }
    if (!c.multi) {
      for (const std::string& routine : Routines()) EXPECT_NE(routine, "外部接口_多项查询");
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
  }
}

// The hazard first: in a non-strict sql_mode the server cuts a list silently, and the cut number
// can name somebody else. The post measures the column and refuses before the insert.
TEST_F(PostingLimitsTest, AKeptListLongerThanItsColumnIsRefusedBeforeTheInsert) {
  testdb::Exec("alter table dxx_ts modify `收件人` varchar(13)");
  testdb::HostExec("SET SESSION sql_mode=''");
  testdb::HostExec("insert into dxx_ts (`收件人`,`删除人员`) values (',1001,1002,10031,','')");
  EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), ",1001,1002,10");
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where LOCATE(',10,', CONCAT(',', `收件人`, ','))"), "1")
      << "employee 10 would see it";
  testdb::Exec("delete from dxx_ts");

  testdb::Exec("insert into gxsz values ('1001','1'),('1002','1'),('10031','1')");
  EXPECT_EQ(Post(testdb::Routines(), "1001,1002,10031"), kFailed);
  EXPECT_EQ(Count(), "0");
  EXPECT_FALSE(Sent("insert into dxx_ts"));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\t001_012_00007\t"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("13"), std::string::npos) << messages[0];

  EXPECT_EQ(Post(testdb::Routines(), "1001,1002"), kPosted) << "a list that fits";
  EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), ",1001,1002,");
}

// A value the server cuts in a non-strict sql_mode: the row does not hold what was inserted, so it
// is removed and the post fails with the reason; no unread row is left behind.
TEST_F(PostingLimitsTest, AValueTheServerCutsLeavesNoRow) {
  testdb::Exec("alter table dxx_ts modify `内容` blob");
  struct Case {
    const char* name;
    std::string menu, content;
    // clang-format off
  } const cases[] = {
      {"menu number of 70 characters", std::string(70, 'm'), "x"},
      {"content longer than a BLOB", "M1", std::string(70000, 'c')},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testdb::Reset();
    testdb::HostExec("SET SESSION sql_mode=''");
    testdb::Exec("insert into gxsz values ('a','1')");
    testdb::Exec("insert into dxx_ts (`发送人`,`收件人`,`删除人员`) values ('other',',a,','')");  // not the post's
    EXPECT_EQ(Post(testdb::Routines(), "a", c.menu, c.content), kFailed);
    EXPECT_EQ(testdb::Value("select group_concat(`发送人`) from dxx_ts"), "other");
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\t001_012_00035\t"), std::string::npos) << messages[0];
  }
}

// The review's case: 40 items with rows, 40 without and one without a row of its own that is a
// case twin of one: the twin is found by halving the 41, and only it is asked on its own.
TEST_F(PostingLimitsTest, ATwinAmongEightyOneItemsCostsAHandfulOfStatements) {
  testdb::Exec("alter table gxsz drop primary key");
  std::string list;
  for (int i = 1; i <= 40; ++i) {
    testdb::Exec("insert into gxsz values ('r" + std::to_string(i) + "','" + (i % 2 ? "1" : "0") + "')");
    list += "r" + std::to_string(i) + ",u" + std::to_string(i) + ",";
  }
  testdb::Exec("insert into gxsz values ('T1','1')");
  list += "t1";
  const std::int32_t answer = Post(testdb::Routines(), list);
  testdb::Exec("truncate table gxsz");
  testdb::Exec("alter table gxsz add primary key (`员工编号`)");
  EXPECT_EQ(answer, kPosted);
  std::string expected;
  for (int i = 1; i <= 40; i += 2) expected += ",r" + std::to_string(i);
  EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), expected + ",t1,");
  int filter = 0, single = 0;
  for (const std::string& line : testdb::Journal()) {
    if (line.find("from gxsz") == std::string::npos) continue;
    ++filter;
    if (line.rfind("外部接口_单项查询\t", 0) == 0) {
      ++single;
      EXPECT_NE(line.find("='t1'"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(single, 1);
  EXPECT_LE(filter, 10) << "the rows, the halving of the 41 and t1 on its own";
}

}  // namespace
