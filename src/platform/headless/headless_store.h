// The headless ui's memory, shared by its Ui table and its test driver. Windows are held by
// pointer so that a callback creating or destroying windows never moves another's state.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headless_ui.h"

namespace headless {

struct Store {
  std::map<Handle, std::unique_ptr<WindowState>> windows;
  std::vector<WindowHandle> order;  // creation order
  std::vector<WarningBox> warnings;
  std::vector<std::string> journal;
  WindowHandle lastWindow;
  Handle nextHandle = 0x10000;  // never reset: stale handles stay stale
  int screenWidth = 1024, screenHeight = 768;
  Rect taskbar;
  int dpi = 96;
  bool failNextLoad = false;
};

Store& TheStore();
WindowState* LiveWindow(WindowHandle window);  // nullptr unless it exists
ControlState* LiveControl(WindowHandle window, int controlId);
void Note(const char* what, WindowHandle window);
// The keyboard focus as Win32 moves it: only onto a visible, enabled tab stop; off a control that
// goes disabled to the next such control in creation (tab) order, else none.
bool TakeFocus(WindowHandle window, int controlId);
void PassFocusOn(WindowHandle window, int fromId);
// Win32's DestroyWindow: the destroyed event runs while the window still exists, once.
void DestroyNow(WindowHandle window);

}  // namespace headless
