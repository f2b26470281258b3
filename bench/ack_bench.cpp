// What acknowledging costs: the last acknowledgement of a reminder with 1,000, 10,000 and 100,000
// recipients against a two-recipient row; 50 employees acknowledging one row at once, each in a
// process with its own connection; "全知道了" over 1,000 and 10,000 rows. Each figure has its floor
// beside it, measured in the same run: the same work sent to the database directly. Exits non-zero
// when an acknowledgement is lost. Native build: the module's code with the headless window and the
// in-process stand-in host, on a real MariaDB; REMIND_DB_NODES spreads the crowd over a cluster.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "support/crowd_native.h"
#include "support/db_fixture.h"
#include "window/layout.h"
#include "window/reminder_window.h"

namespace {

using Clock = std::chrono::steady_clock;

bool g_lost = false;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Ms(Clock::now() - start);
}

std::string NewestId() { return testdb::Value("select max(`id`) from dxx_ts"); }

// One row of n recipients e0..e<n-1>, all but the last acknowledged already.
std::string InsertAlmostDone(int n) {
  std::string recipients = ",", acknowledged = ",";
  for (int i = 0; i < n; ++i) {
    recipients += "e" + std::to_string(i) + ",";
    if (i < n - 1) acknowledged += "e" + std::to_string(i) + ",";
  }
  testdb::Exec("delete from dxx_ts");
  testdb::Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values ('s','" +
               recipients + "','003','2024-05-06 07:08:09','1','M1','" + acknowledged + "','x')");
  return NewestId();
}

struct Pair {
  double module, floor;
};

