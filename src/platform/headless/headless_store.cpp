// Lookup and destruction shared by the headless Ui table and the test driver.
#include "headless_store.h"

namespace headless {

// Holds the single store behind the headless windows, together with the rules for their lifetime
// and focus. Destroying a window only marks it as not existing, and its entry stays in the map.
// Code that acts on a window therefore goes through LiveWindow or LiveControl, which hide such
// entries.
Store& TheStore() {
  static Store store;
  return store;
}

const ControlState* WindowState::control(int id) const {
  for (const ControlState& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

WindowState* LiveWindow(WindowHandle window) {
  auto found = TheStore().windows.find(window.raw());
  if (found == TheStore().windows.end() || !found->second->exists) return nullptr;
  return found->second.get();
}

ControlState* LiveControl(WindowHandle window, int controlId) {
  WindowState* w = LiveWindow(window);
  if (!w) return nullptr;
  // The lookup is const, but the window state it came from is not, so writing through the result
  // is allowed.
  return const_cast<ControlState*>(w->control(controlId));
}

void Note(const char* what, WindowHandle window) {
  TheStore().journal.push_back(std::string(what) + " " + std::to_string(window.raw()));
}

void DestroyNow(WindowHandle window) {
  WindowState* w = LiveWindow(window);
  if (!w || w->destroyedEvents > 0) return;  // gone, or destroy called from its own destroyed event
  Note("destroy", window);
  w->destroyedEvents = 1;
  // Timers stop before the event runs, so a Tick from inside the handler is refused.
  for (ControlState& c : w->controls) c.timerInterval = 0;
  UiEvents events = w->events;
  if (events.destroyed) events.destroyed(events.context, window);
  Note("destroyed", window);
  // Looked up again because the handler may have reset the store, leaving w dangling.
  if (WindowState* still = LiveWindow(window)) {
    still->exists = false;
    still->visible = false;
  }
}

namespace {

// A control without a layout entry cannot take focus.
bool CanTakeFocus(const ControlState& c) { return c.layout && c.layout->focusable && c.enabled && c.visible; }

}  // namespace

bool TakeFocus(WindowHandle window, int controlId) {
  WindowState* w = LiveWindow(window);
  const ControlState* c = w ? w->control(controlId) : nullptr;
  if (!c || !CanTakeFocus(*c)) return false;
  w->focused = controlId;
  return true;
}

void PassFocusOn(WindowHandle window, int fromId) {
  WindowState* w = LiveWindow(window);
  if (!w || w->focused != fromId) return;
  // Cleared first, so no focus remains if the search finds no taker.
  w->focused = 0;
  const std::size_t count = w->controls.size();
  std::size_t from = 0;
  while (from < count && w->controls[from].id != fromId) ++from;
  // Wraps past the end and stops short of the start: with four controls and from at 2, it tries 3,
  // 0 and 1.
  for (std::size_t step = 1; step < count; ++step) {
    const ControlState& next = w->controls[(from + step) % count];
    if (CanTakeFocus(next)) {
      w->focused = next.id;
      return;
    }
  }
}

}  // namespace headless
