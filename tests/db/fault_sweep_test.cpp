// Each statement a job sends through the host's query and statement routines (执行语句, 单项查询,
// 多项查询) fails in turn (the stand-in host's fail_at makes the server answer an error): posting,
// opening the window, "知道了", "全知道了" and the content click. Then the host's transaction
// statements fail (fail_match): START TRANSACTION or COMMIT alone, and ROLLBACK together with each
// failing statement, since only a failure makes the module roll back. After each fault the rows are
// either as they were before the job or exactly as a run without faults left them, never in between.
// A job's statements are counted from its own fault-free run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/reminder_rows.h"
#include "window/layout.h"
#include "window/reminder_window.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Snapshot() {
  return testdb::Rows(
      "select `id`,`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,hex(`内容`) "
      "from dxx_ts order by `id`");
}

// The statements fail_at counts: those of the host's three statement routines.
int CountedStatements() {
  int count = 0;
  for (const std::string& line : testdb::Journal()) {
    const std::string routine = line.substr(0, line.find('\t'));
    count += routine == "外部接口_单项查询" || routine == "外部接口_执行语句" || routine == "外部接口_多项查询";
  }
  return count;
}

void AddReminder(const std::string& recipients, const std::string& acknowledged, const std::string& type) {
  testrows::Reminder row = testrows::To(recipients, acknowledged);
  row.type = type;
  row.target = "1";
  testdb::Exec(testrows::InsertReminder(row));
}

struct Job {
  const char* name;
  std::function<void()> seed;  // the rows before
  std::function<void()> prepare;  // fault-free steps before the job, e.g. opening the window
  std::function<void()> act;  // the job whose statements fail in turn
  bool writes;  // a fault-free run changes the rows
};

class FaultSweepTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hostsim_set("fail_at", "");
    hostsim_set("fail_match", "");
    fresh_.reset();
  }

  // A fresh database, window system and journal, the server clock fixed so posts compare.
  static void Fresh(const Job& job) {
    fresh_.reset();  // the last job's window and records, before Reset replaces their connection
    testdb::Reset();
    headless::Reset();
    fresh_.emplace();
    testdb::HostExec("SET timestamp=1700000000");
    testdb::Exec("insert into personnel_file values ('s','发送者'),('a','甲')");
    testdb::Exec("insert into gxsz values ('a','1')");
    job.seed();
    job.prepare();
    hostsim_journal_clear();
  }

  // The job run afresh with statement failAt (0: none) and every statement containing failMatch
  // ("": none) failing.
  static void ExpectWholeOrUntouched(const Job& job, const Rows& before, const Rows& after, int failAt,
                                     const std::string& failMatch) {
    SCOPED_TRACE("statement " + std::to_string(failAt) + " fails, and each \"" + failMatch + "\"");
    Fresh(job);
    hostsim_set("fail_at", failAt ? std::to_string(failAt).c_str() : "");
    hostsim_set("fail_match", failMatch.c_str());
    job.act();
    hostsim_set("fail_at", "");
    hostsim_set("fail_match", "");
    const Rows rows = Snapshot();
    EXPECT_TRUE(rows == before || rows == after) << testing::PrintToString(rows);
  }

  static inline std::optional<testdb::FreshState> fresh_;  // what the exports act on
};

WindowHandle OpenFor(const char* employee) { return WindowHandle(ExportRemind(testdb::HostConnection(), employee)); }

TEST_F(FaultSweepTest, EveryStatementFailingInTurnLeavesTheRowsWholeOrUntouched) {
  static WindowHandle window;
  const auto open = [] { window = OpenFor("a"); };
  const auto openAll = [] {
    window = OpenFor("a");
    headless::SetChecked(window, window::kAllCheck, true);
  };
  // clang-format off
  const Job jobs[] = {
      {"post", [] {}, [] {},
       [] {
         posting::PostReminder(testdb::Routines(), testdb::Connection(), "s", "a", "主题", "内容", "006", "M1", 7);
       },
       true},
      {"open", [] { AddReminder(",a,b,", "", "006"); }, [] {}, open, false},
      {"知道了", [] { AddReminder(",a,b,", "", "006"); }, open, [] { headless::Click(window, window::kAckButton); },
       true},
      {"全知道了",
       [] {
         AddReminder(",a,", "", "006");
         AddReminder(",a,b,", "", "006");
         AddReminder(",a,b,", ",b,", "006");
       },
       openAll, [] { headless::Click(window, window::kAckButton); }, true},
      {"content click",
       [] {
         testdb::Exec("insert into zg_rc values (1,'2007-01-16')");
         AddReminder(",a,b,", "", "008");
       },
       open, [] { headless::PressContent(window, 5, 5); }, true},
  };
  // clang-format on
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    Fresh(job);
    const Rows before = Snapshot();
    job.act();
    const Rows after = Snapshot();
    const int statements = CountedStatements();
    ASSERT_GT(statements, 0);
    EXPECT_EQ(after != before, job.writes);
    for (int n = 1; n <= statements; ++n) ExpectWholeOrUntouched(job, before, after, n, "");
    for (const char* statement : {"START TRANSACTION", "COMMIT"})
      ExpectWholeOrUntouched(job, before, after, 0, statement);
    for (int n = 1; n <= statements; ++n) ExpectWholeOrUntouched(job, before, after, n, "ROLLBACK");
  }
}

}  // namespace
