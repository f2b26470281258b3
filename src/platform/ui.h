// The window system as the core sees it: the table of calls that make and change the window,
// the handlers the platform calls back, and a window's context for the close guard's procedure.
// win32/ fills it with the real thing, headless/ with an in-memory twin for tests.
#pragma once
#include <cstdint>
#include <string>

#include "layout/layout_types.h"
#include "base/types.h"

// The core's handlers; the platform calls them on the user-interface thread, one at a time.
struct UiEvents {
  void* context;
  void (*created)(void* context, WindowHandle window);  // after all controls exist, before load returns
  void (*clicked)(void* context, int controlId);  // picture buttons only, enabled ones only
  void (*tick)(void* context, int timerId);
  void (*contentPressed)(void* context, int x, int y, int keys);  // left button on the edit box
  void (*destroyed)(void* context, WindowHandle window);
  // A window or control procedure caught an exception: what says which.
  void (*failed)(void* context, const char* what);
  void (*scrolled)(void* context);  // the user scrolled the edit box's text
  void (*cancelled)(void* context);  // Esc in the window
};

constexpr std::uint32_t kWmClose = 16;
// The bare handle: the system calls a window procedure with its own.
using WindowProc = std::intptr_t(RM_STDCALL*)(Handle window, std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam);

struct Ui {
  // Creates the window hidden at layout's position with every control, starts the timers,
  // runs events.created and returns; answers the window handle, or none when creation failed.
  // The handle may already name a destroyed window when created destroyed it.
  WindowHandle (*load)(const WindowLayout& layout, const ControlLayout* controls, int count, const UiEvents& events);
  bool (*exists)(WindowHandle window);
  // Runs events.destroyed; no-op on a window that is gone or belongs to another thread, which
  // the system does not let this thread destroy.
  void (*destroy)(WindowHandle window);
  void (*show)(WindowHandle window);  // shown without taking the keyboard focus
  void (*hide)(WindowHandle window);
  void (*setTitle)(WindowHandle window, const std::string& text);
  void (*setText)(WindowHandle window, int controlId, const std::string& text);
  // A disabled control keeps no focus: the focus on it passes to the next tab stop.
  void (*setEnabled)(WindowHandle window, int controlId, bool enabled);
  int (*focusedControl)(WindowHandle window);  // the control of window with the keyboard focus; 0: none
  void (*focusControl)(WindowHandle window, int controlId);
  bool (*isChecked)(WindowHandle window, int controlId);
  void (*setColour)(WindowHandle window, int controlId, ColourRole role, std::uint32_t colour);
  void (*setPicture)(WindowHandle window, int controlId, Look look, const std::string& bytes);
  void (*setTimer)(WindowHandle window, int timerId, int intervalMs);  // 0 stops it
  Rect (*outerRect)(WindowHandle window);  // screen coordinates, frame included
  void (*moveTo)(WindowHandle window, int left, int top);
  // SetWindowLong(GWL_WNDPROC) and CallWindowProc, as the close guard needs them.
  WindowProc (*replaceWindowProc)(WindowHandle window, WindowProc proc);
  std::intptr_t (*callWindowProc)(WindowProc proc, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);
  void (*warningBox)(const std::string& text, const std::string& title);  // exclamation icon, OK
  int (*textWidth)(WindowHandle window, int controlId, const std::string& text);  // pixels, in the control's font
  void (*setTooltip)(WindowHandle window, int controlId, const std::string& text);  // empty: none
};

// A pointer kept on a window, nullptr when none was set. The close guard's procedure, which the
// system calls with the window alone, finds its state by it; it lasts as long as the window.
void SetWindowContext(WindowHandle window, void* context);
void* WindowContext(WindowHandle window);
