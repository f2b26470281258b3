// The long-backlog cases of show_bench, each figure beside its floor measured in the same run:
// the id query alone, plus one page's row by id (and for a click, the sender's name) sent directly.
#include "support/backlog_cases.h"

#include <malloc.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "support/backlog_reference.h"
#include "support/db_fixture.h"
#include "window/layout.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

double Min(const std::vector<double>& ms) { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }

constexpr long kLong = 65536;

// rows rows in chunks; recipients and content are SQL expressions of seq. Long unread contents
// lead with their seq, so a page shows which row it is.
void Seed(int rows, const std::string& recipients, const std::string& content) {
  constexpr int kChunk = 50000;
  for (int from = 1; from <= rows; from += kChunk) {
    const int to = std::min(rows, from + kChunk - 1);
    testdb::Exec(
        "INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
        "SELECT CONCAT('s', seq % 300), " +
        recipients + ", '006', '2024-05-06 07:08:09', seq, 'M1', '', " + content + " FROM seq_" + std::to_string(from) +
        "_to_" + std::to_string(to));
  }
  testdb::Exec(
      "INSERT IGNORE INTO personnel_file (`员工编号`,`姓名`) SELECT CONCAT('s', seq), CONCAT('name', seq) "
      "FROM seq_0_to_299");
}

std::string LongContent() { return "CONCAT(LPAD(seq, 8, '0'), REPEAT('x', " + std::to_string(kLong - 8) + "))"; }

std::string Text(WindowHandle window, int id) {
  const headless::ControlState* control = headless::Control(window, id);
  return control ? control->text : "<no control>";
}

// The shown page against the reference; prints the first differences.
int Differs(WindowHandle window, const PageTexts& expected) {
  static int printed = 0;
  const std::pair<int, const std::string*> checks[] = {{window::kCountLabel, &expected.counter},
                                                       {window::kSenderLabel, &expected.sender},
                                                       {window::kTimeLabel, &expected.time},
                                                       {window::kContentEdit, &expected.content}};
  for (const auto& [id, text] : checks) {
    if (Text(window, id) == *text) continue;
    if (printed++ < 5)
      std::printf(u8"page differs at id %d: shows \"%.60s\", the load of all columns showed \"%.60s\"\n", expected.id,
                  Text(window, id).c_str(), text->c_str());
    return 1;
  }
  return 0;
}

// The statement sent directly on the host's connection, its rows stored and freed: the database's
// share of what the module does.
void Direct(const std::string& sql) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(testdb::HostConnection());
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) == 0)
    mysql_free_result(mysql_store_result(mysql));
}

// The module's own share of an opening that grows with the backlog: reading the stored ids into
// the window's list, as the opening does, timed apart from the scan that produced them.
double ReadIdsMs(const std::string& employee) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(testdb::HostConnection());
  const std::string sql = window::UnreadRemindersQuery(testdb::kGbkSession, employee);
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return 0;
  const db::ResultsOwner result(ResultsHandle(reinterpret_cast<Handle>(mysql_store_result(mysql))));
  const auto start = Clock::now();
  std::vector<std::int32_t> ids;
  std::int32_t id = 0;
  for (std::int32_t row = 0; row < db::RowCount(result.get()) && db::ReadField(result.get(), db::col::kId, id); ++row) {
    ids.push_back(id);
    db::NextRow(result.get());
  }
  return Ms(Clock::now() - start);
}

// The heap in use, for the memory the open window holds.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// 外部接口_提醒 for employee, runs times, each beside its floor; the first page is compared.
int Openings(ModuleState& state, const std::string& employee, int runs, const char* label) {
  int differences = 0;
  std::vector<double> open, floor;
  std::size_t held = 0;
  std::int32_t unread = 0;
  PageTexts first;
  {
    BacklogReference reference(testdb::DatabaseName(), employee, true);
    reference.Next(first);
    unread = reference.total();
  }
  const auto opening = [&] {
    const std::size_t before = HeapInUse();
    hostsim_journal_clear();
    const auto start = Clock::now();
    const WindowHandle window(ExportRemind(testdb::HostConnection(), employee.c_str()));
    open.push_back(Ms(Clock::now() - start));
    held = std::max(held, HeapInUse() - std::min(HeapInUse(), before));
    differences += window ? Differs(window, first) : 1;
    window::Destroy(state);
  };
  const auto queries = [&] {
    const auto start = Clock::now();
    Direct(window::UnreadRemindersQuery(testdb::kGbkSession, employee));
    Direct(window::UnreadRowQuery(testdb::kGbkSession, employee, first.id));
    floor.push_back(Ms(Clock::now() - start));
  };
  // Each goes first every other run, so that neither inherits a cache the other warmed.
  for (int run = 0; run < runs; ++run) {
    if (run % 2) queries();
    opening();
    if (run % 2 == 0) queries();
  }
  std::printf(
      u8"%-44s median %8.2f ms   floor %8.2f ms   over floor %+8.2f ms (goal <= +40); fastest %.2f, floor %.2f\n",
      label, Median(open), Median(floor), Median(open) - Median(floor), Min(open), Min(floor));
  std::printf(u8"%-44s memory held %zu bytes (goal <= 1 MB + 16 x %d = %ld); reading the ids %.2f ms\n", "", held,
              unread, 1048576L + 16L * unread, ReadIdsMs(employee));
  return differences;
}

