// A layout at the display's scale: a DPI-aware host gets a window of the right size with crisp
// text instead of one of 96-DPI pixels. ModuleState keeps the window's for the window's life.
#pragma once
#include <vector>

#include "layout/layout_types.h"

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

namespace layout {

// A length of 96-DPI pixels on a display of dpi pixels per inch, rounded.
int AtDpi(int value, int dpi);

// The window and its controls for a display of dpi pixels per inch: every position, size and
// font height through AtDpi. At 96 DPI (or an unknown dpi) it is the layout as given.
ScaledLayout ScaledTo(const WindowLayout& window, const ControlLayout* controls, int count, int dpi);

}  // namespace layout
