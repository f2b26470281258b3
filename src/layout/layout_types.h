// What a window is made of, as the layout table states it and the platforms build it: the
// controls' kinds, positions, fonts and colours. Plain data, shared by the core and the platforms.
#pragma once
#include <cstdint>

#include "base/types.h"

enum class ControlKind { ShapeBox, Label, TransparentLabel, EditBox, CheckBox, PictureButton, Timer };
enum class Look { Normal = 0, Hot = 1, Disabled = 2 };
// Background: labels, check box, the window (id 0). Fill/Border: shape boxes. Text: label text colour.
enum class ColourRole { Background, Fill, Border, Text };

// A Windows LOGFONT's fields, as the layout stores them.
struct FontDesc {
  std::int32_t height, width, escapement, orientation, weight;
  std::uint8_t italic, underline, strikeOut, charSet;
  std::uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
  const char* face;  // GBK
};

constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;  // "the system colour for that kind of control"

struct ControlLayout {
  int id;
  ControlKind kind;
  int container;  // id of the shape box holding it, 0 for the window
  int left, top, width, height;  // measured from the container's top-left corner
  const char* text;  // GBK caption or initial content; nullptr for none
  const FontDesc* font;  // nullptr: the default user-interface font
  std::uint32_t textColour;
  std::uint32_t background;  // background or fill colour, kDefaultColour for the system's
  std::uint32_t border;  // shape boxes
  std::uint32_t looks[3];  // picture buttons: background of the normal, hot and disabled looks
  const char* tooltip;  // GBK or nullptr
  bool visible;
  bool focusable;
  bool handCursor;
  int timerInterval;  // timers, milliseconds
  int labelledBy = 0;  // the label that names it to screen readers; an edit box's text begins with it
};

// A control's position in the window's client area: its own plus the offset of every container
// around it. A chain of containers that loops ends after count steps.
inline Rect ClientRectOf(const ControlLayout* controls, int count, const ControlLayout& control) {
  auto find = [controls, count](int id) -> const ControlLayout* {
    for (int i = 0; i < count; ++i)
      if (controls[i].id == id) return &controls[i];
    return nullptr;
  };
  int left = control.left, top = control.top;
  const ControlLayout* box = find(control.container);
  for (int depth = 0; box && depth < count; ++depth) {
    left += box->left;
    top += box->top;
    box = find(box->container);
  }
  return Rect{left, top, left + control.width, top + control.height};
}

// A control's colours by ColourRole as its layout entry gives them: a shape box's background
// colour is its fill, every other kind's its background. Both platforms start a control from it.
inline void InitialColours(const ControlLayout& layout, std::uint32_t (&colours)[4]) {
  const ColourRole ground = layout.kind == ControlKind::ShapeBox ? ColourRole::Fill : ColourRole::Background;
  colours[static_cast<int>(ground)] = layout.background;
  colours[static_cast<int>(ColourRole::Border)] = layout.border;
  colours[static_cast<int>(ColourRole::Text)] = layout.textColour;
}

struct WindowLayout {
  int left, top, outerWidth, outerHeight;
  const char* title;  // GBK
};
