// The native stand-in for LoadLibrary/GetProcAddress and the host's files: libraries are
// answered in-process by file name, routines by their GBK export names.
#include "hostsim_native.h"

#include <cstring>
#include <string>

#include "contract/contract.h"
#include "core/services.h"
#include "core/siblings.h"
#include "core/state.h"
#include "posix_platform.h"

namespace {

using contract::kHostLibraries;
// The two ranges must stay apart, since Find tells a host library from a sibling by the handle's
// number alone; zero lies in neither.
constexpr Handle kHostBase = 1;  // host libraries are 1..4, in the contract's order
constexpr Handle kSiblingBase = 101;  // sibling modules are 101..108

// Splits at the last separator of either kind, so "run\a.dll" and "run/a.dll" both give "a.dll"; a
// path without one comes back whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Read anew at each call, so a changed setting counts from the next lookup; only the exact text
// "0" hides a module.
bool SiblingPresent(const hostsim::SiblingModule& m) {
  return hostsim::Setting(std::string("sibling.present.") + m.file) != "0";
}

// The match is exact and case-sensitive; a null or unlisted name gives the empty handle.
LibraryHandle OpenHostLibrary(const char* fileName) {
  for (Handle i = 0; i < contract::kHostLibraryCount; ++i)
    if (fileName && std::strcmp(fileName, kHostLibraries[i]) == 0) return LibraryHandle(kHostBase + i);
  return LibraryHandle();
}

// The folder is ignored: only the file name picks the sibling, and a hidden one answers like an
// unknown one.
LibraryHandle OpenPath(const std::string& fullPath) {
  const std::string file = FileNameOf(fullPath);
  for (int i = 0; i < hostsim::kSiblingModuleCount; ++i)
    if (file == hostsim::kSiblingModules[i].file && SiblingPresent(hostsim::kSiblingModules[i]))
      return LibraryHandle(kSiblingBase + i);
  return LibraryHandle();
}

// The handle's range picks the table to search, and names are compared byte for byte in GBK.
void* Find(LibraryHandle handle, const char* gbkName) {
  if (!gbkName) return nullptr;
  const Handle library = handle.raw();
  if (library >= kHostBase && library < kHostBase + contract::kHostLibraryCount) {
    // Library and name must both match, so asking one library for another's routine finds nothing.
    const char* file = kHostLibraries[library - kHostBase];
    for (int i = 0; i < hostsim::kHostExportCount; ++i) {
      const hostsim::Export& e = hostsim::kHostExports[i];
      if (std::strcmp(e.library, file) == 0 && std::strcmp(e.name, gbkName) == 0) return e.routine;
    }
    return nullptr;
  }
  // Handle 103 gives index 2; a sibling answers for its single entry only.
  const Handle sibling = library - kSiblingBase;
  if (sibling >= 0 && sibling < hostsim::kSiblingModuleCount) {
    const hostsim::SiblingModule& m = hostsim::kSiblingModules[sibling];
    return std::strcmp(m.entry, gbkName) == 0 ? m.routine : nullptr;
  }
  return nullptr;
}

// Handles are plain numbers with nothing loaded behind them, so there is nothing to release and a
// closed handle still resolves.
void Close(LibraryHandle) {}

std::string RunDirectory() { return hostsim::RunDirectory(); }

// Sibling modules exist as the test says; every other file is the system's own.
bool Exists(const std::string& path) {
  // A sibling's presence comes from the setting even when a file of that name is on disk.
  if (const hostsim::SiblingModule* m = hostsim::FindSiblingModule(FileNameOf(path).c_str())) return SiblingPresent(*m);
  return posix::PosixFiles().exists(path);
}

}  // namespace

// Built once, at the first call, and shared from then on; the reference stays valid until the
// program ends.
const DynLib& HostsimDynLib() {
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

// Only the run directory and the existence test are replaced; reading goes straight to the
// system's files.
const Files& HostsimFiles() {
  static const Files files = [] {
    Files t{};
    t.runDirectory = RunDirectory;
    t.exists = Exists;
    t.readAll = posix::PosixFiles().readAll;
    return t;
  }();
  return files;
}
