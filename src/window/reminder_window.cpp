// Loading and destroying the reminder window, and the wiring of its events to the routines.
// The window owns records: they are released when the window that loaded them goes.
#include "window/reminder_window.h"

#include "db/result_set.h"
#include "db/session.h"
#include "state/edge.h"
#include "window/layout.h"
#include "window/window_routines.h"

namespace window {
namespace {

ModuleState& Of(void* context) { return *static_cast<ModuleState*>(context); }

// Each event runs inside the edge's guard: the window procedure that raised it returns to the
// system, never unwinds through it.
template <typename Body>
void Guarded(ModuleState& state, Body&& body) {
  state.host.caller = state.employeeNo;
  edge::Guarded(state, state.employeeNo.c_str(), body);
}

void OnCreated(void* context, WindowHandle window) {
  ModuleState& state = Of(context);
  state.window = window;
  const bool started = edge::Guarded(state, state.employeeNo.c_str(), false, [&] {
    WindowStartUp(state);
    return true;
  });
  // A start-up cut short would leave a window that refuses to close and shows half a row.
  if (!started) {
    state.closeAllowed = 1;
    DestroyIfLoaded(state);
  }
}

void Clicked(ModuleState& state, int controlId) {
  switch (controlId) {
    case kFirstButton: OnFirstClicked(state); break;
    case kPrevButton: OnPrevClicked(state); break;
    case kNextButton: OnNextClicked(state); break;
    case kLastButton: OnLastClicked(state); break;
    case kAckButton: OnAckClicked(state); break;
    case kCloseButton: OnCloseClicked(state); break;
    default: break;
  }
}

// The host may have changed the session since the window opened (SET NAMES, sql_mode): a
// click's statements are composed for the session as it is now, one round trip before them.
void AskSessionAgain(ModuleState& state) { state.session = db::AskSession(state.connection); }

void OnClicked(void* context, int controlId) {
  ModuleState& state = Of(context);
  Guarded(state, [&] {
    if (controlId != kCloseButton) AskSessionAgain(state);
    Clicked(state, controlId);
  });
}

void OnTimer(void* context, int timerId) {
  ModuleState& state = Of(context);
  if (timerId == kTimer) Guarded(state, [&] { OnTick(state); });
}

void OnContentPressed(void* context, int x, int y, int keys) {
  ModuleState& state = Of(context);
  Guarded(state, [&] {
    AskSessionAgain(state);
    OpenReferencedRecord(state, x, y, keys);
  });
}

// What failed is the platform's word, kept for the developer; the trail gets where and whom.
void OnFailed(void* context, const char* what) {
  const ModuleState& state = Of(context);
  edge::ReportFailure(state, state.employeeNo.c_str(), what);
}

void OnScrolled(void* context) {
  ModuleState& state = Of(context);
  Guarded(state, [&] { StopCountdown(state); });
}

void OnCancelled(void* context) {
  ModuleState& state = Of(context);
  Guarded(state, [&] { OnCloseClicked(state); });
}

// Only the window ModuleState knows about gives up its records: a replaced window's late
// destroy must not take the rows of its successor.
void OnDestroyed(void* context, WindowHandle window) {
  ModuleState& state = Of(context);
  if (window != state.window) return;
  state.records.Reset();
  state.window = WindowHandle();
  // A dead window's handle can be reused by another window; the guard must never be put back
  // on it, so it ends with the window instead of at the next install.
  if (state.guardedWindow == window) state.guardedWindow = WindowHandle();
}

}  // namespace

WindowHandle Load(ModuleState& state) {
  Destroy(state);  // one window at a time: a new load replaces the open one
  if (state.window) return WindowHandle();  // it could not be destroyed from this thread
  const Ui& ui = *state.platform->ui;
  // The platforms copy them; kept in the state, where a function-static would be shared by every state.
  state.events = UiEvents{};
  state.events.context = &state;
  state.events.created = OnCreated;
  state.events.clicked = OnClicked;
  state.events.tick = OnTimer;
  state.events.contentPressed = OnContentPressed;
  state.events.destroyed = OnDestroyed;
  state.events.failed = OnFailed;
  state.events.scrolled = OnScrolled;
  state.events.cancelled = OnCancelled;
  state.layout = layout::ScaledTo(kWindowLayout, kControls, kControlCount, state.platform->screen->dpi());
  const WindowHandle window = ui.load(state.layout.window, state.layout.controls.data(),
                                      static_cast<int>(state.layout.controls.size()), state.events);
  if (window && ui.exists(window)) {
    state.window = window;
    // Shown only now, placed and themed; the user's keyboard focus stays where it was.
    ui.show(window);
    return window;
  }
  state.window = WindowHandle();
  state.records.Reset();  // the start-up may have left rows that no window shows
  return WindowHandle();
}

void Destroy(ModuleState& state) {
  DestroyIfLoaded(state);
  // A window of another thread (a host calling off its user-interface thread) cannot be destroyed
  // from this one; its controls still read the rows and the layout, so both stay with it.
  if (WindowLoaded(state)) return;
  state.window = WindowHandle();
  state.records.Reset();
}

}  // namespace window
