// The window's layout at the display's scale, as ModuleState keeps it for the window's life.
// Plain data over the platform's layout types; window/layout.h holds the table and makes one for a dpi.
#pragma once
#include <vector>

#include "platform/platform.h"

// Its controls point at its own fonts, so it moves but is never copied.
struct ScaledLayout {
  WindowLayout window{};
  std::vector<ControlLayout> controls;
  std::vector<FontDesc> fonts;

  ScaledLayout() = default;
  ScaledLayout(ScaledLayout&&) = default;
  ScaledLayout& operator=(ScaledLayout&&) = default;
  ScaledLayout(const ScaledLayout&) = delete;
  ScaledLayout& operator=(const ScaledLayout&) = delete;

  const ControlLayout* control(int id) const {
    for (const ControlLayout& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
};
