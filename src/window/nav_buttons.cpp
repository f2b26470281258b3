// The paging buttons' enabled states for the row shown, and where the keyboard focus goes when
// the button it is on goes disabled: to the nearest paging button left enabled, so that Enter
// after 尾条 or 首条 keeps paging; the next tab stop would be 知道了, which acknowledges and closes.
#include <cstdint>
#include <cstdlib>

#include "window/layout.h"
#include "window/window_routines.h"

namespace window {
namespace {

constexpr int kPagingButtons[] = {kFirstButton, kPrevButton, kNextButton, kLastButton};
constexpr int kPagingCount = sizeof kPagingButtons / sizeof kPagingButtons[0];

using Enabled = bool[kPagingCount];

int PagingIndexOf(int controlId) {
  for (int i = 0; i < kPagingCount; ++i)
    if (kPagingButtons[i] == controlId) return i;
  return -1;
}

// None enabled (one row left): the content box, where Enter does nothing.
int NearestEnabled(int from, const Enabled& enabled) {
  int nearest = -1;
  for (int i = 0; i < kPagingCount; ++i)
    if (enabled[i] && (nearest < 0 || std::abs(i - from) < std::abs(nearest - from))) nearest = i;
  return nearest < 0 ? kContentEdit : kPagingButtons[nearest];
}

// Enabled ones first, so that the focus has somewhere to go before its button is disabled.
void SetNavButtons(const ModuleState& state, const Enabled& enabled) {
  const Ui& ui = *state.platform->ui;
  const int focused = PagingIndexOf(ui.focusedControl(state.window));
  for (int i = 0; i < kPagingCount; ++i)
    if (enabled[i]) ui.setEnabled(state.window, kPagingButtons[i], true);
  if (focused >= 0 && !enabled[focused]) ui.focusControl(state.window, NearestEnabled(focused, enabled));
  for (int i = 0; i < kPagingCount; ++i)
    if (!enabled[i]) ui.setEnabled(state.window, kPagingButtons[i], false);
}

}  // namespace

void UpdateNavButtons(ModuleState& state) {
  const std::int32_t row = state.currentRow, total = state.totalRows;
  if (total < 1 || row < 1 || row > total) return;  // no row shown: the buttons keep their states
  const bool back = total > 1 && row > 1, forward = total > 1 && row < total;
  const Enabled enabled = {back, back, forward, forward};
  SetNavButtons(state, enabled);
}

}  // namespace window
