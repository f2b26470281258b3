// Each case is timed as the module runs it and beside it the floor, sent directly on the host's
// connection in the same run: one multi-row query over the same items (for everybody after the
// staff list's query), or for the largest case the whole post done by the server in one insert.
#include "support/post_runs.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hostsim_control.h"
#include "index/unread_index.h"
#include "support/goals.h"
#include "posting/posting_statements.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

const int kExplicit = 1000;
const int kLargest = 300000;
const int kSeedRowsPerStatement = 50000;
const char kContent[] = "benchmark content";

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// e1..e<employees> in personnel_file and gxsz, a few statements at a time.
void Seed(const PostTarget& target, int employees) {
  for (int first = 1; first <= employees; first += kSeedRowsPerStatement) {
    std::string staff, settings;
    for (int i = first; i < first + kSeedRowsPerStatement && i <= employees; ++i) {
      const std::string n = "'e" + std::to_string(i) + "'";
      staff += (i > first ? "," : "") + ("(" + n + ",'')");
      // Every seventh turned reminders off: rows that disagree take the filter's twin check too.
      settings += (i > first ? "," : "") + ("(" + n + (i % 7 ? ",'1')" : ",'0')"));
    }
    target.exec("insert into personnel_file values " + staff);
    target.exec("insert into gxsz values " + settings);
  }
}

// e1..e<count>, joined by separator, each between quote and quote.
std::string Numbers(int count, const char* quote) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + (quote + ("e" + std::to_string(i)) + quote);
  return list;
}

// The milliseconds sql takes on the host's connection, its rows read to the end; -1 when it fails.
double TimeQuery(MYSQL* mysql, const std::string& sql) {
  const Clock::time_point start = Clock::now();
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
    std::printf("floor query failed: %s\n", mysql_error(mysql));
    return -1;
  }
  MYSQL_RES* rows = mysql_store_result(mysql);
  while (rows && mysql_fetch_row(rows)) {
  }
  mysql_free_result(rows);
  return MillisecondsSince(start);
}

// The first value sql answers on the host's connection, "" when none.
std::string Value(MYSQL* mysql, const std::string& sql) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return "";
  MYSQL_RES* rows = mysql_store_result(mysql);
  const MYSQL_ROW row = rows ? mysql_fetch_row(rows) : nullptr;
  const std::string value = row && row[0] ? row[0] : "";
  mysql_free_result(rows);
  return value;
}

// The database alone: the rows the filter needs for the same items, and for everybody first the
// staff list the items come from.
double Floor(const PostTarget& target, int items, bool everybody) {
  MYSQL* mysql = target.hostConnection();
  const double staff = everybody ? TimeQuery(mysql, posting::sql::kEveryEmployee) : 0;
  const double modes =
      TimeQuery(mysql, "select `员工编号`, `短消息方式` from gxsz where `员工编号` in (" + Numbers(items, "'") + ")");
  return staff < 0 || modes < 0 ? 0 : staff + modes;
}

// The whole post to everybody done by the server alone: the row, its list made by a semi-join of
// personnel_file and gxsz, in one statement, and its id. Its row stays beside the module's, whose
// list must be the same.
double SetBasedFloor(const PostTarget& target) {
  MYSQL* mysql = target.hostConnection();
  const double insert = TimeQuery(
      mysql,
      "insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
      "select 'e0', concat(',', group_concat(p.`员工编号` separator ','), ','), '006', now(), '1', '0601', '', '" +
          std::string(kContent) +
          "' from personnel_file p where p.`员工编号`<>'e0' and p.`员工编号` in "
          "(select g.`员工编号` from gxsz g where g.`短消息方式`='1')");
  const double id = TimeQuery(mysql, "select LAST_INSERT_ID()");
  return insert < 0 || id < 0 ? 0 : insert + id;
}

struct Figures {
  int statements = 0;
  double median = 0;
  double floor = 0;
};

