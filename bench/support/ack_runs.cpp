// The cases of ack_bench: the last acknowledgement of a big reminder, a crowd on one row, and
// "全知道了" over many rows, each beside the same work sent to the database directly.
#include "support/ack_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/goals.h"
#include "support/reminder_rows.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy, since sorting would otherwise reorder the caller's samples. Of 15 runs it
// returns the 8th smallest; an even count gives the upper of the two middle ones, and no runs give
// 0.
double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0 : ms[ms.size() / 2];
}

double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Medians in milliseconds: the click through the module, and the same work sent straight to the
// database.
struct Pair {
  double module, floor;
};

class Runs {
 public:
  explicit Runs(const AckTarget& target) : t_(target) {}
  bool lost() const { return lost_; }

  // What every click that closes the window pays before any acknowledgement: its destruction.
  double Dismiss(int runs) {
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
      // With two recipients the row lists e0 and e1 and has e0 acknowledged, so e1 is the one for
      // whom a window still opens.
      InsertAlmostDone(2);
      const std::intptr_t window = t_.open("e1");
      ms.push_back(Timed([&] { t_.dismiss(window); }));
      t_.close();
    }
    dismiss_ = Median(ms);
    return dismiss_;
  }

  // The last recipient's 知道了, the click alone, and its floor: the row read and its delete.
  Pair LastAcknowledgement(int n, int runs) {
    std::vector<double> module, floor;
    const std::string last = "e" + std::to_string(n - 1);
    for (int run = 0; run < runs; ++run) {
      InsertAlmostDone(n);
      Settled();
      const std::intptr_t window = t_.open(last);
      module.push_back(Timed([&] { t_.acknowledge(window, false); }));
      if (window == 0 || t_.value("select count(*) from dxx_ts") != "0") Lost("the last acknowledgement");
      t_.close();

      const std::string id = InsertAlmostDone(n);
      Settled();
      floor.push_back(Timed([&] {
        t_.hostExec("select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + id + "' for update");
        t_.hostExec("delete from dxx_ts where `id`='" + id + "'");
      }));
    }
    return {Median(module), Median(floor)};
  }

  // workers at once on one row, through the module and then as the same statements sent directly.
  // Past the click's bound the back of the server's queue on the row is told to try again: those
  // are counted, not lost.
  Pair Crowd(int workers, int runs) {
    std::vector<double> module, floor;
    int kept = 0, keptDirect = 0, told = 0;
    for (int run = 0; run < runs; ++run) {
      for (const crowd::Action action : {crowd::Action::kAck, crowd::Action::kDirect}) {
        t_.exec("delete from dxx_ts");
        for (const std::string& statement : crowd::SeedStatements(crowd::Action::kDirect, workers)) t_.exec(statement);
        Settled();
        const crowd::Tally tally = t_.crowd(action, workers);
        const std::string wrong =
            crowd::Verify(crowd::Action::kDirect, workers, t_.rows("select `目标id`,`删除人员` from dxx_ts"));
        const bool whole = wrong.empty() && tally.closed == workers;
        (action == crowd::Action::kAck ? module : floor).push_back(tally.ms);
        (action == crowd::Action::kAck ? kept : keptDirect) += whole ? workers : 0;
        if (action != crowd::Action::kAck) continue;
        told += tally.messages;
        if (whole) continue;
        if (tally.messages == 0 || tally.closed + tally.messages != workers) Lost(tally.Summary() + " " + wrong);
        kept += tally.closed;
      }
    }
    std::printf(
        u8"%d at once on one row, %d runs: median %.1f ms, kept %d of %d, %d told to try again | floor (the same "
        u8"statements sent directly by %d connections) %.1f ms, kept %d of %d\n",
        workers, runs, Median(module), kept, workers * runs, told, workers, Median(floor), keptDirect, workers * runs);
    return {Median(module), Median(floor)};
  }

  void AcknowledgeAll(int n, int runs) {
    std::vector<double> module, floor, calls;
    int statements = 0;
    for (int run = 0; run < runs; ++run) {
      SeedUnread(n);
      Settled();
      const std::intptr_t window = t_.open("all");
      t_.clearJournal();
      module.push_back(Timed([&] { t_.acknowledge(window, true); }));
      statements = t_.statements();
      if (window == 0 || t_.value(std::string("select count(*) from dxx_ts where ") + kUnreadOfAll) != "0")
        Lost("全知道了");
      t_.close();

      SeedUnread(n);
      Settled();
      floor.push_back(Timed([&] {
        t_.hostExec("START TRANSACTION");
        t_.hostExec(std::string("select `id`,`收件人`,`删除人员` from dxx_ts where ") + kUnreadOfAll +
                    " order by `id` for update");
        t_.hostExec("delete from dxx_ts where `收件人`=',all,'");
        t_.hostExec(std::string("update dxx_ts set `删除人员`=',all,' where ") + kUnreadOfAll);
        t_.hostExec("COMMIT");
      }));
      calls.push_back(Timed([&] { t_.perRowHostCalls(n); }));
      t_.clearJournal();
    }
    // The click also destroys the window, which the floor does not; 关闭 alone shows what that costs.
    const double goal = 3 * Median(floor) + Median(calls);
    const double work = Median(module) - dismiss_;
    std::printf(
        u8"全知道了 of %6d rows: %8.1f ms (%.1f ms beyond 关闭 alone), %d statements | floor (one scan, two set "
        u8"statements) %6.1f ms + the host's per-row calls %6.1f ms | goal <= 3 x floor + calls = %.1f ms: %s\n",
        n, Median(module), work, statements, Median(floor), Median(calls), goal,
        bench::Goal(Median(module) <= goal || work <= goal,
                    Median(module) <= goal ? "met" : u8"met beyond 关闭 alone"));
  }

 private:
  // The added commas make the match cover whole members: "all" is found in ",all,o3," but not in
  // ",all2,", and an empty list becomes ",," and matches nothing.
  static constexpr char kUnreadOfAll[] =
      "LOCATE(',all,', CONCAT(',', `收件人`, ','))>0 and LOCATE(',all,', CONCAT(',', `删除人员`, ','))=0";

  // Seeding a row leaves the server work to finish: the row it replaced and, with the index, the
  // index rows its trigger wrote and deleted at once (all recipients but the last are seeded as
  // acknowledged). Until purge removes them, a delete by id steps over every one of them, which a
  // row acknowledged over hours never meets. Each timed run starts once that work is done, with
  // and without the index alike.
  void Settled() {
    try {
      t_.exec("SET GLOBAL innodb_max_purge_lag_wait=0");  // returns once the history is purged
      return;
    } catch (const std::runtime_error&) {  // without the privilege: watch the history instead
    }
    for (int waited = 0; waited < 600; ++waited) {
      const auto rows = t_.rows("show global status like 'Innodb_history_list_length'");
      if (rows.empty() || rows[0].size() < 2 || rows[0][1] == "0") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf(u8"  the server's purge did not finish within 30 s; timing anyway\n");
  }

  // Records the loss and lets the remaining cases run; RunAckBench turns the flag into its result
  // at the end.
  void Lost(const std::string& what) {
    lost_ = true;
    std::printf(u8"  lost: %s\n", what.c_str());
  }

  // One row of n recipients e0..e<n-1>, all but the last acknowledged already; its id.
  std::string InsertAlmostDone(int n) {
    std::string recipients = ",", acknowledged = ",";
    for (int i = 0; i < n; ++i) {
      recipients += "e" + std::to_string(i) + ",";
      if (i < n - 1) acknowledged += "e" + std::to_string(i) + ",";
    }
    t_.exec("delete from dxx_ts");
    testrows::Reminder row = testrows::To(recipients, acknowledged);
    row.type = "003";
    row.time = "2024-05-06 07:08:09";
    row.target = "1";
    row.content = "x";
    t_.exec(testrows::InsertReminder(row));
    return t_.value("select max(`id`) from dxx_ts");
  }

  // n unread rows for "all": every second one theirs alone (deleted), the others shared (marked).
  void SeedUnread(int n) {
    t_.exec("delete from dxx_ts");
    t_.exec(testrows::InsertSelect(
        "select 's', IF(seq % 2 = 0, ',all,', CONCAT(',all,o', seq, ',')), '003', '2024-05-06 07:08:09', seq, 'M1', "
        "'', 'x' from seq_1_to_" +
        std::to_string(n)));
  }

  // Held by reference, so the target must outlive this object.
  const AckTarget& t_;
  bool lost_ = false;
  double dismiss_ = 0;
};

// The figures the index's cost is judged on.
struct Judged {
  Pair last, crowd;
};

// Every case once, or the 50 at once alone.
Judged Cases(Runs& runs, bool crowdOnly) {
  Judged judged;
  if (crowdOnly) {
    judged.crowd = runs.Crowd(50, 9);
    return judged;
  }
  const Pair two = runs.LastAcknowledgement(2, 15);
  std::printf(
      u8"last acknowledgement of      2 recipients: %7.2f ms | floor (row read + delete) %6.2f ms | "
      u8"关闭 alone (the window destroyed) %6.2f ms\n",
      two.module, two.floor, runs.Dismiss(15));
  for (const int n : {1000, 10000, 100000}) {
    const Pair last = runs.LastAcknowledgement(n, 9);
    const double goal = two.module + 3 * last.floor + 20;
    std::printf(
        u8"last acknowledgement of %6d recipients: %7.2f ms | floor (row read + delete) %6.2f ms | goal <= "
        u8"two-recipient + 3 x floor + 20 ms = %.2f ms: %s\n",
        n, last.module, last.floor, goal, Goal(last.module <= goal));
    if (n == 100000) judged.last = last;
  }
  judged.crowd = runs.Crowd(50, 9);
  for (const int n : {100, 200}) runs.Crowd(n, 3);
  for (const int n : {1000, 10000}) runs.AcknowledgeAll(n, n == 10000 ? 3 : 5);
  return judged;
}

// What the index's triggers add, each case beside its floor in both runs: within 10 % + 1 ms.
void Compare(const char* what, const Pair& without, const Pair& with) {
  const double goal = 1.1 * without.module + 1;
  std::printf(
      u8"the index's cost, %s: %7.2f ms with it (floor %6.2f ms) | %7.2f ms without it (floor %6.2f ms) | "
      u8"goal <= 1.1 x without + 1 ms = %.2f ms: %s\n",
      what, with.module, with.floor, without.module, without.floor, goal, Goal(with.module <= goal));
}

}  // namespace

int RunAckBench(const AckTarget& target, bool crowdOnly) {
  Runs runs(target);
  std::printf("without the unread index\n");
  const Judged without = Cases(runs, crowdOnly);
  target.makeIndex();
  std::printf("with the unread index (its triggers on dxx_ts)\n");
  const Judged with = Cases(runs, crowdOnly);
  if (!crowdOnly) Compare("last acknowledgement of 100000 recipients", without.last, with.last);
  Compare("50 at once on one row", without.crowd, with.crowd);
  if (runs.lost()) std::printf(u8"an acknowledgement was lost\n");
  return ExitCode(runs.lost() ? 1 : 0);
}

}  // namespace bench
