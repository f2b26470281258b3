// show_bench.exe's cases of long backlogs, in the real DLL and window under Wine, each figure
// beside its floor measured in the same run (the id query alone and one page's row by id, as the
// module composes them, sent directly on the host's connection, and the window alone on a table
// of one row): other people's long rows, an employee's own 10,000 and 50,000 long unread rows in
// a table of 1,000,000, and the walk through 30,000 of 64 KB. The first page of each opening is
// compared with what the load of all columns showed.
#include "wine/backlog_cases.h"

#include <windows.h>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "db/escape.h"
#include "db/schema.h"
#include "db/session.h"
#include "db/statement.h"
#include "e2e/backlog.h"
#include "e2e/e2e_support.h"
#include "index/unread_index.h"
#include "support/gbk_session.h"
#include "support/goals.h"
#include "support/reminder_rows.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace {

double Min(const std::vector<double>& ms) { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }

constexpr long kLong = 65536;
constexpr std::size_t kCompared = 1024;  // bytes of content compared; the window may cut what is longer

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

std::string Membership(const std::string& employee) {
  return "LOCATE(',' '" + employee +
         "' ',', CONCAT(',', `收件人`, ','))>0 and "
         "LOCATE(',' '" +
         employee + "' ',', CONCAT(',', `删除人员`, ','))=0";
}

// What the load of all columns showed on the first page, as the window's texts.
struct FirstPage {
  std::string counter, sender, time, content;
  std::string id;
};

FirstPage Reference(const std::string& employee) {
  const std::string where = " from dxx_ts where " + Membership(employee);
  const auto rows = e2e::Rows("select `发送人`,`时间`,`id`,LEFT(`内容`, " + std::to_string(kCompared) + ")" + where +
                              " order by `id` limit 1");
  FirstPage page;
  if (rows.empty()) return page;
  std::string name = e2e::Value("select `姓名` from personnel_file where `员工编号`='" + rows[0][0] + "'");
  page.counter = "当前\\总共：1\\" + e2e::Value("select count(*)" + where);
  page.sender = "来自：" + (name.empty() ? std::string("查无此人") : name);
  page.time = rows[0][1];
  page.id = rows[0][2];
  page.content = "内容：" + rows[0][3];
  return page;
}

int Differs(HWND window, const FirstPage& expected) {
  const std::pair<int, const std::string*> checks[] = {{window::kCountLabel, &expected.counter},
                                                       {window::kSenderLabel, &expected.sender},
                                                       {window::kTimeLabel, &expected.time},
                                                       {window::kContentEdit, &expected.content}};
  for (const auto& [id, text] : checks) {
    const std::string shown = e2e::ControlText(window, id).substr(0, text->size());
    if (shown == *text) continue;
    std::printf("first page differs: shows \"%.60s\", the load of all columns showed \"%.60s\"\n", shown.c_str(),
                text->c_str());
    return 1;
  }
  return 0;
}

double Now() { return e2e::backlog::Now(); }

// The statement sent directly on the host's connection, its rows stored and freed.
void Direct(const std::string& sql) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(e2e::HostConnection());
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) == 0)
    mysql_free_result(mysql_store_result(mysql));
}

// The process's committed private memory, region by region: Wine leaves the process counters at 0.
SIZE_T PrivateBytes() {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    if (region.RegionSize == 0) break;
  }
  return total;
}

// The window's own cost under Wine, which every opening pays whatever the table: one reminder of
// 200 bytes in a table of one row, in a database of its own beside the test database, so that it
// can take turns with each opening measured (the host's connection switches databases between).
class WindowAlone {
 public:
  WindowAlone() : name_(e2e::DatabaseName() + "_solo") {
    const std::string main = "`" + e2e::DatabaseName() + "`.";
    e2e::Exec("DROP DATABASE IF EXISTS `" + name_ + "`");
    e2e::Exec("CREATE DATABASE `" + name_ + "` CHARACTER SET gbk");
    for (const char* table : {"dxx_ts", "personnel_file", "gxsz", "zg_rc"})
      e2e::Exec("CREATE TABLE `" + name_ + "`." + table + " LIKE " + main + table);
    e2e::Exec("INSERT INTO `" + name_ + "`.personnel_file (`员工编号`,`姓名`) VALUES ('s1', 'name')");
    e2e::Exec(testrows::InsertSelect("VALUES ('s1', ',solo,', '006', '2024-05-06 07:08:09', '1', 'M1', '', "
                                     "REPEAT('y', 200))",
                                     "`" + name_ + "`.dxx_ts"));
  }
  ~WindowAlone() { e2e::Exec("DROP DATABASE IF EXISTS `" + name_ + "`"); }
  WindowAlone(const WindowAlone&) = delete;
  WindowAlone& operator=(const WindowAlone&) = delete;

