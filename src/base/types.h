// The plain types every room shares: the handle, a rectangle, the calling convention of the
// host's ABI. Nothing here knows windows, libraries or the database.
#pragma once
#include <cstdint>

#include "callconv.h"

// Connection, result set, window and library handles are pointer-sized integers in the core;
// on win32 that is exactly the host ABI's 32-bit integer (checked in win32_platform.h).
using Handle = std::intptr_t;

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
