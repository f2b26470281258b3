// The reminder window as the boundary sees it: load it for ModuleState's employee, destroy it.
#pragma once
#include "state/module_state.h"

namespace window {

// Loads the window non-modally; its start-up runs before this returns. Answers the handle of a
// window that still exists afterwards (shown without taking the focus), else none.
// A window that is still open is replaced.
WindowHandle Load(ModuleState& state);
// Destroys the window if it exists; records is released with it.
void Destroy(ModuleState& state);

}  // namespace window
