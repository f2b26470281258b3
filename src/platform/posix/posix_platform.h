// The native build's own files and libraries, assembled with the headless ui into SystemPlatform().
#pragma once
#include <string>

#include "platform/system.h"

namespace posix {

const Files& PosixFiles();
const DynLib& PosixDynLib();
// A path as the core writes it (backslashes) in the form this system reads.
std::string NativePath(const std::string& path);

}  // namespace posix
