// The window's layout at the display's scale, as ModuleState keeps it for the window's life.
// Plain data over the platform's specs; window/layout.h holds the table and makes one for a dpi.
#pragma once
#include <vector>

#include "platform/platform.h"

// Its controls point at its own fonts, so it moves but is never copied.
struct ScaledLayout {
  WindowSpec window{};
  std::vector<ControlSpec> controls;
  std::vector<FontSpec> fonts;

  ScaledLayout() = default;
  ScaledLayout(ScaledLayout&&) = default;
  ScaledLayout& operator=(ScaledLayout&&) = default;
  ScaledLayout(const ScaledLayout&) = delete;
  ScaledLayout& operator=(const ScaledLayout&) = delete;

  const ControlSpec* control(int id) const {
    for (const ControlSpec& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
};
