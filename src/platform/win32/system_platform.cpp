// The product's platform: the real window system, screen, files and libraries.
#include "win32_platform.h"

const Platform& SystemPlatform() {
  static const Platform platform = [] {
    Platform t{};
    t.ui = &win32::WinUi();
    t.screen = &win32::WinScreen();
    t.files = &win32::WinFiles();
    t.dynlib = &win32::WinDynLib();
    return t;
  }();
  return platform;
}

void PauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

void DeveloperTrace(const std::string& line) { OutputDebugStringA(line.c_str()); }
