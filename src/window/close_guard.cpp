// The close guard: while the window is being set up, close requests (WM_CLOSE from the frame,
// the keyboard or another program) are swallowed; afterwards they pass to the window as usual.
#include "state/edge.h"
#include "window/window_routines.h"

namespace window {
namespace {

const char kNoWindowText[] = "请提供窗口句柄。";
const char kNoWindowTitle[] = "警告";

}  // namespace

void InstallCloseGuard(ModuleState& state, WindowHandle window) {
  const Ui& ui = *state.platform->ui;
  if (!window) {
    ui.warningBox(kNoWindowText, kNoWindowTitle);
    return;
  }
  if (state.guardedWindow) ui.replaceWindowProc(state.guardedWindow, state.originalWndProc);
  state.closeAllowed = 0;
  state.guardedWindow = window;
  SetWindowContext(window, &state);
  state.originalWndProc = ui.replaceWindowProc(window, &CloseGuardProc);
}

// The system calls this with the window alone: its state is the context the install put on it.
std::intptr_t RM_STDCALL CloseGuardProc(Handle rawWindow, std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
  const WindowHandle window(rawWindow);
  const auto* guarding = static_cast<const ModuleState*>(WindowContext(window));
  if (!guarding) return 0;
  const ModuleState& state = *guarding;
  return edge::Guarded(state, state.employeeNo.c_str(), std::intptr_t{0}, [&]() -> std::intptr_t {
    if (window == state.guardedWindow && message == kWmClose && state.closeAllowed == 0) return 0;
    const WindowProc original = state.originalWndProc;
    if (!original) return 0;
    return state.platform->ui->callWindowProc(original, window, message, wParam, lParam);
  });
}

void AllowClose(ModuleState& state, WindowHandle window) {
  if (!window) {
    state.platform->ui->warningBox(kNoWindowText, kNoWindowTitle);
    return;
  }
  state.closeAllowed = 1;
}

}  // namespace window
