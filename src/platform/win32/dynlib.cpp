// Libraries by full path only: the host's own already-loaded copy, else the run directory's.
// The current directory and the search order never pick a DLL for the module.
#include <string>

#include "win32_platform.h"

namespace win32 {
namespace {

Handle OpenPath(const std::string& fullPath) {
  if (fullPath.empty()) return 0;
  return reinterpret_cast<Handle>(LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

Handle OpenHostLibrary(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  if (HMODULE loaded = GetModuleHandleA(fileName)) return reinterpret_cast<Handle>(loaded);
  const std::string directory = WinFiles().runDirectory();
  if (directory.empty()) return 0;
  const std::string path = directory + "\\" + fileName;
  if (!WinFiles().exists(path)) return 0;
  return OpenPath(path);
}

void* Find(Handle library, const char* gbkName) {
  if (!library || !gbkName) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), gbkName));
}

void Close(Handle library) {
  if (library) FreeLibrary(reinterpret_cast<HMODULE>(library));
}

}  // namespace

const DynLib& WinDynLib() {
  static const DynLib dynlib = [] {
    DynLib t{};
    t.openHostLibrary = OpenHostLibrary;
    t.openPath = OpenPath;
    t.find = Find;
    t.close = Close;
    return t;
  }();
  return dynlib;
}

}  // namespace win32
