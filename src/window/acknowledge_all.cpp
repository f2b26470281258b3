// "全知道了": every unread reminder of the employee, read afresh with one locking query (rows
// posted since the window opened included) and changed in a few statements: the deletes in
// batches of ids, the new lists in batches of one update each, every statement within the
// session's packet limit. The host's audit log still gets one entry per row, before the change.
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

std::string LockingQuery(const ModuleState& state) {
  return db::Fill(sql::kUnreadLocked,
                  {db::kReminderTable, db::MemberCondition(state.session, db::col::kRecipients, state.employeeNo),
                   db::MemberCondition(state.session, db::col::kAcknowledged, state.employeeNo)});
}

bool ReadRows(ResultsHandle results, std::vector<UnreadRow>& rows) {
  const std::int32_t count = db::RowCount(results);
  rows.resize(static_cast<std::size_t>(count));
  for (UnreadRow& row : rows) {
    if (!db::ReadField(results, db::col::kId, row.id) ||
        !db::ReadField(results, db::col::kRecipients, row.recipients) ||
        !db::ReadField(results, db::col::kAcknowledged, row.acknowledged)) {
      return false;
    }
    db::NextRow(results);
  }
  return true;
}

// Each row is announced to the host's log before anything changes, as one acknowledgement would.
Changes Decide(const ModuleState& state, const std::vector<UnreadRow>& rows) {
  Changes changes;
  for (const UnreadRow& row : rows) {
    Report(state, kAcknowledge);
    host::LogReport(state.host, state.connection, state.employeeNo,
                    std::string(db::kReminderTable) + "|" + db::Fill(sql::kAckRow, {std::to_string(row.id)}));
    const RowChange change = DecideRowChange(row.recipients, row.acknowledged, state.employeeNo);
    if (change.counted) Report(state, location::kFinish);
    if (change.kind == RowChange::kDelete) changes.deletes.push_back(row.id);
    if (change.kind == RowChange::kMark)
      changes.marks.emplace_back(row.id, db::Quoted(state.session, change.acknowledged));
  }
  return changes;
}

bool Fits(const ModuleState& state, std::size_t length) {
  return length <= kMaxBatchBytes && db::FitsInPacket(state.session, length);
}

// Sends the statements that cover items, each as long as the packet allows. piece gives an
// item's text in the statement's two lists; fill makes the statement of one batch.
template <typename Item, typename Piece, typename FillBatch>
AckOutcome SendBatches(const ModuleState& state, const std::vector<Item>& items, Piece piece, FillBatch fill) {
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
      return AckOutcome{AckOutcome::kFailed, true, kAcknowledge};
    }
    if (host::Execute(state.host, state.connection, statement) == 0) {
      Report(state, kAcknowledge);
      return StatementFailed(state, true, kAcknowledge);
    }
    at = end;
  }
  return AckOutcome{};
}

AckOutcome Apply(const ModuleState& state, const Changes& changes) {
  const AckOutcome deleted = SendBatches(
      state, changes.deletes,
      [](std::int32_t id) { return std::pair<std::string, std::string>("", std::to_string(id)); },
      [](const std::string&, const std::string& ids) { return db::Fill(sql::kDeleteRows, {ids}); });
  if (deleted.kind != AckOutcome::kDone) return deleted;
  return SendBatches(
      state, changes.marks,
      [](const std::pair<std::int32_t, std::string>& mark) {
        const std::string id = std::to_string(mark.first);
        return std::pair<std::string, std::string>(db::Fill(sql::kMarkRowsCase, {id, mark.second}), id);
      },
      [](const std::string& cases, const std::string& ids) {
        return db::Fill(sql::kMarkRows, {cases, ids});
      });
}

}  // namespace

// A query that fails says so, instead of committing nothing and closing as if every reminder
// had been acknowledged.
AckOutcome AcknowledgeAll(ModuleState& state) {
  db::ResultsOwner unread(host::MultiQuery(state.host, state.connection, LockingQuery(state)));
  if (!unread.get()) return StatementFailed(state, true, nullptr);
  std::vector<UnreadRow> rows;
  if (!ReadRows(unread.get(), rows)) return AckOutcome{AckOutcome::kFailed};
  unread.Reset();
  return Apply(state, Decide(state, rows));
}

}  // namespace window
