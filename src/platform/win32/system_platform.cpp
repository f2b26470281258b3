// The product's platform: the real window system, screen, files and libraries.
#include "win32_platform.h"

const Platform& SystemPlatform() {
  static const Platform platform = {&win32::WinUi(), &win32::WinScreen(), &win32::WinFiles(), &win32::WinDynLib()};
  return platform;
}

void PauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
