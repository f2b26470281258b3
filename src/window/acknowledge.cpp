// "知道了": acknowledging the shown reminder, or every unread one of the employee, inside a host
// transaction, and the one-row acknowledgement that the content click runs in a transaction of its
// own. Each row is held from its read to its write, so concurrent acknowledgements never lose one.
#include <string>
#include <vector>

#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/session.h"
#include "db/statement.h"
#include "window/ack_rule.h"
#include "window/acknowledging.h"
#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

namespace {

using location::kAckClick;
using location::kAcknowledge;

std::string Id(std::int32_t id) { return std::to_string(id); }

// A delete or update of the row. A failure is reported here; its message and the report after it
// wait for the rollback.
AckOutcome RunRowChange(const ModuleState& state, const char* location, const std::string& statement) {
  if (host::Execute(state.host, state.connection, statement) != 0) return AckOutcome{};
  Report(state, location);
  return StatementFailed(state, true, location);
}

// With the unread index, the employee's own index row goes first, in this transaction, before
// the row is locked: every other acknowledgement of the row waits on that lock, and the trigger
// would otherwise delete the index row inside it. A failure other than a held row or a deadlock
// (the index dropped since the opening) leaves the work to the trigger, as for any other writer.
enum class OwnIndexRow { kLeftToTrigger, kGone, kHeld };

OwnIndexRow DropOwnIndexRow(const ModuleState& state, std::int32_t id) {
  if (!UnreadIndexAnswers(state.session, state.employeeNo)) return OwnIndexRow::kLeftToTrigger;
  if (host::Execute(state.host, state.connection,
                    db::Fill(sql::kDropOwnIndexRow, {db::Quoted(state.session, state.employeeNo), Id(id)})) != 0)
    return OwnIndexRow::kGone;
  return db::IsTransient(db::LastServerError(state.connection)) ? OwnIndexRow::kHeld : OwnIndexRow::kLeftToTrigger;
}

std::string MarkRow(const ModuleState& state, std::int32_t id, const RowChange& change, OwnIndexRow own) {
  const std::string list = db::Quoted(state.session, change.acknowledged);
  if (own != OwnIndexRow::kGone) return db::Fill(sql::kMarkRow, {list, Id(id)});
  return db::Fill(sql::kMarkRowIndexed,
                  {list, Id(id), db::kUnreadIndexDone, db::Quoted(state.session, Id(id) + "," + state.employeeNo)});
}

AckOutcome FinishAcknowledgement(const ModuleState& state, std::int32_t id, const RowChange& change, OwnIndexRow own) {
  Report(state, location::kFinish);
  const std::string statement =
      change.kind == RowChange::kDelete ? db::Fill(sql::kDeleteRow, {Id(id)}) : MarkRow(state, id, change, own);
  return RunRowChange(state, location::kFinish, statement);
}

void AcknowledgeClicked(ModuleState& state) {
  // Taken before the first host call: a routine of the host may pump messages, and a paging click
  // meanwhile must not move this acknowledgement onto another row.
  const std::int32_t id = state.currentId;
  const LockBudget budget;
  Report(state, kAckClick);
  // A host routine that pumps messages may let another 外部接口_提醒 replace the window meanwhile;
  // only the window clicked is this click's to close.
  const WindowHandle clicked = state.window;
  const bool all = state.platform->ui->isChecked(state.window, kAllCheck);
  // Read before the transaction begins, in a statement of its own, so that the read locks nothing
  // even under SERIALIZABLE: only the rows found are locked, by id, inside the transaction.
  std::vector<std::int32_t> ids;
  const AckOutcome outcome =
      all && !UnreadIds(state, ids)
          ? AckOutcome{AckOutcome::kFailed, true, nullptr, db::LastServerErrorText(state.connection)}
          : InAckTransaction(state, budget, [&state, id, all, &ids] {
              return all ? AcknowledgeAll(state, ids) : AcknowledgeReminder(state, id);
            });
  if (outcome.kind != AckOutcome::kDone) {
    // The window is left alone because the message may have let the countdown destroy it.
    TellFailure(state, outcome);
    Report(state, kAckClick);
    return;
  }
  if (state.window == clicked) DestroyIfLoaded(state);
}

}  // namespace

void OnAckClicked(ModuleState& state) {
  // A message shown on the way runs a modal loop in which the window still takes clicks. A second
  // click would begin a transaction inside this one, and the server would commit the first half.
  const FlagHold acknowledging(state.acknowledging);
  if (!acknowledging.held()) return;
  AcknowledgeClicked(state);
}

AckOutcome AcknowledgeReminder(ModuleState& state, std::int32_t id) {
  Report(state, kAcknowledge);
  host::LogReport(state.host, state.connection, state.employeeNo,
                  std::string(db::kReminderTable) + "|" + db::Fill(sql::kAckRow, {Id(id)}));
  const OwnIndexRow own = DropOwnIndexRow(state, id);
  if (own == OwnIndexRow::kHeld) return StatementFailed(state, true, nullptr);
  db::ResultsOwner row(
      host::MultiQuery(state.host, state.connection, db::Fill(sql::kAckRowLocked, {Id(id), LockClause(state)})));
  Report(state, kAcknowledge);
  // A read that failed for good, the connection lost included, is told with the client's reason.
  if (!row.get()) return StatementFailed(state, true, nullptr);
  std::string recipients;
  std::string acknowledged;
  if (!db::ReadField(row.get(), db::col::kRecipients, recipients) ||
      !db::ReadField(row.get(), db::col::kAcknowledged, acknowledged)) {
    return AckOutcome{AckOutcome::kFailed, true, kAcknowledge, std::string()};
  }
  row.Reset();

  const RowChange change = DecideRowChange(recipients, acknowledged, state.employeeNo);
  if (change.counted) return FinishAcknowledgement(state, id, change, own);
  switch (change.kind) {
    case RowChange::kDelete: return RunRowChange(state, kAcknowledge, db::Fill(sql::kDeleteRow, {Id(id)}));
    case RowChange::kMark: return RunRowChange(state, kAcknowledge, MarkRow(state, id, change, own));
    case RowChange::kKeep: break;
  }
  return AckOutcome{};
}

}  // namespace window
