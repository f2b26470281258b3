// Closing without acknowledging: "关闭" and the one-second countdown. Neither touches the database,
// so the same reminders come back the next time the window opens.
#include <string>

#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {

void OnCloseClicked(ModuleState& state) {
  Report(state, location::kClose);
  DestroyIfLoaded(state);
}

void OnTick(ModuleState& state) {
  Report(state, location::kTick);
  --state.countdown;
  state.platform->ui->setText(state.window, kCloseButton, CloseCaption(state.countdown));
  if (state.countdown == kCountdownFirstCaption - kCountdownSeconds) DestroyIfLoaded(state);
}

}  // namespace window