// runs posts of recipients, each beside floor(); false when a post did not answer 3.
bool Time(const PostTarget& target, const char* title, const std::string& recipients, int runs,
          const std::function<double()>& floor, Figures& figures) {
  std::vector<double> times, floors;
  for (int run = 0; run < runs; ++run) {
    target.exec("delete from dxx_ts");  // the unread index's triggers, when it is there, take its rows too
    hostsim_journal_clear();
    const Clock::time_point start = Clock::now();
    const std::int32_t answer = target.post(recipients);
    times.push_back(MillisecondsSince(start));
    figures.statements = hostsim_statement_count();
    if (answer != 3) {
      std::printf("%s: the post answered %d\n", title, static_cast<int>(answer));
      return false;
    }
    floors.push_back(floor());
  }
  figures.median = Median(times);
  figures.floor = Median(floors);
  return true;
}

// Prints the figures and whether they meet the goal.
void Report(const char* title, const Figures& f, bool met) {
  // The session question goes on the connection itself, outside the host's statement count.
  std::printf("%-50s statements %2d + 1 session question  median %7.1f ms  floor %6.1f ms  ratio %5.1f  %s\n", title,
              f.statements, f.median, f.floor, f.median / f.floor, Goal(met, "goal met"));
  std::fflush(stdout);
}

// Goal: at most 10 statements and a median within 3 x floor + 50 ms; false when a post failed.
bool Measure(const PostTarget& target, const std::string& title, const std::string& recipients, int items, int runs) {
  Figures f;
  if (!Time(target, title.c_str(), recipients, runs, [&] { return Floor(target, items, recipients == "*"); }, f))
    return false;
  Report(title.c_str(), f, f.statements <= 10 && f.median <= 3 * f.floor + 50);
  return true;
}

// Everybody among kLargest, beside the set-based floor; goal: at most 10 statements and a median
// within 3 x that floor, with the same list as the floor's row. With the unread index, its
// triggers work in the insert of both. False when a post failed.
bool MeasureLargest(const PostTarget& target, bool indexed) {
  target.reset();
  Seed(target, kLargest);
  hostsim_set("config.进销存是否提醒", "1");
  MYSQL* mysql = target.hostConnection();
  if (indexed) {
    unread_index::Create(mysql);
    unread_index::Fill(mysql, 1000);
  }
  // The floor's list is longer than the server's default for group_concat (1 MB).
  mysql_query(mysql, "set session group_concat_max_len = 67108864");
  const char* title =
      indexed ? "everybody, 300,000, set-based floor, unread index" : "everybody, 300,000 employees, set-based floor";
  Figures f;
  if (!Time(target, title, "*", 5, [&] { return SetBasedFloor(target); }, f)) return false;
  const bool same = Value(mysql, "select count(*) = 2 and count(distinct md5(`收件人`)) = 1 from dxx_ts") == "1";
  if (!same) std::printf("%s: the module's list differs from the set-based floor's\n", title);
  Report(title, f, same && f.statements <= 10 && f.median <= 3 * f.floor);
  return true;
}

}  // namespace

int RunPostBench(const PostTarget& target) {
  bool posted = true;
  for (const bool indexed : {true, false})
    for (const int employees : {10000, 100000}) {
      target.reset();
      if (!indexed) target.exec("alter table gxsz drop primary key");
      Seed(target, employees);
      hostsim_set("config.进销存是否提醒", "1");
      const std::string key = indexed ? ", primary key on gxsz" : ", no index on gxsz";
      if (employees == 10000)
        posted = Measure(target, "1,000 explicit recipients" + key, Numbers(kExplicit, ""), kExplicit, 9) && posted;
      const std::string title = "everybody, " + std::string(employees == 10000 ? "10,000" : "100,000") + " employees";
      posted = Measure(target, title + key, "*", employees, 5) && posted;
      if (!indexed) target.exec("alter table gxsz add primary key (`员工编号`)");
    }
  // Without the key the floor's semi-join alone takes minutes at this size.
  for (const bool indexed : {false, true}) {
    try {
      posted = MeasureLargest(target, indexed) && posted;
    } catch (const unread_index::Failure& failure) {
      std::printf("the unread index could not be made: %s\n", failure.what());
      posted = false;
    }
  }
  return ExitCode(posted ? 0 : 1);
}

}  // namespace bench
