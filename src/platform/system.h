// What the core needs from the rest of the system, as small tables of function pointers: the
// screen, files and libraries, the platform that holds them with the ui, and the two plain calls
// where no table can be reached (the system's platform itself, the library's unload), the pause
// and the developer's trace.
#pragma once
#include <string>

#include "base/types.h"
#include "platform/slots.h"
#include "platform/ui.h"

struct Screen {
  void (*size)(int& width, int& height);
  Rect (*taskbarRect)();  // window of class "Shell_TrayWnd"; all zeros when there is none
  int (*dpi)();  // pixels per logical inch as the window system reports them to this process
};

struct Files {
  // The host's, without a trailing separator; empty when it cannot be known in full, and then no
  // path is formed from it.
  std::string (*runDirectory)();
  bool (*exists)(const std::string& path);
  std::string (*readAll)(const std::string& path);  // empty when unreadable
};

struct DynLib {
  // A host service library by bare file name: the one the host already loaded, otherwise the
  // run directory's by full path; never the current directory or the search order
  // (library_search.h). None when there is no such library.
  LibraryHandle (*openHostLibrary)(const char* fileName);
  LibraryHandle (*openPath)(const std::string& fullPath);  // a library whose path the caller tested
  void* (*find)(LibraryHandle library, const char* gbkName);
  void (*close)(LibraryHandle library);  // for libraries from openPath
};

struct Platform {
  const Ui* ui;
  const Screen* screen;
  const Files* files;
  const DynLib* dynlib;
};

// The platform and each of its tables with every slot set.
inline bool PlatformComplete(const Platform& p) {
  return EverySlotFilled(p) && EverySlotFilled(*p.ui) && EverySlotFilled(*p.screen) && EverySlotFilled(*p.files) &&
         EverySlotFilled(*p.dynlib);
}

// The platform this build runs on (win32: the real system; native: posix files and dynlib
// with the headless ui and screen). Tests may hand the core another one.
const Platform& SystemPlatform();

// What the library's unload runs (win32: FreeLibrary's DllMain, not at process exit), set by the
// boundary when it makes the module's state; the native build is never unloaded.
void SetUnloadHandler(void (*handler)());

// Waits on the calling thread, without pumping messages: the short back-off before a deadlocked
// acknowledgement runs again.
void PauseMilliseconds(int milliseconds);

// A line for the developer, never the host's trail or the user: win32 the debugger's output
// (OutputDebugString), native standard error. GBK, as every text of the module.
void DeveloperTrace(const std::string& line);
