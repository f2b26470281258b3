// The host theme's look on the window: one background colour, one border colour and the
// pictures of the paging/acknowledge buttons and of the close button, in their three looks.
#include <string>

#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace window {
namespace {

const int kReminderButtons[] = {kFirstButton, kNextButton, kPrevButton, kLastButton, kAckButton};
const int kSmallButtons[] = {kCloseButton};

struct PictureStep {
  host::ThemePicture source;
  Look look;
  const int* buttons;
  int count;
};

// clang-format off
const PictureStep kPictureSteps[] = {
    {host::kRemindNormal, Look::Normal, kReminderButtons, 5},
    {host::kRemindHot, Look::Hot, kReminderButtons, 5},
    {host::kRemindDisabled, Look::Disabled, kReminderButtons, 5},
    {host::kSmallNormal, Look::Normal, kSmallButtons, 1},
    {host::kSmallHot, Look::Hot, kSmallButtons, 1},
    {host::kSmallDisabled, Look::Disabled, kSmallButtons, 1},
};
// clang-format on

void ApplyBackground(const ModuleState& state, std::uint32_t colour) {
  const Ui& ui = *state.platform->ui;
  const WindowHandle w = state.window;
  ui.setColour(w, kWindow, ColourRole::Background, colour);
  ui.setColour(w, kCountLabel, ColourRole::Background, colour);
  ui.setColour(w, kTimeLabel, ColourRole::Background, colour);
  ui.setColour(w, kSenderLabel, ColourRole::Background, colour);
  ui.setColour(w, kShape1, ColourRole::Fill, colour);
  ui.setColour(w, kShape3, ColourRole::Fill, colour);
  ui.setColour(w, kAllCheck, ColourRole::Background, colour);
}

void ApplyBorder(const ModuleState& state, std::uint32_t colour) {
  const Ui& ui = *state.platform->ui;
  ui.setColour(state.window, kShape1, ColourRole::Border, colour);
  ui.setColour(state.window, kShape3, ColourRole::Border, colour);
  ui.setColour(state.window, kHeaderLabel, ColourRole::Text, colour);
}

// A path that names no readable file gives no picture; the button keeps its colour and caption.
void ApplyPicture(const ModuleState& state, const PictureStep& step) {
  Report(state, location::kStartUp);
  const std::string path = host::ThemePicturePath(state.host, step.source);
  const std::string bytes = path.empty() ? std::string() : state.platform->files->readAll(path);
  for (int i = 0; i < step.count; ++i) state.platform->ui->setPicture(state.window, step.buttons[i], step.look, bytes);
}

}  // namespace

void ApplyTheme(ModuleState& state) {
  std::uint32_t colour = 0;
  if (host::ThemeBackground(state.host, colour)) ApplyBackground(state, colour);
  if (host::ThemeBorder(state.host, colour)) ApplyBorder(state, colour);
  for (const PictureStep& step : kPictureSteps) ApplyPicture(state, step);
}

}  // namespace window
