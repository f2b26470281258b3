// How long a post takes where it does the most work: 1,000 explicit recipients, and everybody
// among 10,000 employees. Each recipient costs one settings query, so statements grow with them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"

namespace {

void SeedEmployees(int count) {
  std::string staff, settings;
  for (int i = 1; i <= count; ++i) {
    const std::string n = "'e" + std::to_string(i) + "'";
    staff += (i > 1 ? "," : "") + ("(" + n + ",'')");
    settings += (i > 1 ? "," : "") + ("(" + n + ",'1')");
  }
  testdb::Exec("insert into personnel_file values " + staff);
  testdb::Exec("insert into gxsz values " + settings);
}

std::string ExplicitList(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) list += (i > 1 ? ",e" : "e") + std::to_string(i);
  return list;
}

void Measure(const char* title, const std::string& recipients, int runs) {
  std::vector<double> times;
  int statements = 0;
  for (int run = 0; run < runs; ++run) {
    testdb::Exec("truncate table dxx_ts");
    hostsim_journal_clear();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t result = posting::PostReminder(testdb::Routines(), testdb::HostConnection(), "e0", recipients,
                                                      "", "benchmark content", "006", "0601", 1);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (result != posting::kPosted) {
      std::printf(u8"%s: the post answered %d\n", title, static_cast<int>(result));
      return;
    }
    times.push_back(took.count());
    statements = hostsim_statement_count();
  }
  std::sort(times.begin(), times.end());
  // The content is written on the connection itself, outside the host's statement count.
  std::printf(u8"%-40s median %8.1f ms  min %8.1f ms  (%d runs)  statements %d + 1 content write\n", title,
              times[times.size() / 2], times.front(), runs, statements);
}

}  // namespace

int main() {
  testdb::Reset();
  SeedEmployees(10000);
  Measure("1,000 explicit recipients", ExplicitList(1000), 9);
  hostsim_set("config.进销存是否提醒", "1");
  Measure("everybody, 10,000 employees", "*", 5);
  return 0;
}