  double OpenMs() {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(e2e::HostConnection());
    mysql_select_db(mysql, name_.c_str());
    const double start = Now();
    e2e::Dll().remind(e2e::HostConnection(), "solo");
    e2e::PumpMessages();
    const double ms = Now() - start;
    e2e::Dll().destroy();
    e2e::PumpMessages();
    mysql_select_db(mysql, e2e::DatabaseName().c_str());
    return ms;
  }

 private:
  std::string name_;
};

int Openings(const std::string& employee, int runs, const char* label) {
  const FirstPage first = Reference(employee);
  const int unread = std::atoi(first.counter.substr(first.counter.rfind('\\') + 1).c_str());
  int differences = 0;
  std::vector<double> open, floor, alone;
  SIZE_T held = 0;
  WindowAlone solo;
  const auto opening = [&] {
    const SIZE_T before = PrivateBytes();
    const double start = Now();
    const HWND window = reinterpret_cast<HWND>(e2e::Dll().remind(e2e::HostConnection(), employee.c_str()));
    e2e::PumpMessages();
    open.push_back(Now() - start);
    held = std::max(held, PrivateBytes() - std::min(PrivateBytes(), before));
    differences += window ? Differs(window, first) : 1;
    e2e::Dll().destroy();
    e2e::PumpMessages();
  };
  const auto queries = [&] {
    const double start = Now();
    Direct(window::UnreadRemindersQuery(testdb::kGbkSession, employee));
    Direct(window::UnreadRowQuery(testdb::kGbkSession, employee, std::stoi(first.id)));
    floor.push_back(Now() - start);
  };
  // Each goes first every other run, so that neither inherits a cache the other warmed.
  for (int run = 0; run < runs; ++run) {
    alone.push_back(solo.OpenMs());
    if (run % 2) queries();
    opening();
    if (run % 2 == 0) queries();
  }
  std::printf(
      "%-44s median %8.1f ms   floor %8.1f ms + the window alone %6.1f ms   over both %+7.1f ms "
      "(goal <= +40: %s); fastest %.1f, floor %.1f + %.1f\n",
      label, Median(open), Median(floor), Median(alone), Median(open) - Median(floor) - Median(alone),
      bench::Goal(Median(open) - Median(floor) - Median(alone) <= 40), Min(open), Min(floor), Min(alone));
  const long heldGoal = 1048576L + 16L * unread;
  std::printf("%-44s committed private bytes grown %lu (goal <= 1 MB + 16 x %d = %ld: %s)\n", "",
              static_cast<unsigned long>(held), unread, heldGoal, bench::Goal(held <= static_cast<SIZE_T>(heldGoal)));
  return differences;
}

