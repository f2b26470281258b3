// The plain types every room shares: the handle, a rectangle, the calling convention of the
// host's ABI. Nothing here knows windows, libraries or the database.
#pragma once
#include <cstdint>

#include "callconv.h"

// The host ABI's handle: a pointer-sized integer, on win32 exactly its 32-bit integer (checked in
// win32_platform.h). Only the contract's edge and the platforms' insides hold it bare.
using Handle = std::intptr_t;

// One kind of handle, which no other kind converts to: a result set passed where a connection is
// due does not compile. raw() gives the ABI's integer back at the edge; 0 is "none" for every kind.
template <typename Kind>
class TypedHandle {
 public:
  constexpr TypedHandle() = default;
  constexpr explicit TypedHandle(Handle raw) : raw_(raw) {}
  constexpr Handle raw() const { return raw_; }
  constexpr explicit operator bool() const { return raw_ != 0; }
  friend constexpr bool operator==(TypedHandle a, TypedHandle b) { return a.raw_ == b.raw_; }
  friend constexpr bool operator!=(TypedHandle a, TypedHandle b) { return a.raw_ != b.raw_; }

 private:
  Handle raw_ = 0;
};

using ConnectionHandle = TypedHandle<struct ConnectionKind>;  // the host's MYSQL*
using ResultsHandle = TypedHandle<struct ResultsKind>;  // a stored MYSQL_RES*
using LibraryHandle = TypedHandle<struct LibraryKind>;  // a loaded DLL or shared object
using WindowHandle = TypedHandle<struct WindowKind>;  // a window the platform made (an HWND on win32)

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
