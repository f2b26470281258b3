// The host transaction around an acknowledgement. Concurrent acknowledgements take turns on their
// rows' locks: one that finds its row held, or that the server picks as a deadlock victim, is
// undone whole and run again after a pause, so the user sees a message only when the row stays
// held past the click's budget.
#include <algorithm>
#include <cstdint>
#include <random>

#include "db/session.h"
#include "window/acknowledging.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {

namespace {

using Clock = std::chrono::steady_clock;

// The click's whole budget is 5 s; half a second of it is kept for the rollback, the commit's
// round trip and the message call.
constexpr std::chrono::milliseconds kLockBudget{4500};

// A crowd on one row takes turns by trying again rather than by queueing in the server, whose
// deadlock check grows with every waiter on the row (200 waiters took 14 s where 200 retrying took
// 0.2 s); on a cluster the losers at commit go again the same way. A pause is spread at random
// up to half the time the click has waited so far, so that two victims do not meet again in step:
// a crowd that clears in tens of milliseconds is tried again within milliseconds, and a row held
// for the whole budget costs a few dozen tries (the spread stops growing at 250 ms), not hundreds.
class Jitter {
 public:
  explicit Jitter(const ModuleState& state)
      : random_(static_cast<std::uint32_t>(static_cast<std::uintptr_t>(state.connection.raw()) ^
                                           static_cast<std::uintptr_t>(Clock::now().time_since_epoch().count()))) {}
  int Next(int waitedMilliseconds) {
    const int spread = std::clamp(waitedMilliseconds / 2, 2, 250);
    return 1 + std::uniform_int_distribution<int>(0, spread)(random_);
  }

 private:
  std::minstd_rand random_;
};

// Rolled back unless committed, so that an attempt cut short by an exception leaves nothing open.
class AckTransaction {
 public:
  explicit AckTransaction(const ModuleState& state) : state_(state) {
    host::BeginTransaction(state_.host, state_.connection);
  }
  ~AckTransaction() { Rollback(); }
  AckTransaction(const AckTransaction&) = delete;
  AckTransaction& operator=(const AckTransaction&) = delete;

  // The host's commit routine answers nothing: the connection tells whether the server took it.
  // A commit that failed, the connection lost with it included, must never pass for one that worked.
  AckOutcome Commit() {
    open_ = false;
    host::CommitTransaction(state_.host, state_.connection);
    if (db::LastServerError(state_.connection) == 0) return AckOutcome{};
    open_ = true;
    return StatementFailed(state_, true, nullptr);
  }
  void Rollback() {
    if (!open_) return;
    open_ = false;
    host::RollbackTransaction(state_.host, state_.connection);
  }

 private:
  const ModuleState& state_;
  bool open_ = true;
};

AckOutcome HeldByAnother(const AckOutcome& last) {
  return AckOutcome{AckOutcome::kFailed, true, last.reportAfter, message::kHeldByAnother};
}

}  // namespace

LockBudget::LockBudget() : deadline_(Clock::now() + kLockBudget) {}

int LockBudget::ElapsedMilliseconds() const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - (deadline_ - kLockBudget)).count());
}

int LockBudget::RemainingMilliseconds() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string LockClause(const ModuleState& state) { return db::LockWaitClause(state.session); }

AckOutcome StatementFailed(const ModuleState& state, bool message, const char* reportAfter) {
  const unsigned error = db::LastServerError(state.connection);
  return AckOutcome{db::IsTransient(error) ? AckOutcome::kTransient : AckOutcome::kFailed, message, reportAfter,
                    db::LastServerErrorText(state.connection)};
}

AckOutcome InAckTransaction(ModuleState& state, const LockBudget& budget, const std::function<AckOutcome()>& attempt) {
  Jitter jitter(state);
  for (;;) {
    AckOutcome outcome;
    {
      AckTransaction transaction(state);
      outcome = attempt();
      if (outcome.kind == AckOutcome::kDone) outcome = transaction.Commit();
      transaction.Rollback();
    }
    if (outcome.kind != AckOutcome::kTransient) return outcome;
    const int pause = jitter.Next(budget.ElapsedMilliseconds());
    if (budget.RemainingMilliseconds() <= pause) return HeldByAnother(outcome);
    PauseMilliseconds(pause);
  }
}

void TellFailure(const ModuleState& state, const AckOutcome& outcome) {
  if (outcome.message) host::Message(state.host, state.connection, message::kRowUnusable, outcome.extra);
  if (outcome.reportAfter) Report(state, outcome.reportAfter);
}

}  // namespace window