// The last recipient's 知道了, the click alone, and its floor: the row read and its delete.
Pair LastAcknowledgement(ModuleState& state, int n, int runs) {
  std::vector<double> module, floor;
  const std::string last = "e" + std::to_string(n - 1);
  for (int run = 0; run < runs; ++run) {
    const std::string id = InsertAlmostDone(n);
    const Handle window = ExportRemind(testdb::HostConnection(), last.c_str());
    module.push_back(Timed([window] { headless::Click(window, window::kAckButton); }));
    if (testdb::Value("select count(*) from dxx_ts") != "0") g_lost = true;
    window::Destroy(state);

    const std::string again = InsertAlmostDone(n);
    floor.push_back(Timed([&again] {
      testdb::HostExec("select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + again + "' for update");
      testdb::HostExec("delete from dxx_ts where `id`='" + again + "'");
    }));
  }
  return {Median(module), Median(floor)};
}

// 50 employees at once on one row, through the module and then directly.
void Crowd(int workers, int runs) {
  std::vector<double> module, floor;
  int kept = 0, keptDirect = 0;
  for (int run = 0; run < runs; ++run) {
    for (const crowd::Action action : {crowd::Action::kAck, crowd::Action::kDirect}) {
      testdb::Exec("delete from dxx_ts");
      for (const std::string& statement : crowd::SeedStatements(crowd::Action::kDirect, workers)) testdb::Exec(statement);
      const crowd::Tally tally = crowd::RunNative(action, workers);
      const std::string wrong =
          crowd::Verify(crowd::Action::kDirect, workers, testdb::Rows("select `目标id`,`删除人员` from dxx_ts"));
      const bool whole = wrong.empty() && tally.closed == workers;
      if (action == crowd::Action::kAck) {
        module.push_back(tally.ms);
        kept += whole ? workers : 0;
        if (!whole) {
          g_lost = true;
          std::printf(u8"  lost: %s %s\n", tally.Summary().c_str(), wrong.c_str());
        }
      } else {
        floor.push_back(tally.ms);
        keptDirect += whole ? workers : 0;
      }
    }
  }
  std::printf(u8"%d at once on one row, %d runs: median %.1f ms, kept %d of %d | floor (the statements sent directly "
              u8"by %d connections) %.1f ms, kept %d of %d\n",
              workers, runs, Median(module), kept, workers * runs, workers, Median(floor), keptDirect, workers * runs);
}

// n unread rows for "all": every second one only theirs (deleted), the others shared (marked).
void SeedUnread(int n) {
  testdb::Exec("delete from dxx_ts");
  testdb::Exec(
      "insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) select 's', "
      "IF(seq % 2 = 0, ',all,', CONCAT(',all,o', seq, ',')), '003', '2024-05-06 07:08:09', seq, 'M1', '', 'x' from seq_1_to_" +
      std::to_string(n));
}

const char kUnreadOfAll[] =
    "LOCATE(',all,', CONCAT(',', `收件人`, ','))>0 and LOCATE(',all,', CONCAT(',', `删除人员`, ','))=0";

void AcknowledgeAll(ModuleState& state, int n, int runs) {
  std::vector<double> module, floor, logs;
  int statements = 0;
  for (int run = 0; run < runs; ++run) {
    SeedUnread(n);
    const Handle window = ExportRemind(testdb::HostConnection(), "all");
    headless::SetChecked(window, window::kAllCheck, true);
    hostsim_journal_clear();
    module.push_back(Timed([window] { headless::Click(window, window::kAckButton); }));
    statements = hostsim_statement_count();
    if (testdb::Value(std::string("select count(*) from dxx_ts where ") + kUnreadOfAll) != "0") g_lost = true;
    window::Destroy(state);

    SeedUnread(n);
    floor.push_back(Timed([] {
      testdb::HostExec("START TRANSACTION");
      testdb::HostExec(std::string("select `id`,`收件人`,`删除人员` from dxx_ts where ") + kUnreadOfAll +
                       " order by `id` for update");
      testdb::HostExec("delete from dxx_ts where `收件人`=',all,'");
      testdb::HostExec(std::string("update dxx_ts set `删除人员`=',all,' where ") + kUnreadOfAll);
      testdb::HostExec("COMMIT");
    }));
    // The host's calls the module makes for every row: a location report and the audit log entry.
    logs.push_back(Timed([n] {
      for (int i = 0; i < n; ++i) {
        host::Report(testdb::Routines(), "001_012提醒_2003_006", "all");
        host::LogReport(testdb::Routines(), testdb::HostConnection(), "all",
                        "dxx_ts|select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + std::to_string(i) + "'");
      }
    }));
    hostsim_journal_clear();
  }
  const double goal = 3 * Median(floor) + Median(logs);
  std::printf(u8"全知道了 of %6d rows: %8.1f ms, %d statements | floor (one scan, two set statements) %6.1f ms + "
              u8"the host's per-row calls %6.1f ms | goal <= %.1f ms: %s\n",
              n, Median(module), statements, Median(floor), Median(logs), goal, Median(module) <= goal ? "met" : "NOT met");
}

}  // namespace

int main() {
  testdb::FreshState fresh;
  ModuleState& state = fresh.get();
  testdb::Reset();
  headless::Reset();

  const Pair two = LastAcknowledgement(state, 2, 15);
  std::printf(u8"last acknowledgement of      2 recipients: %7.2f ms | floor (row read + delete) %6.2f ms\n", two.module,
              two.floor);
  for (const int n : {1000, 10000, 100000}) {
    const Pair last = LastAcknowledgement(state, n, n == 100000 ? 5 : 9);
    const double goal = two.module + 3 * last.floor + 20;
    std::printf(u8"last acknowledgement of %6d recipients: %7.2f ms | floor (row read + delete) %6.2f ms | goal <= "
                u8"two-recipient + 3 x floor + 20 ms = %.2f ms: %s\n",
                n, last.module, last.floor, goal, last.module <= goal ? "met" : "NOT met");
  }
  Crowd(50, 5);
  for (const int n : {1000, 10000}) AcknowledgeAll(state, n, n == 10000 ? 3 : 5);
  if (g_lost) std::printf(u8"an acknowledgement was lost\n");
  return g_lost ? 1 : 0;
}
