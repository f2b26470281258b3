// The native build runs the real core on posix files and libraries, with the headless window
// system in place of Win32's so tests can see and drive the window.
#include "headless_ui.h"
#include "posix_platform.h"

#include <time.h>

#include <cstdio>

const Platform& SystemPlatform() {
  static const Platform platform = [] {
    Platform t{};
    t.ui = &HeadlessUi();
    t.screen = &HeadlessScreen();
    t.files = &posix::PosixFiles();
    t.dynlib = &posix::PosixDynLib();
    return t;
  }();
  return platform;
}

// Linked into test programs, never unloaded: there is no unload to run the handler at.
void SetUnloadHandler(void (*)()) {}

void PauseMilliseconds(int milliseconds) {
  const timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&wait, nullptr);
}

void DeveloperTrace(const std::string& line) { std::fputs(line.c_str(), stderr); }
