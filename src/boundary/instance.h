// The one ModuleState of the loaded module. Only the exports and the library's unload reach it;
// everything below gets it by reference.
#pragma once
#include "state/module_state.h"

// The instance as it is, and bound: its platform set to SystemPlatform() unless a test bound it
// first, and its host routines resolved.
ModuleState& State();
ModuleState& BoundState();

// While one lives, the exports act on the given state instead of the module's own: a test's
// fresh state, bound to the platform it drives.
class StateInPlace {
 public:
  explicit StateInPlace(ModuleState& state);
  ~StateInPlace();
  StateInPlace(const StateInPlace&) = delete;
  StateInPlace& operator=(const StateInPlace&) = delete;

 private:
  ModuleState* previous_;
};
