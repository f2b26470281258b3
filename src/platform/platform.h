// What the portable core needs from the system, as small tables of function pointers, and the
// few plain calls where no table can be reached: the system's platform itself, the library's
// unload, and a window's context for a procedure the system calls with the window alone.
// win32/ fills them with the real thing; posix/ and headless/ fill them for the native build,
// where the headless ui keeps every control's state in memory for tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "callconv.h"

// Connection, result set, window and library handles are pointer-sized integers in the core;
// on win32 that is exactly the host ABI's 32-bit integer (checked in win32_platform.h).
using Handle = std::intptr_t;

// Texts cross the interface in GBK. The end of the character that starts at byte at (a lead
// byte 0x81-0xFE takes the next byte with it); text.size() + 1 once at is at the end.
inline std::size_t NextCharEnd(const std::string& text, std::size_t at) {
  if (at >= text.size()) return text.size() + 1;
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  const bool lead = byte >= 0x81 && byte <= 0xFE && at + 1 < text.size();
  return at + (lead ? 2 : 1);
}

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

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

struct WindowLayout {
  int left, top, outerWidth, outerHeight;
  const char* title;  // GBK
};

// The core's handlers; the platform calls them on the user-interface thread, one at a time.
struct UiEvents {
  void* context;
  void (*created)(void* context, Handle window);  // after all controls exist, before load returns
  void (*clicked)(void* context, int controlId);  // picture buttons only, enabled ones only
  void (*tick)(void* context, int timerId);
  void (*contentPressed)(void* context, int x, int y, int keys);  // left button on the edit box
  void (*destroyed)(void* context, Handle window);
  // A window or control procedure caught an exception: what says which.
  void (*failed)(void* context, const char* what);
  void (*scrolled)(void* context);  // the user scrolled the edit box's text
  void (*cancelled)(void* context);  // Esc in the window
};

constexpr std::uint32_t kWmClose = 16;
using WindowProc = std::intptr_t(RM_STDCALL*)(Handle window, std::uint32_t message,
                                              std::uintptr_t wParam, std::intptr_t lParam);

struct Ui {
  // Creates the window hidden at layout's position with every control, starts the timers,
  // runs events.created and returns; answers the window handle, or 0 when creation failed.
  // The handle may already name a destroyed window when created destroyed it.
  Handle (*load)(const WindowLayout& layout, const ControlLayout* controls, int count, const UiEvents& events);
  bool (*exists)(Handle window);
  // Runs events.destroyed; no-op on a window that is gone or belongs to another thread, which
  // the system does not let this thread destroy.
  void (*destroy)(Handle window);
  void (*show)(Handle window);  // shown without taking the keyboard focus
  void (*hide)(Handle window);
  void (*setTitle)(Handle window, const std::string& text);
  void (*setText)(Handle window, int controlId, const std::string& text);
  void (*setEnabled)(Handle window, int controlId, bool enabled);
  bool (*isChecked)(Handle window, int controlId);
  void (*setColour)(Handle window, int controlId, ColourRole role, std::uint32_t colour);
  void (*setPicture)(Handle window, int controlId, Look look, const std::string& bytes);
  void (*setTimer)(Handle window, int timerId, int intervalMs);  // 0 stops it
  Rect (*outerRect)(Handle window);  // screen coordinates, frame included
  void (*moveTo)(Handle window, int left, int top);
  // SetWindowLong(GWL_WNDPROC) and CallWindowProc, as the close guard needs them.
  WindowProc (*replaceWindowProc)(Handle window, WindowProc proc);
  std::intptr_t (*callWindowProc)(WindowProc proc, Handle window, std::uint32_t message,
                                  std::uintptr_t wParam, std::intptr_t lParam);
  void (*warningBox)(const std::string& text, const std::string& title);  // exclamation icon, OK
  int (*textWidth)(Handle window, int controlId, const std::string& text);  // pixels, in the control's font
  void (*setTooltip)(Handle window, int controlId, const std::string& text);  // empty: none
};

struct Screen {
  void (*size)(int& width, int& height);
  Rect (*taskbarRect)();  // window of class "Shell_TrayWnd"; all zeros when there is none
  int (*dpi)();  // pixels per logical inch as the window system reports them to this process
};

struct Files {
  // The host's, without a trailing separator; empty when it cannot be known in full, and then no
  // path is formed from it.
  std::string (*runDirectory)();
  bool (*exists)(const std::string& path);
  std::string (*readAll)(const std::string& path);  // empty when unreadable
};

struct DynLib {
  // A host service library by bare file name: the one the host already loaded, otherwise the
  // run directory's by full path; never the current directory or the search order. 0 if none.
  Handle (*openHostLibrary)(const char* fileName);
  Handle (*openPath)(const std::string& fullPath);  // a library whose path the caller tested
  void* (*find)(Handle library, const char* gbkName);
  void (*close)(Handle library);  // for libraries from openPath
};

struct Platform {
  const Ui* ui;
  const Screen* screen;
  const Files* files;
  const DynLib* dynlib;
};

// The platform this build runs on (win32: the real system; native: posix files and dynlib
// with the headless ui and screen). Tests may hand the core another one.
const Platform& SystemPlatform();

// Waits on the calling thread, without pumping messages: the short back-off before a deadlocked
// acknowledgement runs again.
void PauseMilliseconds(int milliseconds);

// What the library's unload runs (win32: FreeLibrary's DllMain, not at process exit), set by the
// boundary when it makes the module's state; the native build is never unloaded.
void SetUnloadHandler(void (*handler)());

// A pointer kept on a window, nullptr when none was set. The close guard's procedure, which the
// system calls with the window alone, finds its state by it; it lasts as long as the window.
void SetWindowContext(Handle window, void* context);
void* WindowContext(Handle window);
