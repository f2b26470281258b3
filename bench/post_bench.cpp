// How long a post takes where it does the most work: 1,000 explicit recipients, and everybody
// among 10,000 to 300,000 employees, natively through the in-process stand-in host.
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/post_runs.h"

int main() {
  bench::PostTarget target;
  target.reset = [] { testdb::Reset(); };
  target.exec = [](const std::string& sql) { testdb::Exec(sql); };
  target.post = [](const std::string& recipients) {
    return posting::PostReminder(testdb::Routines(), testdb::Connection(), "e0", recipients, "", "benchmark content",
                                 "006", "0601", 1);
  };
  target.hostConnection = [] { return reinterpret_cast<st_mysql*>(testdb::HostConnection()); };
  return bench::RunPostBench(target);
}
