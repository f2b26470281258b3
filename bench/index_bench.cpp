// What the unread index buys and costs, natively: 外部接口_提醒 with the index beside its floor (the
// index's id query and one page's row sent directly) and beside the scan, in tables of 100,000
// and 1,000,000 rows with 1, 1,000 and 50,000 unread; remind-host index fill's work beside one
// INSERT … SELECT, with openings timed while it runs; and posts with and without the index, each
// beside the same statements sent directly. Exits non-zero when a printed goal is missed.
#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "boundary/exports.h"
#include "contract/contract.h"
#include "db/comma_list.h"
#include "db/schema.h"
#include "db/statement.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "index/unread_index.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/gbk_session.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Ms(Clock::now() - start);
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

bool missed = false;

const char* Goal(bool met) {
  missed = missed || !met;
  return met ? "goal met" : "GOAL MISSED";
}

// A gbk connection of the benchmark's own to the test database, closed when it goes (an open
// transaction left by a failure would hold the database's drop at exit).
using Connection = std::unique_ptr<MYSQL, decltype(&mysql_close)>;
Connection Connect() {
  const testdb::Settings s = testdb::ReadSettings();
  MYSQL* mysql = mysql_init(nullptr);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
  if (!mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(), testdb::DatabaseName().c_str(),
                          s.port, nullptr, 0))
    throw testdb::SqlError(mysql_error(mysql));
  return Connection(mysql, mysql_close);
}

// The statement sent directly on the host's connection, its rows stored and freed.
void Direct(const std::string& sql) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(testdb::HostConnection());
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) == 0)
    mysql_free_result(mysql_store_result(mysql));
}

// rows rows, in chunks: "u1" has one unread, "u1k" 1,000 and "u50k" 50,000, the rest belong to
// 1,000 others; contents of 200 bytes.
void Seed(int rows) {
  const std::string u1k = std::to_string(rows / 1000), u50k = std::to_string(rows / 50000);
  for (int from = 1; from <= rows; from += 100000)
    testdb::Exec(
        "INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
        "SELECT CONCAT('s', seq % 300), CASE WHEN seq = " +
        std::to_string(rows / 2 + 3) + " THEN ',u1,' WHEN seq % " + u1k + " = 1 THEN ',u1k,' WHEN seq % " + u50k +
        " = 0 THEN ',u50k,' ELSE CONCAT(',o', seq % 1000, ',') END, '006', '2024-05-06 07:08:09', seq, 'M1', '', "
        "REPEAT('y', 200) FROM seq_" +
        std::to_string(from) + "_to_" + std::to_string(std::min(rows, from + 99999)));
  testdb::Exec(
      "INSERT IGNORE INTO personnel_file (`员工编号`,`姓名`) SELECT CONCAT('s', seq), CONCAT('name', seq) "
      "FROM seq_0_to_299");
}

double Opening(ModuleState& state, const std::string& employee) {
  const double ms = Timed([&] { ExportRemind(testdb::HostConnection(), employee.c_str()); });
  window::Destroy(state);
  return ms;
}

// The index's id query and the first page's row, sent directly.
double IndexFloor(const std::string& employee) {
  db::Session session = testdb::kGbkSession;
  session.unreadIndex = true;
  const std::string first = testdb::Value(window::UnreadRemindersQuery(session, employee) + " limit 1");
  return Timed([&] {
    Direct(window::UnreadRemindersQuery(session, employee));
    Direct(window::UnreadRowQuery(testdb::kGbkSession, employee, std::stoi(first)));
  });
}

void Openings(ModuleState& state, int rows, const std::vector<double>& scans) {
  const char* const employees[] = {"u1", "u1k", "u50k"};
  for (int i = 0; i < 3; ++i) {
    std::vector<double> open, floor;
    for (int run = 0; run < 15; ++run) {
      if (run % 2) floor.push_back(IndexFloor(employees[i]));
      open.push_back(Opening(state, employees[i]));
      if (run % 2 == 0) floor.push_back(IndexFloor(employees[i]));
    }
    const double goal = 2 * Median(floor) + 1;
    const bool fiveMs = rows == 1000000 && i == 0;
    std::printf(
        "open with the index, %7d rows, %-5s: median %7.2f ms  floor %6.2f ms  goal <= 2 x floor + 1 = %.2f ms%s  "
        "scan %8.2f ms  %s\n",
        rows, employees[i], Median(open), Median(floor), goal, fiveMs ? " and <= 5 ms" : "", scans[i],
        Goal(Median(open) <= goal && (!fiveMs || Median(open) <= 5)));
    std::fflush(stdout);
  }
}

