// "知道了": acknowledging the shown reminder, or every unread one of the employee, inside one host
// transaction, and the per-row acknowledgement that the content click reuses without one.
// A row is deleted once every recipient has acknowledged it; otherwise the employee is listed in 删除人员.
#include <string>
#include <vector>

#include "db/comma_list.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

namespace {

using location::kAckClick;
using location::kAcknowledge;
using message::kRowUnusable;

std::string RowQuery(std::int32_t id) { return db::Fill(sql::kAckRow, {std::to_string(id)}); }

std::string DeleteStatement(std::int32_t id) { return db::Fill(sql::kDeleteRow, {std::to_string(id)}); }

std::string UpdateStatement(const db::Session& session, std::int32_t id, const std::string& acknowledged) {
  return db::Fill(sql::kMarkRow, {db::Quoted(session, acknowledged), std::to_string(id)});
}

// Runs a delete or update of the row; on failure the user is told, between two reports (both
// the host's trail, as are the repeated reports below).
bool RunRowChange(const ModuleState& state, const char* location, const std::string& statement) {
  if (host::Execute(state.host, state.connection, statement) != 0) return true;
  Report(state, location);
  host::Message(state.host, state.connection, kRowUnusable);
  Report(state, location);
  return false;
}

int CountMatches(const std::vector<std::string>& recipients, const std::vector<std::string>& acknowledged) {
  int matches = 0;
  for (const std::string& recipient : recipients) {
    if (recipient.empty()) continue;
    for (const std::string& item : acknowledged) {
      if (!item.empty() && item == recipient) ++matches;
    }
  }
  return matches;
}

int CountNonEmpty(const std::vector<std::string>& items) {
  int count = 0;
  for (const std::string& item : items) count += item.empty() ? 0 : 1;
  return count;
}

bool FinishAcknowledgement(ModuleState& state, const std::vector<std::string>& recipients,
                           const std::vector<std::string>& acknowledged, const std::string& newText) {
  Report(state, location::kFinish);
  // Duplicates count every time they match, so the counts can pass each other without meeting;
  // then the row keeps being marked rather than deleted.
  const bool everyoneDone = CountMatches(recipients, acknowledged) == CountNonEmpty(recipients);
  const std::string statement =
      everyoneDone ? DeleteStatement(state.currentId) : UpdateStatement(state.session, state.currentId, newText);
  return RunRowChange(state, location::kFinish, statement);
}

// The host transaction of one "知道了": begun at once, and rolled back unless committed, so that
// even a click cut short by an exception leaves nothing open on the host's connection.
class AckTransaction {
 public:
  explicit AckTransaction(const ModuleState& state) : state_(state) {
    host::BeginTransaction(state_.host, state_.connection);
  }
  ~AckTransaction() {
    if (open_) host::RollbackTransaction(state_.host, state_.connection);
  }
  AckTransaction(const AckTransaction&) = delete;
  AckTransaction& operator=(const AckTransaction&) = delete;
  void Commit() {
    open_ = false;
    host::CommitTransaction(state_.host, state_.connection);
  }
  // The window is left alone because a message shown on the way may have let the countdown destroy it.
  void GiveUp() {
    open_ = false;
    host::RollbackTransaction(state_.host, state_.connection);
    Report(state_, kAckClick);
  }

 private:
  const ModuleState& state_;
  bool open_ = true;
};

// Every unread reminder of the employee, read afresh so that rows posted since the window opened
// are acknowledged too. False at the first row that fails, and when the query itself fails: an
// empty commit would tell the user everything was acknowledged while every reminder comes back.
bool AcknowledgeAll(ModuleState& state) {
  db::ResultsOwner unread(
      host::MultiQuery(state.host, state.connection, UnreadRemindersQuery(state.session, state.employeeNo)));
  if (!unread.get()) {
    host::Message(state.host, state.connection, kRowUnusable);
    return false;
  }
  const std::int32_t rows = db::RowCount(unread.get());
  for (std::int32_t row = 0; row < rows; ++row) {
    if (!db::ReadField(unread.get(), db::col::kId, state.currentId)) return false;
    if (!AcknowledgeReminder(state)) return false;
    db::NextRow(unread.get());
  }
  return true;
}

void AcknowledgeClicked(ModuleState& state) {
  Report(state, kAckClick);
  // A host routine that pumps messages may let another 外部接口_提醒 replace the window meanwhile;
  // only the window clicked is this click's to close.
  const WindowHandle clicked = state.window;
  AckTransaction transaction(state);
  if (!state.platform->ui->isChecked(state.window, kAllCheck)) {
    if (!AcknowledgeReminder(state)) return transaction.GiveUp();
  } else if (!AcknowledgeAll(state)) {
    // The loop moved currentId through the rows; it must name the reminder the user sees now,
    // which paging during the failure message may have changed, or the next click acts off screen.
    state.currentId = state.shownId;
    return transaction.GiveUp();
  }
  transaction.Commit();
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

bool AcknowledgeReminder(ModuleState& state) {
  Report(state, kAcknowledge);
  const std::int32_t id = state.currentId;
  host::LogReport(state.host, state.connection, state.employeeNo,
                  std::string(db::kReminderTable) + "|" + RowQuery(id));
  db::ResultsOwner row(host::MultiQuery(state.host, state.connection, RowQuery(id)));
  Report(state, kAcknowledge);
  if (!row.get()) return false;
  std::string recipientsText;
  std::string acknowledgedText;
  if (!db::ReadField(row.get(), db::col::kRecipients, recipientsText) ||
      !db::ReadField(row.get(), db::col::kAcknowledged, acknowledgedText)) {
    row.Reset();
    host::Message(state.host, state.connection, kRowUnusable);
    Report(state, kAcknowledge);
    return false;
  }
  row.Reset();

  const std::vector<std::string> recipients = db::SplitCommaList(recipientsText);
  std::vector<std::string> acknowledged = db::SplitCommaList(acknowledgedText);
  // ",E," splits into "" and E: the employee is the only recipient. The empty first item keeps
  // "x,E", written by others without the enclosing commas, from passing for it and losing x's reminder.
  if (recipients.size() == 2 && recipients[0].empty() && recipients[1] == state.employeeNo) {
    return RunRowChange(state, kAcknowledge, DeleteStatement(id));
  }
  // Acknowledged already, from another window or workstation since this one loaded the row:
  // listing the employee twice would count twice and could delete the row before the others saw it.
  if (db::IsMember(acknowledgedText, state.employeeNo)) return true;
  // The first acknowledgement only marks the row, without counting.
  if (acknowledgedText.empty()) {
    return RunRowChange(state, kAcknowledge, UpdateStatement(state.session, id, "," + state.employeeNo + ","));
  }
  acknowledged.push_back(state.employeeNo);
  // A list written elsewhere may lack its closing comma ("a", ",a"): without one the employee
  // would run into the last entry and both acknowledgements would be lost.
  const std::string separator = acknowledgedText.back() == ',' ? "" : ",";
  return FinishAcknowledgement(state, recipients, acknowledged, acknowledgedText + separator + state.employeeNo + ",");
}

}  // namespace window
