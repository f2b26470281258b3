// The screen's size and the taskbar's rectangle, the two facts the window's placement needs.
#include "win32_platform.h"

namespace win32 {
namespace {

void Size(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

// No taskbar (or no answer) leaves the rectangle all zeros.
Rect TaskbarRect() {
  RECT r{};
  GetWindowRect(FindWindowA("Shell_TrayWnd", ""), &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

const Screen& WinScreen() {
  static const Screen screen = {Size, TaskbarRect};
  return screen;
}

}  // namespace win32
