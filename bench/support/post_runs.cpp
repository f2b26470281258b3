// Each case is timed as the module runs it and beside it the floor: one multi-row query over
// the same items (for everybody after the staff list's query), sent directly on the host's
// connection in the same run.
#include "support/post_runs.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "hostsim_control.h"
#include "support/goals.h"
#include "posting/posting_statements.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

const int kEmployees = 10000;
const int kExplicit = 1000;

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Seed(const PostTarget& target) {
  std::string staff, settings;
  for (int i = 1; i <= kEmployees; ++i) {
    const std::string n = "'e" + std::to_string(i) + "'";
    staff += (i > 1 ? "," : "") + ("(" + n + ",'')");
    // Every seventh turned reminders off: rows that disagree take the filter's twin check too.
    settings += (i > 1 ? "," : "") + ("(" + n + (i % 7 ? ",'1')" : ",'0')"));
  }
  target.exec("insert into personnel_file values " + staff);
  target.exec("insert into gxsz values " + settings);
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

// The database alone: the rows the filter needs for the same items, and for everybody first the
// staff list the items come from.
double Floor(const PostTarget& target, int items, bool everybody) {
  MYSQL* mysql = target.hostConnection();
  const double staff = everybody ? TimeQuery(mysql, posting::sql::kEveryEmployee) : 0;
  const double modes =
      TimeQuery(mysql, "select `员工编号`, `短消息方式` from gxsz where `员工编号` in (" + Numbers(items, "'") + ")");
  return staff < 0 || modes < 0 ? 0 : staff + modes;
}

bool Measure(const PostTarget& target, const char* title, const std::string& recipients, int items, int runs) {
  std::vector<double> times, floors;
  int statements = 0;
  for (int run = 0; run < runs; ++run) {
    target.exec("truncate table dxx_ts");
    hostsim_journal_clear();
    const Clock::time_point start = Clock::now();
    const std::int32_t answer = target.post(recipients);
    times.push_back(MillisecondsSince(start));
    statements = hostsim_statement_count();
    if (answer != 3) {
      std::printf("%s: the post answered %d\n", title, static_cast<int>(answer));
      return false;
    }
    floors.push_back(Floor(target, items, recipients == "*"));
  }
  const double median = Median(times), floor = Median(floors);
  // The session question goes on the connection itself, outside the host's statement count.
  std::printf("%-50s statements %2d + 1 session question  median %7.1f ms  floor %6.1f ms  ratio %5.1f  %s\n", title,
              statements, median, floor, median / floor,
              Goal(statements <= 10 && median <= 3 * floor + 50, "goal met"));
  std::fflush(stdout);
  return true;
}

}  // namespace

int RunPostBench(const PostTarget& target) {
  bool posted = true;
  for (const bool indexed : {true, false}) {
    target.reset();
    if (!indexed) target.exec("alter table gxsz drop primary key");
    Seed(target);
    hostsim_set("config.进销存是否提醒", "1");
    const std::string key = indexed ? ", primary key on gxsz" : ", no index on gxsz";
    posted =
        Measure(target, ("1,000 explicit recipients" + key).c_str(), Numbers(kExplicit, ""), kExplicit, 9) && posted;
    posted = Measure(target, ("everybody, 10,000 employees" + key).c_str(), "*", kEmployees, 5) && posted;
  }
  target.exec("alter table gxsz add primary key (`员工编号`)");
  return ExitCode(posted ? 0 : 1);
}

}  // namespace bench
