// The screen's size and the taskbar's rectangle, the two facts the window's placement needs, and
// the display's scale, which the layout follows. A DPI-unaware host is told 96 and stretched.
#include "owners.h"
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

int Dpi() {
  const WindowDc screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

const Screen& WinScreen() {
  static const Screen screen = [] {
    Screen t{};
    t.size = Size;
    t.taskbarRect = TaskbarRect;
    t.dpi = Dpi;
    return t;
  }();
  return screen;
}

}  // namespace win32
