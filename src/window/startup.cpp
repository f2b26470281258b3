// The reminder window's start-up: guarded against closing while it is set up, it loads the
// employee's unread reminders, shows the first, places and themes itself, or goes away when
// there is nothing to show.
#include <cstdint>

#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {

using location::kStartUp;

namespace {

bool LoadReminders(ModuleState& state) {
  Report(state, location::kDispatch);
  const bool loaded = LoadUnreadIds(state);
  Report(state, kStartUp);
  state.totalRows = static_cast<std::int32_t>(state.records.ids.size());
  state.currentRow = 1;
  if (!loaded || state.totalRows == 0) return false;
  // Every row that went since the ids were read: nothing to read after all.
  const PageShown first = ShowFirstPage(state);
  if (first == PageShown::kNoneLeft) return false;
  if (first == PageShown::kNotShown) {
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
  state.countdown = kCountdownFirstCaption;
  PlaceWindow(state);
  ApplyTheme(state);
  Report(state, kStartUp);
  AllowClose(state, window);
}

}  // namespace window