// Rows of a table, in chunks; recipients and content are SQL expressions of seq.
void Seed(int rows, const std::string& recipients, const std::string& content) {
  constexpr int kChunk = 50000;
  for (int from = 1; from <= rows; from += kChunk) {
    const int to = std::min(rows, from + kChunk - 1);
    e2e::Exec(testrows::InsertSelect("SELECT 's1', " + recipients + ", '006', '2024-05-06 07:08:09', seq, 'M1', '', " +
                                     content + " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to)));
  }
}

std::string LongContent() { return "CONCAT(LPAD(seq, 8, '0'), REPEAT('x', " + std::to_string(kLong - 8) + "))"; }

// With the unread index: each opening beside the window alone, goal within 20 ms of it, the
// first page compared. Answers 1 when a page differs or a goal is missed.
int IndexOpenings(const std::string& employee, int rows) {
  const FirstPage first = Reference(employee);
  std::vector<double> open, alone;
  int failed = 0;
  WindowAlone solo;
  for (int run = 0; run < 15; ++run) {
    alone.push_back(solo.OpenMs());
    const double start = Now();
    const HWND window = reinterpret_cast<HWND>(e2e::Dll().remind(e2e::HostConnection(), employee.c_str()));
    e2e::PumpMessages();
    open.push_back(Now() - start);
    failed |= window ? Differs(window, first) : 1;
    e2e::Dll().destroy();
    e2e::PumpMessages();
  }
  const bool met = Median(open) <= Median(alone) + 20;
  std::printf(
      "open with the index, %7d rows, %-5s: median %6.1f ms   the window alone %6.1f ms   over it %+6.1f ms "
      "(goal <= +20) %s\n",
      rows, employee.c_str(), Median(open), Median(alone), Median(open) - Median(alone),
      met ? "goal met" : "GOAL MISSED");
  std::fflush(stdout);
  return failed || !met ? 1 : 0;
}

}  // namespace

int IndexCases() {
  int failed = 0;
  for (const int rows : {100000, 1000000}) {
    e2e::Reset();
    e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1', 'name')");
    const std::string u1k = std::to_string(rows / 1000), u50k = std::to_string(rows / 50000);
    Seed(rows,
         "CASE WHEN seq = " + std::to_string(rows / 2 + 3) + " THEN ',u1,' WHEN seq % " + u1k +
             " = 1 THEN ',u1k,' WHEN seq % " + u50k + " = 0 THEN ',u50k,' ELSE CONCAT(',o', seq % 1000, ',') END",
         "REPEAT('y', 200)");
    MYSQL* mysql = reinterpret_cast<MYSQL*>(e2e::HostConnection());
    unread_index::Create(mysql);
    unread_index::Fill(mysql, 1000);
    for (const char* employee : {"u1", "u1k", "u50k"}) failed |= IndexOpenings(employee, rows);
  }
  e2e::Reset();
  return failed;
}

int BacklogCases() {
  int differences = 0;
  e2e::Reset();
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1', 'name')");
  Seed(100000, "IF(seq = 50000, ',one,', CONCAT(',o', seq % 1000, ','))",
       "IF(seq % 10 = 0 AND seq <> 50000, " + LongContent() + ", REPEAT('y', 200))");
  differences += Openings("one", 15, "open: 1 unread, 10,000 of 64 KB others'");

  e2e::Reset();
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1', 'name')");
  // 1,000,000 rows: 1 in 100 for u10k, 5 for u50k, both 64 KB; the rest small and others'.
  Seed(1000000,
       "CASE WHEN seq % 100 = 0 THEN ',u10k,' WHEN seq % 100 <= 5 THEN ',u50k,' "
       "ELSE CONCAT(',o', seq % 1000, ',') END",
       "IF(seq % 100 <= 5, " + LongContent() + ", REPEAT('y', 200))");
  differences += Openings("u10k", 11, "open: 10,000 unread of 64 KB in 1,000,000");
  differences += Openings("u50k", 11, "open: 50,000 unread of 64 KB in 1,000,000");

  // The walk's pages are told apart by their rows' numbers, 1 to 30,000: a table of its own.
  e2e::Reset();
  e2e::backlog::Seed("u30k", 30000, kLong);
  const e2e::backlog::Walk walk = e2e::backlog::WalkToTheLastAndBack(e2e::HostConnection(), "u30k", 30000);
  std::vector<double> floor;
  for (int run = 0; run < 15; ++run) {
    const double start = Now();
    Direct(window::UnreadRowQuery(testdb::kGbkSession, "u30k", 30000));
    Direct(db::Fill(window::sql::kSenderName, {db::col::kName, db::col::kEmployeeNo, db::Quoted(testdb::kGbkSession, "s1")}));
    floor.push_back(Now() - start);
  }
  std::printf(
      "30,000 unread of 64 KB: open %.1f ms, last page %.1f ms, first page %.1f ms (a page's floor, its row "
      "by id and the name lookup: %.1f ms); the host's connection %s\n",
      walk.openMs, walk.lastMs, walk.firstMs, Median(floor), walk.failure.empty() ? "answers" : walk.failure.c_str());
  if (!walk.failure.empty()) ++differences;
  e2e::Reset();
  return differences;
}