// 下条 through every page, each compared; then 尾条, 上条 and 首条. A click's floor is its row by id
// and the sender's name sent directly, on every 50th click.
int Paging(ModuleState& state, const std::string& employee) {
  BacklogReference reference(testdb::DatabaseName(), employee);
  std::vector<PageTexts> pages(1);
  reference.Next(pages[0]);
  const WindowHandle window(ExportRemind(testdb::HostConnection(), employee.c_str()));
  if (!window) return std::printf(u8"the window did not open for %s\n", employee.c_str()), 1;
  int differences = Differs(window, pages[0]);
  std::vector<double> clicks, floor;
  int statements = 0;
  PageTexts page, previous = pages[0];
  for (int row = 2; reference.Next(page); ++row) {
    hostsim_journal_clear();
    const auto start = Clock::now();
    headless::Click(window, window::kNextButton);
    clicks.push_back(Ms(Clock::now() - start));
    statements = std::max(statements, hostsim_statement_count());
    differences += Differs(window, page);
    if (row % 50 == 0) {
      const auto floorStart = Clock::now();
      Direct(window::UnreadRowQuery(testdb::kGbkSession, employee, page.id));
      Direct(db::Fill(window::sql::kSenderName, {db::col::kName, db::col::kEmployeeNo,
                                                 db::Quoted(testdb::kGbkSession, "s" + std::to_string(page.id % 300))}));
      floor.push_back(Ms(Clock::now() - floorStart));
    }
    if (row == reference.total() - 1) previous = page;
  }
  hostsim_journal_clear();
  headless::Click(window, window::kLastButton);
  differences += Differs(window, page);
  headless::Click(window, window::kPrevButton);
  differences += Differs(window, previous);
  headless::Click(window, window::kFirstButton);
  differences += Differs(window, pages[0]);
  window::Destroy(state);
  std::printf(
      u8"%-44s median %8.2f ms   floor %8.2f ms   over floor %+8.2f ms, at most %d statements a click "
      "(its row by id, the sender's name)\n",
      (u8"下条 through " + std::to_string(reference.total()) + u8" unread of 64 KB").c_str(), Median(clicks),
      Median(floor), Median(clicks) - Median(floor), statements);
  return differences;
}

}  // namespace

int BacklogCases(ModuleState& state) {
  int differences = 0;
  testdb::Reset();
  headless::Reset();
  // 100,000 rows; every 10th of 64 KB for other people; one unread for "one".
  Seed(100000, "IF(seq = 50000, ',one,', CONCAT(',o', seq % 1000, ','))",
       "IF(seq % 10 = 0 AND seq <> 50000, " + LongContent() + ", REPEAT('y', 200))");
  differences += Openings(state, "one", 15, u8"open: 1 unread, 10,000 of 64 KB others'");

  testdb::Reset();
  headless::Reset();
  // 1,000,000 rows: every 100th unread for u10k, 5 in 100 for u50k, both 64 KB; the rest small.
  Seed(1000000,
       "CASE WHEN seq % 100 = 0 THEN ',u10k,' WHEN seq % 100 <= 5 THEN ',u50k,' "
       "ELSE CONCAT(',o', seq % 1000, ',') END",
       "IF(seq % 100 <= 5, " + LongContent() + ", REPEAT('y', 200))");
  std::printf(u8"dxx_ts rows: %s\n", testdb::Value("SELECT COUNT(*) FROM dxx_ts").c_str());
  differences += Openings(state, "u10k", 11, u8"open: 10,000 unread of 64 KB in 1,000,000");
  differences += Openings(state, "u50k", 11, u8"open: 50,000 unread of 64 KB in 1,000,000");
  differences += Paging(state, "u50k");
  testdb::Reset();
  if (differences) std::printf(u8"%d pages differ from what the load of all columns showed\n", differences);
  return differences;
}
