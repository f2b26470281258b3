// What the acknowledgement paths share ("知道了", "全知道了", the content click): the outcome of
// one attempt, the click's time budget, and the host transaction that runs an attempt again after
// a deadlock or a row found held for as long as the budget lasts.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/module_state.h"

namespace window {

// A failure may owe the user a message, and the trail a report at the place that failed after
// it; both wait until the transaction is rolled back, so no box is up while a row is held. extra
// is the message's reason: the client's error text as the failure left it, since the rollback
// clears it.
struct AckOutcome {
  enum Kind { kDone, kFailed, kTransient } kind = kDone;
  bool message = false;
  const char* reportAfter = nullptr;
  std::string extra;
};

// A click answers within a few seconds whatever the server's innodb_lock_wait_timeout: its
// statements, retries and pauses all come out of this budget, made when the click begins.
class LockBudget {
 public:
  LockBudget();
  int ElapsedMilliseconds() const;
  int RemainingMilliseconds() const;

 private:
  std::chrono::steady_clock::time_point deadline_;
};

// What follows "for update" in a locking read: it does not wait for a row held elsewhere, where
// the server can say so. A try that finds its row held is run again after a pause instead.
std::string LockClause(const ModuleState& state);

// The outcome of a statement or query of the host that answered failure: transient when the
// server chose it as a deadlock victim, or found its row held.
AckOutcome StatementFailed(const ModuleState& state, bool message, const char* reportAfter);

// Runs attempt inside a host transaction on "dxx_ts" until it commits or fails for good; after a
// deadlock or a row found held it runs again, after a jittered pause, while the budget lasts, and
// then fails as a row another user holds. A commit the server refused is a failure like a
// statement's. Every failure is rolled back before the answer; the answer is never kTransient.
AckOutcome InAckTransaction(ModuleState& state, const LockBudget& budget, const std::function<AckOutcome()>& attempt);

// Shows what a failure owes the user, then its report.
void TellFailure(const ModuleState& state, const AckOutcome& outcome);

// One row: marks the employee in 删除人员, or deletes the row once everyone has acknowledged it.
// Acts on id, whatever the window shows by the time the host answers.
AckOutcome AcknowledgeReminder(ModuleState& state, std::int32_t id);

// The rows of ids that are still the employee's unread reminders, locked by id in ascending
// order and changed in a few statements. ids come from a read outside the transaction, which
// locks nothing.
AckOutcome AcknowledgeAll(ModuleState& state, const std::vector<std::int32_t>& ids);

}  // namespace window
