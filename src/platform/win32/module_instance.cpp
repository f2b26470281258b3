// The module instance that owns the window classes. DllMain records it; a program that links
// these sources directly has none recorded and uses the image this code lies in.
#include "win32_platform.h"

namespace win32 {
namespace {
HINSTANCE g_instance = nullptr;
}

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE ModuleInstance() {
  if (g_instance) return g_instance;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstance), &self);
  g_instance = self;
  return g_instance;
}

}  // namespace win32
