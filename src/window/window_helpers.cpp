// Whether the reminder window still exists, and destroying it only then: every routine that may
// run after a modal message loop (where ticks can destroy the window) goes through these. And the
// window's location report.
#include "window/window_routines.h"

namespace window {

bool WindowLoaded(const ModuleState& state) {
  return state.window && state.platform && state.platform->ui && state.platform->ui->exists(state.window);
}

void Report(const ModuleState& state, const char* location) { host::Report(state.host, location, state.employeeNo); }

void DestroyIfLoaded(ModuleState& state) {
  if (WindowLoaded(state)) state.platform->ui->destroy(state.window);
}

}  // namespace window
