// The host transaction around an acknowledgement. Concurrent acknowledgements queue on their rows'
// locks; when the server breaks a deadlock or a lock wait times out, the victim's work is undone
// whole and run again after a short pause, so the user sees a message only when it keeps failing.
#include <cstdint>

#include "db/session.h"
#include "window/acknowledging.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {

namespace {

// On a cluster a row's acknowledgements from different nodes meet only at commit, where all but
// one fail with a deadlock and go again: a hundred at once on three nodes needed more than five
// tries. A lock wait that timed out has cost a whole innodb_lock_wait_timeout, so fewer of those.
constexpr int kAttempts = 10;
constexpr int kLockWaitAttempts = 5;

// 10, 20, 40, 80, then 160 ms (about 1 s in all), spread by the connection so that two victims
// do not meet again in step.
int BackOff(const ModuleState& state, int attempt) {
  return (10 << (attempt < 4 ? attempt : 4)) +
         static_cast<int>((static_cast<std::uintptr_t>(state.connection.raw()) >> 4) % 7);
}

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

}  // namespace

AckOutcome StatementFailed(const ModuleState& state, bool message, const char* reportAfter) {
  const bool transient = db::IsTransient(db::LastServerError(state.connection));
  return AckOutcome{transient ? AckOutcome::kTransient : AckOutcome::kFailed, message, reportAfter};
}

AckOutcome InAckTransaction(ModuleState& state, const std::function<AckOutcome()>& attempt) {
  int lockWaits = 0;
  for (int tried = 1;; ++tried) {
    AckOutcome outcome;
    {
      AckTransaction transaction(state);
      outcome = attempt();
      if (outcome.kind == AckOutcome::kDone) outcome = transaction.Commit();
      // Asked before the rollback answers and clears it.
      if (outcome.kind == AckOutcome::kTransient && db::IsLockWaitTimeout(db::LastServerError(state.connection)))
        ++lockWaits;
      transaction.Rollback();
    }
    if (outcome.kind != AckOutcome::kTransient) return outcome;
    if (tried == kAttempts || lockWaits == kLockWaitAttempts)
      return AckOutcome{AckOutcome::kFailed, true, outcome.reportAfter};
    PauseMilliseconds(BackOff(state, tried - 1));
  }
}

void TellFailure(const ModuleState& state, const AckOutcome& outcome) {
  if (outcome.message) host::Message(state.host, state.connection, message::kRowUnusable);
  if (outcome.reportAfter) Report(state, outcome.reportAfter);
}

}  // namespace window
