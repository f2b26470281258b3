// Libraries by full path only, under the one search policy (library_search.h).
#include <string>

#include "platform/library_search.h"
#include "win32_platform.h"

namespace win32 {
namespace {

// Fills the platform's DynLib table with functions over the Windows loader. The host-library route
// hands the search policy three means: a lookup of loaded modules, file access and this full-path
// open. The altered search path makes Windows look for the library's own dependencies beside it,
// and an empty path yields an empty handle.
LibraryHandle OpenPath(const std::string& fullPath) {
  if (fullPath.empty()) return LibraryHandle();
  return LibraryHandle(
      reinterpret_cast<Handle>(LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)));
}

// Unlike LoadLibraryExA, GetModuleHandleA adds no reference to the module it finds.
LibraryHandle Loaded(const char* fileName) {
  return LibraryHandle(reinterpret_cast<Handle>(GetModuleHandleA(fileName)));
}

LibraryHandle OpenHostLibrary(const char* fileName) {
  return OpenHostLibraryBySearchPolicy(fileName, Loaded, WinFiles(), OpenPath);
}

void* Find(LibraryHandle library, const char* gbkName) {
  if (!library || !gbkName) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library.raw()), gbkName));
}

void Close(LibraryHandle library) {
  if (library) FreeLibrary(reinterpret_cast<HMODULE>(library.raw()));
}

}  // namespace

// Built once, on first call. Starting from an empty table leaves a slot without an assignment
// null, which a completeness check can detect.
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