// The fill of a table of rows rows, openings of "u1" timed all along from this thread.
void FillWithOpenings(ModuleState& state, const char* what) {
  std::atomic<bool> done{false};
  double fillMs = 0;
  std::thread filler([&] {
    try {
      const Connection mysql = Connect();
      fillMs = Timed([&] { unread_index::Fill(mysql.get(), 1000); });
    } catch (const std::exception& error) {
      std::printf("index fill failed: %s\n", error.what());
      missed = true;
    }
    done = true;
  });
  std::vector<double> open;
  while (!done) open.push_back(Opening(state, "u1"));
  filler.join();
  std::printf("index fill (%s): %.0f ms; %zu openings meanwhile, median %.1f ms, slowest %.1f ms  %s\n", what, fillMs,
              open.size(), Median(open), open.empty() ? 0 : *std::max_element(open.begin(), open.end()),
              Goal(open.empty() || *std::max_element(open.begin(), open.end()) < 1000));
}

void Table(ModuleState& state, int rows) {
  testdb::Reset();
  headless::Reset();
  Seed(rows);
  std::printf("dxx_ts rows: %s\n", testdb::Value("SELECT COUNT(*) FROM dxx_ts").c_str());
  std::vector<double> scans;
  for (const char* employee : {"u1", "u1k", "u50k"}) {
    std::vector<double> open;
    for (int run = 0; run < 3; ++run) open.push_back(Opening(state, employee));
    scans.push_back(Median(open));
  }
  const Connection mysql = Connect();
  unread_index::Create(mysql.get());
  if (rows == 1000000) {
    // The same rows by one statement: every list here holds one employee.
    testdb::Exec("CREATE TABLE fill_floor LIKE dxx_ts_unread");
    const double floor = Timed([] {
      testdb::Exec(
          "INSERT INTO fill_floor SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(`收件人`, ',', 2), ',', -1), `id` FROM "
          "dxx_ts");
    });
    testdb::Exec("DROP TABLE fill_floor");
    std::printf(u8"INSERT … SELECT of the same index rows, sent directly: %.0f ms\n", floor);
    FillWithOpenings(state, "first, the module scanning meanwhile");
    FillWithOpenings(state, "again, over a complete index");
  } else {
    unread_index::Fill(mysql.get(), 1000);
  }
  Openings(state, rows, scans);
}

// The host's statements a post sent, from the stand-in host's journal.
std::vector<std::string> PostStatements() {
  std::vector<std::string> sent;
  for (int i = 0; i < hostsim_journal_count(); ++i) {
    const std::string line = hostsim_journal_line(i);
    if (line.rfind(std::string(contract::hostName::execute) + "\t", 0) == 0 ||
        line.rfind(std::string(contract::hostName::multiQuery) + "\t", 0) == 0)
      sent.push_back(line.substr(line.rfind('\t') + 1));
  }
  return sent;
}

void Posts(bool indexed) {
  for (const auto& [employees, recipients, what] :
       {std::tuple<int, std::string, const char*>{10000, "*", "everybody of 10,000"},
        {100000, "*", "everybody of 100,000"},
        {10000, "", "a list of 1,000"}}) {
    testdb::Reset();
    testdb::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) SELECT CONCAT('e', seq), '' FROM seq_1_to_" +
                 std::to_string(employees));
    testdb::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) SELECT CONCAT('e', seq), '1' FROM seq_1_to_" +
                 std::to_string(employees));
    std::string to = recipients;
    for (int i = 1; to.empty() || (recipients.empty() && i <= 1000); ++i)
      to += (i > 1 ? ",e" : "e") + std::to_string(i);
    if (indexed) {
      const Connection mysql = Connect();
      unread_index::Create(mysql.get());
      unread_index::Fill(mysql.get(), 1000);
    }
    hostsim_set("config.进销存是否提醒", "1");  // the setting posting to everybody asks for
    std::vector<double> post, floor;
    for (int run = 0; run < 5; ++run) {
      testdb::Exec("DELETE FROM dxx_ts");
      hostsim_journal_clear();
      std::int32_t answer = 0;
      post.push_back(Timed([&] {
        answer = posting::PostReminder(testdb::Routines(), testdb::Connection(), "e1", to, "", "benchmark content",
                                       "006", "0601", 1);
      }));
      if (answer != 3)
        throw testdb::SqlError("the post to " + std::string(what) + " answered " + std::to_string(answer));
      const std::vector<std::string> sent = PostStatements();
      testdb::Exec("DELETE FROM dxx_ts");
      floor.push_back(Timed([&] {
        for (const std::string& sql : sent) Direct(sql);
      }));
    }
    const double goal = 3 * Median(floor) + 50;
    std::printf("post to %-22s %-18s median %7.1f ms  floor (its statements sent directly) %7.1f ms  %s\n", what,
                indexed ? "with the index:" : "without the index:", Median(post), Median(floor),
                indexed ? Goal(Median(post) <= goal) : "");
    std::fflush(stdout);
  }
}

}  // namespace

// index_bench open: the openings and the fill alone.
int main(int argc, char** argv) {
  const bool openingsOnly = argc > 1 && std::string(argv[1]) == "open";
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    testdb::FreshState fresh;
    ModuleState& state = fresh.get();
    if (!openingsOnly) {
      Posts(false);
      Posts(true);
    }
    Table(state, 100000);
    Table(state, 1000000);
    testdb::Reset();
  } catch (const std::exception& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
  return missed ? 1 : 0;
}
