// The four paging buttons: each click stops the countdown for good, then moves the cursor of
// records and shows the row it lands on.
#include <cstdint>

#include "db/result_set.h"
#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {
namespace {

using location::kFirst;
using location::kLast;
using location::kNext;
using location::kPrev;

void ShowRow(ModuleState& state, std::int32_t row, const char* location) {
  state.currentRow = row;
  ShowCurrentRecord(state, state.records.get());
  Report(state, location);
  UpdateNavButtons(state);
  Report(state, location);
}

}  // namespace

void StopCountdown(const ModuleState& state) { state.platform->ui->setTimer(state.window, kTimer, 0); }

void OnFirstClicked(ModuleState& state) {
  Report(state, kFirst);
  StopCountdown(state);
  db::FirstRow(state.records.get());
  ShowRow(state, 1, kFirst);
}

// Its later reports carry the code of 首条, as the host's trail has always had them.
void OnPrevClicked(ModuleState& state) {
  Report(state, kPrev);
  StopCountdown(state);
  if (state.currentRow <= 1) return;
  db::SeekRow(state.records.get(), std::int64_t{state.currentRow} - 2);  // the row before, counted from 0
  ShowRow(state, state.currentRow - 1, kFirst);
}

void OnNextClicked(ModuleState& state) {
  Report(state, kNext);
  StopCountdown(state);
  if (state.currentRow >= state.totalRows) return;
  db::NextRow(state.records.get());
  ShowRow(state, state.currentRow + 1, kNext);
}

void OnLastClicked(ModuleState& state) {
  Report(state, kLast);
  StopCountdown(state);
  db::LastRow(state.records.get());
  ShowRow(state, state.totalRows, kLast);
}

}  // namespace window
