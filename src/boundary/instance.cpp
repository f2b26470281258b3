// The one ModuleState, bound lazily: nothing happens at load, so the host may call any export
// first. Creating it registers what the library's unload does with it.
#include "boundary/instance.h"

#include <initializer_list>
#include <string>

#include "platform/system.h"
#include "window/reminder_window.h"

namespace {

ModuleState* inPlace = nullptr;

ModuleState& Own();

// Destroys a window that still exists, releases records and the texts.
void Unload() {
  ModuleState& state = Own();
  // A window left behind would keep a procedure that points into unloaded code.
  if (state.platform) window::Destroy(state);
  for (std::string* text : {&state.employeeNo, &state.currentSender, &state.versionText, &state.interfaceText}) {
    text->clear();
    text->shrink_to_fit();
  }
}

struct Owned {
  Owned() { SetUnloadHandler(&Unload); }
  ModuleState state;
};

ModuleState& Own() {
  static Owned owned;
  return owned.state;
}

}  // namespace

ModuleState& State() { return inPlace ? *inPlace : Own(); }

ModuleState& BoundState() {
  ModuleState& state = State();
  if (!state.platform) state.platform = &SystemPlatform();
  host::Resolve(state.host, *state.platform->dynlib);
  return state;
}

StateInPlace::StateInPlace(ModuleState& state) : previous_(inPlace) { inPlace = &state; }

StateInPlace::~StateInPlace() { inPlace = previous_; }
