// The one ModuleState, bound lazily: nothing happens at load, so the host may call any export first.
#include "boundary/module_state.h"

#include "window/reminder_window.h"

ModuleState& State() {
  static ModuleState state;
  return state;
}

ModuleState& BoundState() {
  ModuleState& state = State();
  if (!state.platform) state.platform = &SystemPlatform();
  host::Resolve(state.host, *state.platform->dynlib);
  return state;
}

void ModuleUnload() {
  ModuleState& state = State();
  // A window left behind would keep a procedure that points into unloaded code.
  if (state.platform) window::Destroy(state);
  state.employeeNo.clear();
  state.employeeNo.shrink_to_fit();
  state.currentSender.clear();
  state.currentSender.shrink_to_fit();
  state.versionText.clear();
  state.versionText.shrink_to_fit();
  state.interfaceText.clear();
  state.interfaceText.shrink_to_fit();
}
