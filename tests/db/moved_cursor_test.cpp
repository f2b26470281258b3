// A host whose 外部接口_多项查询 fetches the first row before handing the result over: the module
// puts the cursor back, so no recipient, unread reminder or acknowledgement is lost, and says so in
// the host's trail. Texts in this file are GBK like everything the module sees.
#include <gtest/gtest.h>
#include <mysql.h>

#include <optional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "db/result_set.h"
#include "headless_ui.h"
#include "host/host_api.h"
#include "hostsim_control.h"
#include "support/db_fixture.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

const char kMovedReport[] = "外部接口_错误报告\t001_012提醒_2009_002\t";

// The stand-in host turned into one that peeks at the first row, for one test.
class Prefetching {
 public:
  Prefetching() { hostsim_set("prefetch_row", "1"); }
  ~Prefetching() { hostsim_set("prefetch_row", ""); }
  Prefetching(const Prefetching&) = delete;
  Prefetching& operator=(const Prefetching&) = delete;
};

// The employees the moved-cursor reports named, in order.
std::vector<std::string> MovedReports() {
  std::vector<std::string> who;
  for (const std::string& line : testdb::Journal())
    if (line.rfind(kMovedReport, 0) == 0) {
      const std::string rest = line.substr(sizeof kMovedReport - 1);
      who.push_back(rest.substr(0, rest.find('\t')));
    }
  return who;
}

class MovedCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    headless::Reset();
    fresh_.emplace();
    testdb::Exec("insert into gxsz (`员工编号`,`短消息方式`) values ('1001','1'),('1002','1'),('1003','1')");
    testdb::Exec(
        "insert into personnel_file (`员工编号`,`姓名`) values "
        "('1000','甲'),('1001','乙'),('1002','丙'),('1003','丁')");
    hostsim_set("config.进销存是否提醒", "1");
  }
  void TearDown() override { fresh_.reset(); }

  ModuleState& state() { return fresh_->get(); }
  static std::int32_t Post(const char* to) {
    return ExportNotify(testdb::HostConnection(), "1000", to, "主题", "内容", "006", "M1", 7);
  }

  std::optional<testdb::FreshState> fresh_;
};

// Whatever the cursor's place, the walk starts on the first row; a result left alone is not reported.
TEST_F(MovedCursorTest, AResultIsRewoundFromWhereverTheHostLeftIt) {
  struct Case {
    const char* what;
    const char* sql;
    int fetched;  // rows the host fetched before handing the result over
    bool moved;
  };
  const char* three = "select `员工编号` from gxsz order by 1";
  const Case cases[] = {
      {"untouched", three, 0, false},
      {"one row fetched", three, 1, true},
      {"every row fetched", three, 3, true},
      {"past the end", three, 4, true},
      {"an empty result", "select `员工编号` from gxsz where 0", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MYSQL* mysql = reinterpret_cast<MYSQL*>(testdb::HostConnection());
    ASSERT_EQ(mysql_query(mysql, c.sql), 0) << mysql_error(mysql);
    MYSQL_RES* res = mysql_store_result(mysql);
    ASSERT_NE(res, nullptr);
    for (int i = 0; i < c.fetched; ++i) mysql_fetch_row(res);
    const db::ResultsOwner results{ResultsHandle(reinterpret_cast<Handle>(res))};
    EXPECT_EQ(db::RewindIfMoved(results.get()), c.moved);
    EXPECT_FALSE(db::RewindIfMoved(results.get())) << "the first call put it back";
    std::string first;
    EXPECT_EQ(db::ReadField(results.get(), "员工编号", first), c.moved || c.fetched == 0);
    if (!first.empty()) {
      EXPECT_EQ(first, "1001");
    }
  }
}

TEST_F(MovedCursorTest, PostsReachEveryRecipientAndTheTrailSaysWhy) {
  const Prefetching host;
  EXPECT_EQ(Post("*"), 3);
  EXPECT_EQ(Post("1003,1001,1002"), 3);
  EXPECT_EQ(testdb::Rows("select `收件人` from dxx_ts order by `id`"),
            (std::vector<std::vector<std::string>>{{",1001,1002,1003,"}, {",1003,1001,1002,"}}));
  const std::vector<std::string> reports = MovedReports();
  ASSERT_FALSE(reports.empty());
  for (const std::string& who : reports) EXPECT_EQ(who, "1000") << "the sender's post";
}

TEST_F(MovedCursorTest, TheWindowCountsAndAcknowledgesEveryUnreadRow) {
  for (int i = 0; i < 3; ++i) testdb::Exec(testrows::InsertReminder(testrows::To(",1003,")));
  const Prefetching host;
  const WindowHandle window(ExportRemind(testdb::HostConnection(), "1003"));
  ASSERT_TRUE(window);
  EXPECT_EQ(state().totalRows, 3);
  EXPECT_EQ(state().currentId, std::stoi(testdb::Ids().front()));
  ASSERT_TRUE(headless::SetChecked(window, window::kAllCheck, true));
  ASSERT_TRUE(headless::Click(window, window::kAckButton));
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0") << "全知道了 took every row";
  const std::vector<std::string> reports = MovedReports();
  ASSERT_FALSE(reports.empty());
  for (const std::string& who : reports) EXPECT_EQ(who, "1003");
}

}  // namespace
