// What the acknowledgement paths share ("知道了", "全知道了", the content click): the outcome of
// one attempt, and the host transaction that runs it again after a deadlock or a lock wait.
#pragma once
#include <cstdint>
#include <functional>

#include "state/module_state.h"

namespace window {

// A failure may owe the user a message, and the trail a report at the place that failed after
// it; both wait until the transaction is rolled back, so no box is up while a row is held.
struct AckOutcome {
  enum Kind { kDone, kFailed, kTransient } kind = kDone;
  bool message = false;
  const char* reportAfter = nullptr;
};

// The outcome of a statement or query of the host that answered failure: transient when the
// server chose it as a deadlock victim or its lock wait timed out.
AckOutcome StatementFailed(const ModuleState& state, bool message, const char* reportAfter);

// Runs attempt inside a host transaction on "dxx_ts" until it commits, fails for good, or met a
// deadlock or lock wait on each of a few tries. A commit the server refused is a failure like a
// statement's. Every failure is rolled back before the answer; the answer is never kTransient.
AckOutcome InAckTransaction(ModuleState& state, const std::function<AckOutcome()>& attempt);

// Shows what a failure owes the user, then its report.
void TellFailure(const ModuleState& state, const AckOutcome& outcome);

// One row: marks the employee in 删除人员, or deletes the row once everyone has acknowledged it.
// Acts on id, whatever the window shows by the time the host answers.
AckOutcome AcknowledgeReminder(ModuleState& state, std::int32_t id);

// Every unread row of the employee, read with one locking query and changed in a few statements.
AckOutcome AcknowledgeAll(ModuleState& state);

}  // namespace window
