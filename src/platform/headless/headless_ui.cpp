// The headless Ui and Screen tables: every call changes or reads the in-memory state the way
// the real window system would, including doing nothing on a window that is gone.
#include "headless_store.h"
#include "base/gbk.h"

namespace headless {
namespace {

// Needs the whole array, not just its own entry, because ClientRectOf looks up containers by id: a
// label at left 10 in a box at left 20 gets client left 30.
ControlState MakeControl(const ControlLayout* controls, int count, const ControlLayout& layout) {
  ControlState c;
  // Points into the array handed to load and is no copy, so that array must outlive every read of
  // this state.
  c.layout = &layout;
  c.id = layout.id;
  c.kind = layout.kind;
  c.clientRect = ClientRectOf(controls, count, layout);
  c.text = layout.text ? layout.text : "";
  // A timer has nothing to draw, so it counts as hidden whatever its layout says.
  c.visible = layout.visible && layout.kind != ControlKind::Timer;
  InitialColours(layout, c.colours);
  for (int look = 0; look < 3; ++look) c.lookColours[look] = layout.looks[look];
  if (layout.kind == ControlKind::Timer) c.timerInterval = layout.timerInterval;
  return c;
}

// Takes the raw handle because WindowProc demands it. Messages other than kWmClose have no effect.
std::intptr_t RM_STDCALL OriginalProc(Handle window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message == kWmClose) DestroyNow(WindowHandle(window));
  return 0;
}

WindowHandle Load(const WindowLayout& layout, const ControlLayout* controls, int count, const UiEvents& events) {
  Store& store = TheStore();
  // Fails once: the flag is cleared before returning, so the following load works. No handle is
  // used up and nothing is journaled.
  if (store.failNextLoad) {
    store.failNextLoad = false;
    return WindowHandle();
  }
  auto w = std::make_unique<WindowState>();
  const WindowHandle handle(store.nextHandle);
  store.nextHandle += 4;
  w->title = layout.title ? layout.title : "";
  w->left = layout.left;
  w->top = layout.top;
  w->outerWidth = layout.outerWidth;
  w->outerHeight = layout.outerHeight;
  w->proc = &OriginalProc;
  w->events = events;
  for (int i = 0; i < count; ++i) w->controls.push_back(MakeControl(controls, count, controls[i]));
  // Stored before the created handler runs, since that handler gets only the handle and its calls
  // find the window through the store. w is empty from here on.
  store.windows[handle.raw()] = std::move(w);
  store.order.push_back(handle);
  store.lastWindow = handle;
  Note("load", handle);
  // The handler may show, move or even destroy the window, so only the handle is used afterwards.
  // If it calls show, the journal reads load, show, created.
  if (events.created) events.created(events.context, handle);
  Note("created", handle);
  return handle;
}

bool Exists(WindowHandle window) { return LiveWindow(window) != nullptr; }

void DestroyWindow(WindowHandle window) { DestroyNow(window); }

// Journals each call on a live window, even one already visible: two calls leave two entries.
void Show(WindowHandle window) {
  if (WindowState* w = LiveWindow(window)) {
    w->visible = true;
    Note("show", window);
  }
}

void Hide(WindowHandle window) {
  if (WindowState* w = LiveWindow(window)) {
    w->visible = false;
    Note("hide", window);
  }
}

void SetTitle(WindowHandle window, const std::string& text) {
  if (WindowState* w = LiveWindow(window)) w->title = text;
}

void SetText(WindowHandle window, int controlId, const std::string& text) {
  if (ControlState* c = LiveControl(window, controlId)) c->text = text;
}

void SetEnabled(WindowHandle window, int controlId, bool enabled) {
  ControlState* c = LiveControl(window, controlId);
  if (!c) return;
  c->enabled = enabled;
  // The flag is already false here, so PassFocusOn finds the control disabled. Enabling moves no
  // focus.
  if (!enabled) PassFocusOn(window, controlId);
}

int FocusedControl(WindowHandle window) {
  const WindowState* w = LiveWindow(window);
  // 0 stands both for no focus and for a window that is gone; Exists tells them apart.
  return w ? w->focused : 0;
}

void FocusControl(WindowHandle window, int controlId) { TakeFocus(window, controlId); }

bool IsChecked(WindowHandle window, int controlId) {
  const ControlState* c = LiveControl(window, controlId);
  return c && c->kind == ControlKind::CheckBox && c->checked;
}

void SetColour(WindowHandle window, int controlId, ColourRole role, std::uint32_t colour) {
  // Id 0 is the window itself, which has one colour, so role is ignored here.
  if (controlId == 0) {
    if (WindowState* w = LiveWindow(window)) w->background = colour;
    return;
  }
  if (ControlState* c = LiveControl(window, controlId)) c->colours[static_cast<int>(role)] = colour;
}

void SetPicture(WindowHandle window, int controlId, Look look, const std::string& bytes) {
  if (ControlState* c = LiveControl(window, controlId)) c->pictures[static_cast<int>(look)] = bytes;
}

void SetTimer(WindowHandle window, int timerId, int intervalMs) {
  ControlState* c = LiveControl(window, timerId);
  // Other kinds of control are left alone. A negative interval is stored as 0, which means
  // stopped: -5 becomes 0, 250 stays 250.
  if (c && c->kind == ControlKind::Timer) c->timerInterval = intervalMs > 0 ? intervalMs : 0;
}

Rect OuterRect(WindowHandle window) {
  const WindowState* w = LiveWindow(window);
  if (!w) return Rect{};
  // Right and bottom are sums, not stored values: left 100 with width 300 gives right 400, and
  // moving the window shifts both.
  return Rect{w->left, w->top, w->left + w->outerWidth, w->top + w->outerHeight};
}

void MoveTo(WindowHandle window, int left, int top) {
  WindowState* w = LiveWindow(window);
  if (!w) return;
  w->left = left;
  w->top = top;
  // Written directly because the coordinates stand between the word and the handle: "move 40 60 8"
  // for handle 8.
  TheStore().journal.push_back("move " + std::to_string(left) + " " + std::to_string(top) + " " +
                               std::to_string(window.raw()));
}

// As SetWindowLongPtr(GWLP_WNDPROC): the previous procedure, or null (and no change) on a window that is gone.
WindowProc ReplaceWindowProc(WindowHandle window, WindowProc proc) {
  WindowState* w = LiveWindow(window);
  if (!w) return nullptr;
  // The caller has to keep this value: it is the way to pass messages on to the earlier procedure,
  // and OriginalProc at the chain's end is what destroys the window on kWmClose.
  WindowProc previous = w->proc;
  w->proc = proc;
  return previous;
}

std::intptr_t CallWindowProc(WindowProc proc, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  // Runs the procedure it is given, not the window's current one, so a replacement can forward to
  // its predecessor without calling itself.
  return proc ? proc(window.raw(), message, wParam, lParam) : 0;
}

void WarningBoxShown(const std::string& text, const std::string& title) {
  TheStore().warnings.push_back(WarningBox{text, title});
  // No handle follows, as the box belongs to no window. The call returns at once instead of
  // waiting for an answer.
  TheStore().journal.push_back("warning");
}

// Window and control are ignored: one fixed measure serves every font, even when the window is
// gone.
int ControlTextWidth(WindowHandle, int, const std::string& text) { return TextWidth(text); }

void SetTooltip(WindowHandle window, int controlId, const std::string& text) {
  if (ControlState* c = LiveControl(window, controlId)) c->tooltip = text;
}

void ScreenSize(int& width, int& height) {
  width = TheStore().screenWidth;
  height = TheStore().screenHeight;
}

Rect TaskbarRect() { return TheStore().taskbar; }

int Dpi() { return TheStore().dpi; }

}  // namespace

