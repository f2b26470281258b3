// A message box is a dialog whose text is the static control 0xFFFF; only those are raised, so
// other dialogs of the host keep their place.
#include "stacking.h"

namespace win32 {
namespace {

constexpr int kMessageBoxTextId = 0xFFFF;

bool IsMessageBox(HWND window) {
  wchar_t name[16] = {};
  return GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0 &&
         GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (IsMessageBox(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MessageBoxesAbove::MessageBoxesAbove() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {}

MessageBoxesAbove::~MessageBoxesAbove() { Release(); }

void MessageBoxesAbove::Release() {
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
}

}  // namespace win32
