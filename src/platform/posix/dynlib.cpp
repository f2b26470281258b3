// Shared objects for the native build, by full path only, as the product loads its DLLs:
// a host library is taken from the run directory or not at all.
#include <dlfcn.h>

#include "platform/library_search.h"
#include "posix_platform.h"

namespace posix {
namespace {

LibraryHandle OpenPath(const std::string& fullPath) {
  if (fullPath.empty()) return LibraryHandle();  // dlopen would answer the program itself
  return LibraryHandle(reinterpret_cast<Handle>(dlopen(NativePath(fullPath).c_str(), RTLD_NOW)));
}

// The process's own list is not consulted: a test's host library comes from the run directory.
LibraryHandle OpenHostLibrary(const char* fileName) {
  return OpenHostLibraryBySearchPolicy(fileName, nullptr, PosixFiles(), OpenPath);
}

void* Find(LibraryHandle library, const char* gbkName) {
  if (!library || !gbkName) return nullptr;
  return dlsym(reinterpret_cast<void*>(library.raw()), gbkName);
}

void Close(LibraryHandle library) {
  if (library) dlclose(reinterpret_cast<void*>(library.raw()));
}

}  // namespace

const DynLib& PosixDynLib() {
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

}  // namespace posix
