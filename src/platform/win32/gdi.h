// Owners for the GDI objects a window keeps (fonts, brushes, bitmaps): each is deleted exactly
// once, when its owner goes; copying is deleted so no two owners share one.
#pragma once
#include <windows.h>

#include <utility>

namespace win32 {

template <typename T>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(T handle) : handle_(handle) {}
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Release(); }

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void Release() {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
  }
  T handle_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;

struct Picture {
  GdiObject<HBITMAP> bitmap;
  int width = 0, height = 0;
  explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// Selects an object into a device context for one scope and puts the old one back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace win32
