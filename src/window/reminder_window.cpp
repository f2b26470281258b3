// Loading and destroying the reminder window, and the wiring of its events to the routines.
// The window owns records: they are released when the window that loaded them goes.
#include "window/reminder_window.h"

#include "db/result_set.h"
#include "window/layout.h"
#include "window/window_routines.h"

namespace window {
namespace {

ModuleState& Of(void* context) { return *static_cast<ModuleState*>(context); }

void OnCreated(void* context, Handle window) {
  ModuleState& state = Of(context);
  state.window = window;
  WindowStartUp(state);
}

void OnClicked(void* context, int controlId) {
  ModuleState& state = Of(context);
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

void OnTimer(void* context, int timerId) {
  if (timerId == kTimer) OnTick(Of(context));
}

void OnContentPressed(void* context, int x, int y, int keys) { OpenReferencedRecord(Of(context), x, y, keys); }

void OnScrolled(void* context) { StopCountdown(Of(context)); }

void OnCancelled(void* context) { OnCloseClicked(Of(context)); }

void ReleaseRecords(ModuleState& state) {
  db::Release(state.records);
  state.records = 0;
}

// Only the window ModuleState knows about gives up its records: a replaced window's late
// destroy must not take the rows of its successor.
void OnDestroyed(void* context, Handle window) {
  ModuleState& state = Of(context);
  if (window != state.window) return;
  ReleaseRecords(state);
  state.window = 0;
  // A dead window's handle can be reused by another window; the guard must never be put back
  // on it, so it ends with the window instead of at the next install.
  if (state.guardedWindow == window) state.guardedWindow = 0;
}

}  // namespace

Handle Load(ModuleState& state) {
  Destroy(state);  // one window at a time: a new load replaces the open one
  const Ui& ui = *state.platform->ui;
  static UiEvents events;  // the platform may keep a pointer to it for the window's life
  events = UiEvents{&state, OnCreated, OnClicked, OnTimer, OnContentPressed, OnDestroyed, OnScrolled, OnCancelled};
  state.layout = LayoutFor(state.platform->screen->dpi());
  const Handle window = ui.load(state.layout.window, state.layout.controls.data(),
                                static_cast<int>(state.layout.controls.size()), events);
  if (window != 0 && ui.exists(window)) {
    state.window = window;
    // Shown only now, placed and themed; the user's keyboard focus stays where it was.
    ui.show(window);
    return window;
  }
  state.window = 0;
  ReleaseRecords(state);  // the start-up may have left rows that no window shows
  return 0;
}

void Destroy(ModuleState& state) {
  DestroyIfLoaded(state);
  state.window = 0;
  ReleaseRecords(state);
}

}  // namespace window
