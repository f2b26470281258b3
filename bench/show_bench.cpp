// How long 外部接口_提醒 takes, up to the shown window, for an employee with 3 unread reminders in
// a reminder table of 100,000 rows: the one full scan of the table is what the time is made of.
// Each figure has its floor beside it: the statements it sends, run by the database alone. Then a
// reminder of 1 KB, 64 KB and 1 MB content without a line break, each against its floor, one of 1 KB.
// Then the long backlogs (support/backlog_cases.cpp), whose pages must match what the load of all
// columns showed.
// Native build: the real DLL's code path with the headless ui, the stand-in host, a real MariaDB.
#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "db/escape.h"
#include "db/schema.h"
#include "db/statement.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "support/backlog_cases.h"
#include "support/db_fixture.h"
#include "window/layout.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 30;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// 100,000 rows for 1,000 other employees, two recipients each, some acknowledged; the benched
// employee is a recipient of three of them, spread over the table.
void Fill() {
  testdb::Exec(
      "INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
      "SELECT CONCAT('s', seq % 300), CONCAT(',e', seq % 1000, ',e', (seq + 7) % 1000, ','), '006', "
      "'2024-05-06 07:08:09', seq, 'M1', IF(seq % 3 = 0, CONCAT(',e', seq % 1000, ','), ''), "
      "REPEAT('x', 200) FROM seq_1_to_" +
      std::to_string(kRows));
  for (int id : {10, kRows / 2, kRows - 10})
    testdb::Exec("UPDATE dxx_ts SET `收件人`=CONCAT(`收件人`, 'bench,') WHERE `id`=" + std::to_string(id));
  testdb::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s10', 'name')");
}

void Summary(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
  std::printf(u8"%-28s runs %zu  min %.2f ms  median %.2f ms  mean %.2f ms  max %.2f ms\n", what, ms.size(), ms.front(),
              ms[ms.size() / 2], mean, ms.back());
}

// The statements sent directly, all rows fetched, kRuns times.
std::vector<double> StatementsAlone(std::initializer_list<std::string> statements) {
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    for (const std::string& sql : statements) testdb::Rows(sql);
    ms.push_back(Ms(Clock::now() - start));
  }
  return ms;
}

// 外部接口_提醒 to the shown window for one unread reminder of bytes content (no line break),
// taking turns with its floor, the same window with 1 KB, so that both see the same machine.
void OneContentLength(ModuleState& state, int bytes) {
  testdb::Reset();
  headless::Reset();
  for (const auto& [employee, length] : {std::pair<const char*, int>{"floor", 1024}, {"long", bytes}})
    testdb::Exec(
        std::string("INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
                    "VALUES ('s10',',") +
        employee + ",','006','2024-05-06 07:08:09','1','M1','',REPEAT('汉'," + std::to_string(length / 2) + "))");
  std::vector<double> floor, long_;
  for (int run = 0; run < kRuns; ++run) {
    for (const auto& [employee, times] :
         {std::pair<const char*, std::vector<double>*>{"floor", &floor}, {"long", &long_}}) {
      const auto start = Clock::now();
      ExportRemind(testdb::HostConnection(), employee);
      times->push_back(Ms(Clock::now() - start));
      window::Destroy(state);
    }
  }
  const std::string label = u8"content " + std::to_string(bytes / 1024) + " KB";
  Summary(label.c_str(), long_);
  Summary(u8"  floor: content 1 KB", floor);
}

// The lengths the content box is held to, from a short notice to the longest one.
void LongContent(ModuleState& state) {
  for (int bytes : {1024, 65536, 1048576}) OneContentLength(state, bytes);
}

}  // namespace

int main() {
  testdb::FreshState fresh;
  ModuleState& state = fresh.get();
  testdb::Reset();
  headless::Reset();
  Fill();
  std::printf(u8"dxx_ts rows: %s, unread for the employee: 3\n", testdb::Value("SELECT COUNT(*) FROM dxx_ts").c_str());

  std::vector<double> show, page;
  int statements = 0;
  for (int run = 0; run < kRuns; ++run) {
    hostsim_journal_clear();
    const auto start = Clock::now();
    const WindowHandle window(ExportRemind(testdb::HostConnection(), "bench"));
    const auto shown = Clock::now();
    if (!window || state.totalRows != 3) {
      std::printf(u8"the window did not show the 3 reminders\n");
      return 1;
    }
    statements = hostsim_statement_count();
    show.push_back(Ms(shown - start));
    const auto before = Clock::now();
    headless::Click(window, window::kNextButton);
    page.push_back(Ms(Clock::now() - before));
    window::Destroy(state);
  }
  Summary(u8"外部接口_提醒 to shown window", show);
  const std::string page2 = window::UnreadRowQuery(testdb::kGbkSession, "bench", kRows / 2);
  Summary(u8"floor: its id query alone", StatementsAlone({window::UnreadRemindersQuery(testdb::kGbkSession, "bench")}));
  Summary(u8"下条 click", page);
  Summary(u8"floor: its row, name lookup",
          StatementsAlone({page2, db::Fill(window::sql::kSenderName, {db::col::kName, db::col::kEmployeeNo,
                                                                      db::Quoted(testdb::kGbkSession, "s10")})}));
  std::printf(u8"statements per opening: %d\n", statements);
  LongContent(state);
  return BacklogCases(state) == 0 ? 0 : 1;
}
