// The DLL's entry: remember the instance for the window classes, and on FreeLibrary tear the
// window and the classes down so nothing is left pointing into unloaded code. What the module's
// state needs at unload the boundary registers; the platform knows nothing of it.
#include "win32_platform.h"

namespace {
void (*unloadHandler)() = nullptr;
}

void SetUnloadHandler(void (*handler)()) { unloadHandler = handler; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    // A table with a slot left out would crash the host at the first call through it; refusing
    // the load says so at once.
    if (!PlatformComplete(SystemPlatform())) return FALSE;
    win32::SetModuleInstance(instance);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // At process exit (reserved non-null) other threads are gone and the windows go with the process.
    // Foreign windows first: from then on no message of theirs runs the module's code.
    win32::HandBackForeignWindows();
    if (unloadHandler) unloadHandler();
    win32::UnregisterWindowClasses();
  }
  return TRUE;
}
