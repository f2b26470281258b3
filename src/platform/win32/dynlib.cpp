// Libraries by full path only, under the one search policy (library_search.h).
#include <string>

#include "platform/library_search.h"
#include "win32_platform.h"

namespace win32 {
namespace {

Handle OpenPath(const std::string& fullPath) {
  if (fullPath.empty()) return 0;
  return reinterpret_cast<Handle>(LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

Handle Loaded(const char* fileName) { return reinterpret_cast<Handle>(GetModuleHandleA(fileName)); }

Handle OpenHostLibrary(const char* fileName) {
  return OpenHostLibraryBySearchPolicy(fileName, Loaded, WinFiles(), OpenPath);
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