WindowProc OriginalWindowProc() { return &OriginalProc; }

int TextWidth(const std::string& gbk) {
  int width = 0;
  // One single-byte and one two-byte character give 6 + 12 = 18. A lead byte with nothing after it
  // counts as a single byte, 6, so the loop ends exactly at size().
  for (std::size_t at = 0; at < gbk.size(); at = NextCharEnd(gbk, at)) width += NextCharEnd(gbk, at) - at == 2 ? 12 : 6;
  return width;
}

}  // namespace headless

void SetWindowContext(WindowHandle window, void* context) {
  if (headless::WindowState* w = headless::LiveWindow(window)) w->context = context;
}

void* WindowContext(WindowHandle window) {
  // Looks up through Window rather than LiveWindow, so the pointer can still be read after the
  // window is destroyed, while SetWindowContext no longer changes it.
  const headless::WindowState* w = headless::Window(window);
  return w ? w->context : nullptr;
}

const Ui& HeadlessUi() {
  using namespace headless;
  static const Ui ui = [] {
    // Zeroed first, so a slot missed below stays null and EverySlotFilled reports it.
    Ui t{};
    t.load = Load;
    t.exists = Exists;
    t.destroy = DestroyWindow;
    t.show = Show;
    t.hide = Hide;
    t.setTitle = SetTitle;
    t.setText = SetText;
    t.setEnabled = SetEnabled;
    t.focusedControl = FocusedControl;
    t.focusControl = FocusControl;
    t.isChecked = IsChecked;
    t.setColour = SetColour;
    t.setPicture = SetPicture;
    t.setTimer = SetTimer;
    t.outerRect = OuterRect;
    t.moveTo = MoveTo;
    t.replaceWindowProc = ReplaceWindowProc;
    t.callWindowProc = CallWindowProc;
    t.warningBox = WarningBoxShown;
    t.textWidth = ControlTextWidth;
    t.setTooltip = SetTooltip;
    return t;
  }();
  return ui;
}

const Screen& HeadlessScreen() {
  // Built once, but its functions read the store on each call, so a later SetScreenSize or SetDpi
  // shows through the same table.
  static const Screen screen = [] {
    Screen t{};
    t.size = headless::ScreenSize;
    t.taskbarRect = headless::TaskbarRect;
    t.dpi = headless::Dpi;
    return t;
  }();
  return screen;
}
