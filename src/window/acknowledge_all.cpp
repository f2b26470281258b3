// "全知道了": the employee's unread reminders found by the id read outside the transaction (rows
// posted since the window opened included), locked by primary key in ascending id, a batch of ids
// a statement, and re-read under the lock; then changed in a few statements: the deletes in
// batches of ids, the new lists in batches of one update each, every statement within the
// session's packet limit. Only the employee's own rows are locked, so other employees' clicks and
// new posts go on meanwhile. The host's audit log still gets one entry per row, before the change.
#include <string>
#include <vector>

#include "db/comma_list.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/session.h"
#include "db/statement.h"
#include "window/ack_rule.h"
#include "window/acknowledging.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

namespace {

using location::kAcknowledge;

// Even under a server that takes a gigabyte, a statement stays small enough to log and to undo.
constexpr std::size_t kMaxBatchBytes = 512 * 1024;

struct UnreadRow {
  std::int32_t id = 0;
  std::string recipients, acknowledged;
};

struct Changes {
  std::vector<std::int32_t> deletes;
  std::vector<std::pair<std::int32_t, std::string>> marks;  // id and 删除人员's new list, quoted
};

bool ReadRows(ResultsHandle results, std::vector<UnreadRow>& rows) {
  const std::int32_t count = db::RowCount(results);
  for (std::int32_t i = 0; i < count; ++i) {
    UnreadRow row;
    if (!db::ReadField(results, db::col::kId, row.id) ||
        !db::ReadField(results, db::col::kRecipients, row.recipients) ||
        !db::ReadField(results, db::col::kAcknowledged, row.acknowledged)) {
      return false;
    }
    rows.push_back(std::move(row));
    db::NextRow(results);
  }
  return true;
}

// Each row gets the trail and the log entry one acknowledgement would give it, in that order,
// before anything changes.
void Decide(const ModuleState& state, const std::vector<UnreadRow>& rows, Changes& changes) {
  for (const UnreadRow& row : rows) {
    Report(state, kAcknowledge);
    host::LogReport(state.host, state.connection, state.employeeNo,
                    std::string(db::kReminderTable) + "|" + db::Fill(sql::kAckRow, {std::to_string(row.id)}));
    Report(state, kAcknowledge);
    const RowChange change = DecideRowChange(row.recipients, row.acknowledged, state.employeeNo);
    if (change.counted) Report(state, location::kFinish);
    if (change.kind == RowChange::kDelete) changes.deletes.push_back(row.id);
    if (change.kind == RowChange::kMark)
      changes.marks.emplace_back(row.id, db::Quoted(state.session, change.acknowledged));
  }
}

bool Fits(const ModuleState& state, std::size_t length) {
  return length <= kMaxBatchBytes && db::FitsInPacket(state.session, length);
}

// Hands send the statements that cover items, each as long as the packet allows, and stops at the
// first that fails. piece gives an item's text in the statement's two lists; fill makes the
// statement of one batch, when it is about to be sent.
template <typename Item, typename Piece, typename FillBatch, typename Send>
AckOutcome InBatches(const ModuleState& state, const std::vector<Item>& items, Piece piece, FillBatch fill, Send send) {
  const std::size_t overhead = fill("", "").size();
  std::size_t at = 0;
  while (at < items.size()) {
    std::string cases, ids;
    std::size_t end = at;
    for (; end < items.size(); ++end) {
      const auto [casePart, idPart] = piece(items[end]);
      const std::string comma = ids.empty() ? "" : ",";
      const std::size_t length = overhead + cases.size() + casePart.size() + ids.size() + comma.size() + idPart.size();
      if (end > at && !Fits(state, length)) break;
      cases += casePart;
      ids += comma + idPart;
    }
    const std::string statement = fill(cases, ids);
    // A row whose list alone overflows the packet is not sent: the server would drop the connection.
    if (!db::FitsInPacket(state.session, statement.size())) {
      Report(state, kAcknowledge);
      return AckOutcome{AckOutcome::kFailed, true, kAcknowledge, {}};
    }
    const AckOutcome sent = send(statement);
    if (sent.kind != AckOutcome::kDone) return sent;
    at = end;
  }
  return AckOutcome{};
}

std::pair<std::string, std::string> IdPiece(std::int32_t id) { return {"", std::to_string(id)}; }

AckOutcome Execute(const ModuleState& state, const std::string& statement) {
  if (host::Execute(state.host, state.connection, statement) != 0) return AckOutcome{};
  Report(state, kAcknowledge);
  return StatementFailed(state, true, kAcknowledge);
}

// A row that has gone, or that the employee acknowledged elsewhere since the ids were read, is
// not among the locked rows and is left alone.
AckOutcome LockAndDecide(const ModuleState& state, const std::vector<std::int32_t>& ids, Changes& changes) {
  const auto fill = [&state](const std::string&, const std::string& batch) {
    return db::Fill(
        sql::kUnreadLocked,
        {db::kReminderTable, batch, db::MemberCondition(state.session, db::col::kRecipients, state.employeeNo),
         db::MemberCondition(state.session, db::col::kAcknowledged, state.employeeNo), LockClause(state)});
  };
  return InBatches(state, ids, IdPiece, fill, [&state, &changes](const std::string& query) {
    db::ResultsOwner locked(host::MultiQuery(state.host, state.connection, query));
    if (!locked.get()) return StatementFailed(state, true, nullptr);
    std::vector<UnreadRow> rows;
    if (!ReadRows(locked.get(), rows)) return AckOutcome{AckOutcome::kFailed, false, nullptr, std::string()};
    locked.Reset();
    Decide(state, rows, changes);
    return AckOutcome{};
  });
}

AckOutcome Apply(const ModuleState& state, const Changes& changes) {
  const auto execute = [&state](const std::string& statement) { return Execute(state, statement); };
  const AckOutcome deleted = InBatches(
      state, changes.deletes, IdPiece,
      [](const std::string&, const std::string& ids) { return db::Fill(sql::kDeleteRows, {ids}); }, execute);
  if (deleted.kind != AckOutcome::kDone) return deleted;
  return InBatches(
      state, changes.marks,
      [](const std::pair<std::int32_t, std::string>& mark) {
        const std::string id = std::to_string(mark.first);
        return std::pair<std::string, std::string>(db::Fill(sql::kMarkRowsCase, {id, mark.second}), id);
      },
      [](const std::string& cases, const std::string& ids) {
        return db::Fill(sql::kMarkRows, {cases, ids});
      },
      execute);
}

}  // namespace

AckOutcome AcknowledgeAll(ModuleState& state, const std::vector<std::int32_t>& ids) {
  Changes changes;
  const AckOutcome locked = LockAndDecide(state, ids, changes);
  if (locked.kind != AckOutcome::kDone) return locked;
  return Apply(state, changes);
}

}  // namespace window
