// show_bench.exe's cases of long backlogs, in the real DLL and window under Wine, each figure
// beside its floor measured in the same run (the id query alone and one page's row by id, sent
// directly on the host's connection): other people's long rows, an employee's own 10,000 and 50,000
// long unread rows in a table of 1,000,000, and the walk through 30,000 of 64 KB. The first page
// of each opening is compared with what the load of all columns showed.
#include "wine/backlog_cases.h"

#include <windows.h>

#include <mysql.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/backlog.h"
#include "e2e/e2e_support.h"

namespace {

constexpr long kLong = 65536;
constexpr std::size_t kCompared = 1024;  // bytes of content compared; the window may cut what is longer

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

std::string Membership(const std::string& employee) {
  return "LOCATE(',' '" + employee + "' ',', CONCAT(',', `收件人`, ','))>0 and "
         "LOCATE(',' '" + employee + "' ',', CONCAT(',', `删除人员`, ','))=0";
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

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage;
}

int Openings(const std::string& employee, int runs, const char* label) {
  const FirstPage first = Reference(employee);
  const int unread = std::atoi(first.counter.substr(first.counter.rfind('\\') + 1).c_str());
  int differences = 0;
  std::vector<double> open, floor;
  SIZE_T held = 0;
  for (int run = 0; run < runs; ++run) {
    const SIZE_T before = PrivateBytes();
    double start = Now();
    const HWND window = reinterpret_cast<HWND>(e2e::Dll().remind(e2e::HostConnection(), employee.c_str()));
    e2e::PumpMessages();
    open.push_back(Now() - start);
    held = std::max(held, PrivateBytes() - std::min(PrivateBytes(), before));
    differences += window ? Differs(window, first) : 1;
    e2e::Dll().destroy();
    e2e::PumpMessages();
    start = Now();
    Direct("select `id` from dxx_ts where " + Membership(employee) + " order by `id`");
    Direct("select `收件人`,`发送人`,`删除人员`,`类型`,`id`,`内容`,`时间` from dxx_ts where `id`='" + first.id + "' and " +
           Membership(employee));
    floor.push_back(Now() - start);
  }
  std::printf("%-44s median %8.1f ms   floor %8.1f ms   over floor %+7.1f ms (goal <= +40)\n", label, Median(open),
              Median(floor), Median(open) - Median(floor));
  std::printf("%-44s private bytes grown %lu (goal <= 1 MB + 16 x %d = %ld)\n", "", static_cast<unsigned long>(held),
              unread, 1048576L + 16L * unread);
  return differences;
}

// Rows of a table, in chunks; recipients and content are SQL expressions of seq.
void Seed(int rows, const std::string& recipients, const std::string& content) {
  constexpr int kChunk = 50000;
  for (int from = 1; from <= rows; from += kChunk) {
    const int to = std::min(rows, from + kChunk - 1);
    e2e::Exec("INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
              "SELECT 's1', " + recipients + ", '006', '2024-05-06 07:08:09', seq, 'M1', '', " + content +
              " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to));
  }
}

std::string LongContent() { return "CONCAT(LPAD(seq, 8, '0'), REPEAT('x', " + std::to_string(kLong - 8) + "))"; }

}  // namespace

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
  Seed(1000000, "CASE WHEN seq % 100 = 0 THEN ',u10k,' WHEN seq % 100 <= 5 THEN ',u50k,' "
                "ELSE CONCAT(',o', seq % 1000, ',') END",
       "IF(seq % 100 <= 5, " + LongContent() + ", REPEAT('y', 200))");
  differences += Openings("u10k", 7, "open: 10,000 unread of 64 KB in 1,000,000");
  differences += Openings("u50k", 7, "open: 50,000 unread of 64 KB in 1,000,000");

  // The walk's pages are told apart by their rows' numbers, 1 to 30,000: a table of its own.
  e2e::Reset();
  e2e::backlog::Seed("u30k", 30000, kLong);
  const e2e::backlog::Walk walk = e2e::backlog::WalkToTheLastAndBack(e2e::HostConnection(), "u30k", 30000);
  std::printf("30,000 unread of 64 KB: open %.1f ms, 尾条 %.1f ms, 首条 %.1f ms, the host's connection %s\n",
              walk.openMs, walk.lastMs, walk.firstMs, walk.failure.empty() ? "answers" : walk.failure.c_str());
  if (!walk.failure.empty()) ++differences;
  e2e::Reset();
  return differences;
}
