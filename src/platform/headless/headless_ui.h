// An in-memory window system for the native build: it keeps every window's and control's state
// so tests can read what the core did, and lets them act as the user (clicks, ticks, close
// requests) with the same rules the real window follows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"

const Ui& HeadlessUi();
const Screen& HeadlessScreen();

namespace headless {

struct ControlState {
  const ControlLayout* layout = nullptr;  // the layout entry it was made from
  int id = 0;
  ControlKind kind = ControlKind::Label;
  Rect clientRect;  // in the window's client area, containers' offsets applied
  std::string text;  // GBK
  std::string tooltip;  // GBK, empty for none; set by setTooltip only
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::uint32_t colours[4] = {kDefaultColour, kDefaultColour, kDefaultColour, kDefaultColour};
  std::uint32_t lookColours[3] = {kDefaultColour, kDefaultColour, kDefaultColour};
  std::string pictures[3];  // bytes by Look; empty: no picture
  int timerInterval = 0;  // timers: milliseconds, 0 stopped

  std::uint32_t colour(ColourRole role) const { return colours[static_cast<int>(role)]; }
  const std::string& picture(Look look) const { return pictures[static_cast<int>(look)]; }
};

struct WindowState {
  std::string title;  // GBK
  int left = 0, top = 0, outerWidth = 0, outerHeight = 0;
  bool visible = false;
  bool exists = true;
  std::uint32_t background = kDefaultColour;  // setColour on id 0
  WindowProc proc = nullptr;  // the current procedure, changed by replaceWindowProc
  void* context = nullptr;  // SetWindowContext's
  UiEvents events{};
  int destroyedEvents = 0;  // times events.destroyed ran: 1 once destroyed, never more
  int focused = 0;  // the control with the keyboard focus; 0: none
  std::vector<ControlState> controls;

  const ControlState* control(int id) const;
};

struct WarningBox {
  std::string text, title;  // GBK
};

// Reading. Destroyed windows stay readable (exists false) until Reset.
const WindowState* Window(WindowHandle window);  // nullptr for a handle this ui never made
const ControlState* Control(WindowHandle window, int controlId);
std::vector<WindowHandle> LiveWindows();  // in creation order
WindowHandle LastWindow();  // the most recently loaded window, alive or not; none if none
const std::vector<WarningBox>& Warnings();
// Window-level operations in order: "load", "created", "show", "hide", "move <left> <top>",
// "destroy", "destroyed", "warning"; each but "warning" followed by " <handle>".
const std::vector<std::string>& Journal();

// Acting as the user or the system. Each answers whether the event was delivered.
// An existing, visible, enabled picture button; it takes the focus, as a pressed button does.
bool Click(WindowHandle window, int controlId);
bool Focus(WindowHandle window, int controlId);  // a visible, enabled tab stop, as Tab reaches it
bool Tick(WindowHandle window, int timerId);  // a timer whose interval is above 0
bool PressContent(WindowHandle window, int x, int y, int keys = 0);  // the visible edit box
bool SetChecked(WindowHandle window, int controlId, bool checked);  // an enabled check box
bool ScrollContent(WindowHandle window);  // the visible edit box, by its scroll bar or the wheel
bool PressEscape(WindowHandle window);
// Text widths as the headless ui measures them: 12 px a two-byte character, 6 px a byte otherwise.
int TextWidth(const std::string& gbk);
// Delivers a message through the window's current procedure chain, as the system would.
std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
std::intptr_t RequestClose(WindowHandle window);  // Send(window, kWmClose)

// The procedure every window starts with: destroys the window on kWmClose, answers 0.
WindowProc OriginalWindowProc();

// The system around the window.
void SetScreenSize(int width, int height);  // default 1024 x 768
void SetTaskbarRect(const Rect& rect);  // default all zeros (no taskbar)
void SetDpi(int dpi);  // default 96
void FailNextLoad();  // the next load answers none and creates nothing

// Forgets every window, warning and journal entry and restores the defaults. Handles keep
// counting up, so a stale handle from an earlier test never names a new window.
void Reset();

}  // namespace headless
