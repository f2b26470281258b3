// Where a host service library may come from, one policy for every platform: the copy the host
// already loaded, otherwise the run directory's by full path once that file exists; never the
// current directory or the system's search order, which would let a planted DLL in.
#pragma once
#include <string>

#include "platform/system.h"

// loaded finds a library the process already holds by bare file name (nullptr where the system
// keeps no such list); openPath loads one full path.
inline LibraryHandle OpenHostLibraryBySearchPolicy(const char* fileName, LibraryHandle (*loaded)(const char* fileName),
                                                   const Files& files,
                                                   LibraryHandle (*openPath)(const std::string& fullPath)) {
  if (!fileName || !*fileName) return LibraryHandle();
  if (loaded)
    if (const LibraryHandle library = loaded(fileName)) return library;
  const std::string directory = files.runDirectory();
  if (directory.empty()) return LibraryHandle();
  const std::string path = directory + "\\" + fileName;
  if (!files.exists(path)) return LibraryHandle();
  return openPath(path);
}
