// The cases of lock_wait_bench: 知道了, 全知道了 and the content click on a row another connection
// holds, at innodb_lock_wait_timeout 50 (the server's default) and 5, each beside the floor: the
// same locking read sent straight to the server as the module sends it, refused at once.
#include "support/lock_wait_runs.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "support/reminder_rows.h"
#include "window/window_codes.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBoundMs = 5000;
double Timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* NameOf(Click click) {
  switch (click) {
    case Click::kAckAll: return u8"全知道了";
    case Click::kContent: return u8"the content click";
    case Click::kAck: break;
  }
  return u8"知道了";
}

class Runs {
 public:
  explicit Runs(const LockWaitTarget& target) : t_(target) {}

  // One click on a held row, from the click to its answer. False when it was not told.
  double Held(Click click, bool& told) {
    t_.exec("delete from dxx_ts");
    t_.exec(testrows::InsertReminder(testrows::To(",bench,other,")));
    const std::string id = t_.value("select max(`id`) from dxx_ts");
    const std::intptr_t window = t_.open("bench");
    t_.exec("START TRANSACTION");
    t_.exec("select `id` from dxx_ts where `id`=" + id + " for update");
    t_.clearJournal();
    const double ms = Timed([&] { t_.click(window, click); });
    told = window != 0 && t_.messages() == 1 && t_.lastMessageExtra() == window::message::kHeldByAnother;
    t_.exec("COMMIT");
    t_.close();
    return ms;
  }

  // The module's locking read of the row, sent straight on the host's connection while the row is
  // held: the server's own refusal, at once.
  double Floor() {
    const std::string id = t_.value("select max(`id`) from dxx_ts");
    t_.exec("START TRANSACTION");
    t_.exec("select `id` from dxx_ts where `id`=" + id + " for update");
    const double ms = Timed([&] {
      try {
        t_.hostExec("select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + id + "' for update nowait");
      } catch (const std::exception&) {
      }
    });
    t_.exec("COMMIT");
    return ms;
  }

 private:
  const LockWaitTarget& t_;
};

}  // namespace

int RunLockWaitBench(const LockWaitTarget& target) {
  Runs runs(target);
  bool missed = false;
  for (const int timeout : {50, 5}) {
    target.hostExec("SET SESSION innodb_lock_wait_timeout=" + std::to_string(timeout));
    for (const Click click : {Click::kAck, Click::kAckAll, Click::kContent}) {
      bool told = false;
      const double ms = runs.Held(click, told);
      const double floor = runs.Floor();
      const bool met = told && ms <= kBoundMs;
      missed = missed || !met;
      std::printf(
          u8"%s, row held, innodb_lock_wait_timeout %2d: %7.1f ms, %s | floor (its locking read sent directly, "
          u8"refused) %7.2f ms | goal <= %.0f ms: %s\n",
          NameOf(click), timeout, ms, told ? u8"told another user holds it" : u8"NOT told", floor, kBoundMs,
          met ? "met" : "NOT met");
    }
  }
  target.hostExec("SET SESSION innodb_lock_wait_timeout=DEFAULT");
  return missed ? 1 : 0;
}

}  // namespace bench
