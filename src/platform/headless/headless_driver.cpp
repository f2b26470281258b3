// The test side of the headless ui: reading the state and acting as the user would, only where
// the real window would let the user act (an enabled button, a running timer).
#include "headless_store.h"

namespace headless {

// Plays the user against the in-memory windows and lets a test read the outcome. Click, Tick and
// the content and escape actions find a live target, answer false if it cannot be acted on, and
// otherwise run the window's callback before returning. They copy the events first, because a
// callback may destroy the window it came from. Window and Control also find destroyed windows
// still in the store, so their last state can be checked.
const WindowState* Window(WindowHandle window) {
  auto found = TheStore().windows.find(window.raw());
  return found == TheStore().windows.end() ? nullptr : found->second.get();
}

const ControlState* Control(WindowHandle window, int controlId) {
  const WindowState* w = Window(window);
  return w ? w->control(controlId) : nullptr;
}

std::vector<WindowHandle> LiveWindows() {
  std::vector<WindowHandle> live;
  // Walks the creation order, since the map is sorted by handle; destroyed windows are still
  // listed there and are filtered out.
  for (WindowHandle h : TheStore().order)
    if (LiveWindow(h)) live.push_back(h);
  return live;
}

WindowHandle LastWindow() { return TheStore().lastWindow; }
const std::vector<WarningBox>& Warnings() { return TheStore().warnings; }
const std::vector<std::string>& Journal() { return TheStore().journal; }

bool Click(WindowHandle window, int controlId) {
  const ControlState* c = LiveControl(window, controlId);
  if (!c || c->kind != ControlKind::PictureButton || !c->enabled || !c->visible) return false;
  // Focus moves before the event, so the handler already sees the button focused. A button that
  // takes no focus is clicked all the same.
  TakeFocus(window, controlId);
  // LiveWindow needs no null test here: LiveControl found the window alive, and TakeFocus runs no
  // callback.
  UiEvents events = LiveWindow(window)->events;
  if (events.clicked) events.clicked(events.context, controlId);
  return true;
}

bool Focus(WindowHandle window, int controlId) { return TakeFocus(window, controlId); }

bool Tick(WindowHandle window, int timerId) {
  const ControlState* c = LiveControl(window, timerId);
  // An interval of 0 is a stopped timer. Time plays no part: one call gives one tick.
  if (!c || c->kind != ControlKind::Timer || c->timerInterval <= 0) return false;
  UiEvents events = LiveWindow(window)->events;
  if (events.tick) events.tick(events.context, timerId);
  return true;
}

bool PressContent(WindowHandle window, int x, int y, int keys) {
  WindowState* w = LiveWindow(window);
  if (!w) return false;
  for (const ControlState& c : w->controls) {
    // One visible edit box is enough. The coordinates are handed on as given and not matched
    // against the box, and the answer is true even when no handler is set.
    if (c.kind != ControlKind::EditBox || !c.visible) continue;
    UiEvents events = w->events;
    if (events.contentPressed) events.contentPressed(events.context, x, y, keys);
    return true;
  }
  return false;
}

bool ScrollContent(WindowHandle window) {
  WindowState* w = LiveWindow(window);
  if (!w) return false;
  for (const ControlState& c : w->controls) {
    if (c.kind != ControlKind::EditBox || !c.visible) continue;
    UiEvents events = w->events;
    if (events.scrolled) events.scrolled(events.context);
    return true;
  }
  return false;
}

bool PressEscape(WindowHandle window) {
  WindowState* w = LiveWindow(window);
  if (!w) return false;
  UiEvents events = w->events;
  if (events.cancelled) events.cancelled(events.context);
  return true;
}

bool SetChecked(WindowHandle window, int controlId, bool checked) {
  ControlState* c = LiveControl(window, controlId);
  if (!c || c->kind != ControlKind::CheckBox || !c->enabled) return false;
  // Only the state changes; no event runs.
  c->checked = checked;
  return true;
}

std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  WindowState* w = LiveWindow(window);
  // 0 can also be the procedure's own answer, so it does not prove that the message went
  // undelivered.
  if (!w || !w->proc) return 0;
  return w->proc(window.raw(), message, wParam, lParam);
}

// Destroys nothing itself: what happens to the window is up to its procedure.
std::intptr_t RequestClose(WindowHandle window) { return Send(window, kWmClose); }

void SetScreenSize(int width, int height) {
  TheStore().screenWidth = width;
  TheStore().screenHeight = height;
}

void SetTaskbarRect(const Rect& rect) { TheStore().taskbar = rect; }

void SetDpi(int dpi) { TheStore().dpi = dpi; }

void FailNextLoad() { TheStore().failNextLoad = true; }

void Reset() {
  Store& store = TheStore();
  // Carried over the reset so that a handle kept from before cannot match a window created later.
  const Handle next = store.nextHandle;
  // Frees the windows without running their destroyed events; pointers obtained from Window or
  // Control dangle from here on.
  store = Store();
  store.nextHandle = next;
}

}  // namespace headless
