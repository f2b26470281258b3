// The rows the window pages through: the opening reads only the unread reminders' ids, and each
// page fetches its one row by id when it is shown, so neither the time to open nor the memory
// held grows with other people's rows or with the contents of the backlog.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "db/comma_list.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

// The index holds the items of 收件人: an employee number that holds a comma can match across
// items, and one longer than the index's column is in no row of it. The window's test decides
// for those.
bool UnreadIndexAnswers(const db::Session& session, const std::string& employeeNo) {
  return session.unreadIndex && employeeNo.find(',') == std::string::npos &&
         employeeNo.size() <= db::kUnreadIndexWidth;
}

std::string UnreadRemindersQuery(const db::Session& session, const std::string& employeeNo) {
  if (UnreadIndexAnswers(session, employeeNo))
    return db::Fill(sql::kUnreadIndexed, {db::col::kId, db::kUnreadIndexTable, db::col::kEmployeeNo,
                                          db::Quoted(session, employeeNo), db::col::kId});
  return db::Fill(sql::kUnread,
                  {db::col::kId, db::kReminderTable, db::MemberCondition(session, db::col::kRecipients, employeeNo),
                   db::MemberCondition(session, db::col::kAcknowledged, employeeNo), db::col::kId});
}

std::string UnreadRowQuery(const db::Session& session, const std::string& employeeNo, std::int32_t id) {
  using namespace db::col;
  return db::Fill(
      sql::kUnreadRow,
      {kRecipients, kSender, kAcknowledged, kType, kId, kContent, kTime, db::kReminderTable, kId, std::to_string(id),
       db::MemberCondition(session, kRecipients, employeeNo), db::MemberCondition(session, kAcknowledged, employeeNo)});
}

namespace {

void TellUnreadable(const ModuleState& state) {
  host::Message(state.host, state.connection, message::kRowUnusable, host::MysqlError(state.host, state.connection));
}

}  // namespace

bool UnreadIds(const ModuleState& state, std::vector<std::int32_t>& ids) {
  const db::ResultsOwner unread(
      host::MultiQuery(state.host, state.connection, UnreadRemindersQuery(state.session, state.employeeNo)));
  if (!unread.get()) return false;
  const std::int32_t rows = db::RowCount(unread.get());
  ids.reserve(static_cast<std::size_t>(rows));
  std::int32_t id = 0;
  for (std::int32_t row = 0; row < rows && db::ReadField(unread.get(), db::col::kId, id); ++row) {
    ids.push_back(id);
    db::NextRow(unread.get());
  }
  return true;
}

// Not told: a host may poll the opening on a timer, and an outage must not put up a box at every poll.
bool LoadUnreadIds(ModuleState& state) {
  state.records.Reset();
  return UnreadIds(state, state.records.ids);
}

namespace {

// told: whether a failed fetch owes the user a message, which only a click of theirs does.
PageShown FetchAndShow(ModuleState& state, std::int32_t row, int step, bool told) {
  std::vector<std::int32_t>& ids = state.records.ids;
  for (;;) {
    state.totalRows = static_cast<std::int32_t>(ids.size());
    if (ids.empty()) return PageShown::kNoneLeft;
    row = std::clamp(row, std::int32_t{1}, state.totalRows);
    state.currentRow = row;
    const db::ResultsOwner page(
        host::MultiQuery(state.host, state.connection, UnreadRowQuery(state.session, state.employeeNo, ids[row - 1])));
    if (!page.get()) {
      if (told) TellUnreadable(state);
      return PageShown::kNotShown;
    }
    if (db::RowCount(page.get()) > 0)
      return ShowCurrentRecord(state, page.get()) ? PageShown::kShown : PageShown::kNotShown;
    // Gone or read elsewhere: the ids after it move up one, so going forward the same number is next.
    ids.erase(ids.begin() + (row - 1));
    if (step < 0) --row;
  }
}

}  // namespace

PageShown ShowPage(ModuleState& state, std::int32_t row, int step) { return FetchAndShow(state, row, step, true); }

PageShown ShowFirstPage(ModuleState& state) { return FetchAndShow(state, 1, +1, false); }

}  // namespace window
