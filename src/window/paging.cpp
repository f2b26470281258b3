// The four paging buttons: each click stops the countdown for good, then shows the row it moves
// to, fetched by its id.
#include <cstdint>

#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {
namespace {

using location::kFirst;
using location::kLast;
using location::kNext;
using location::kPrev;

// step: the direction of travel, for the rows that went since the window opened.
void ShowRow(ModuleState& state, std::int32_t row, int step, const char* location) {
  // Every reminder of the window was read elsewhere or deleted: nothing is left to show.
  if (ShowPage(state, row, step) == PageShown::kNoneLeft) return DestroyIfLoaded(state);
  Report(state, location);
  UpdateNavButtons(state);
  Report(state, location);
}

}  // namespace

void StopCountdown(const ModuleState& state) { state.platform->ui->setTimer(state.window, kTimer, 0); }

void OnFirstClicked(ModuleState& state) {
  Report(state, kFirst);
  StopCountdown(state);
  ShowRow(state, 1, +1, kFirst);
}

// Its later reports carry the code of 首条, as the host's trail has always had them.
void OnPrevClicked(ModuleState& state) {
  Report(state, kPrev);
  StopCountdown(state);
  if (state.currentRow <= 1) return;
  ShowRow(state, state.currentRow - 1, -1, kFirst);
}

void OnNextClicked(ModuleState& state) {
  Report(state, kNext);
  StopCountdown(state);
  if (state.currentRow >= state.totalRows) return;
  ShowRow(state, state.currentRow + 1, +1, kNext);
}

void OnLastClicked(ModuleState& state) {
  Report(state, kLast);
  StopCountdown(state);
  ShowRow(state, state.totalRows, -1, kLast);
}

}  // namespace window
