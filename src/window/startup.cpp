// The reminder window's start-up: guarded against closing while it is set up, it loads the
// employee's unread reminders, shows the first, places and themes itself, or goes away when
// there is nothing to show.
#include <string>

#include "db/comma_list.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

using location::kStartUp;

std::string UnreadRemindersQuery(const db::Session& session, const std::string& employeeNo) {
  return db::Fill(sql::kUnread, {db::kReminderTable, db::MemberCondition(session, db::col::kRecipients, employeeNo),
                                 db::MemberCondition(session, db::col::kAcknowledged, employeeNo)});
}

namespace {

bool LoadReminders(ModuleState& state) {
  Report(state, location::kDispatch);
  state.records.Reset();  // rows of an earlier load are not read any more
  state.records.Reset(host::MultiQuery(state.host, state.connection, UnreadRemindersQuery(state.session, state.employeeNo)));
  Report(state, kStartUp);
  state.totalRows = db::RowCount(state.records.get());
  state.currentRow = 1;
  if (state.totalRows == 0) return false;
  if (!ShowCurrentRecord(state, state.records.get())) {
    Report(state, kStartUp);
    return false;
  }
  UpdateNavButtons(state);
  Report(state, kStartUp);
  return true;
}

}  // namespace

void WindowStartUp(ModuleState& state) {
  Report(state, kStartUp);
  const WindowHandle window = state.window;
  InstallCloseGuard(state, window);
  if (!LoadReminders(state)) {
    Report(state, kStartUp);
    AllowClose(state, window);
    DestroyIfLoaded(state);
    return;
  }
  state.countdown = kCountdownStart;
  PlaceWindow(state);
  ApplyTheme(state);
  Report(state, kStartUp);
  AllowClose(state, window);
}

}  // namespace window
