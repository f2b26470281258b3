// The headless ui stands in for the real window in every native test of the window's logic, so
// it must follow the same rules: layout offsets, the procedure chain behind the close guard,
// events only where a user could raise them, and a destroyed window that stays destroyed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "headless_ui.h"
#include "posix_platform.h"
#include "window/layout.h"

namespace {

struct Recorder {
  std::vector<std::string> events;
  WindowHandle window;
  bool destroyOnCreated = false;
  bool destroyOnClick = false;
};

Recorder* AsRecorder(void* context) { return static_cast<Recorder*>(context); }

UiEvents EventsFor(Recorder& recorder) {
  UiEvents events{};
  events.context = &recorder;
  events.created = [](void* c, WindowHandle w) {
    AsRecorder(c)->window = w;
    AsRecorder(c)->events.push_back("created");
    if (AsRecorder(c)->destroyOnCreated) HeadlessUi().destroy(w);
  };
  events.clicked = [](void* c, int id) {
    AsRecorder(c)->events.push_back("clicked " + std::to_string(id));
    if (AsRecorder(c)->destroyOnClick) HeadlessUi().destroy(AsRecorder(c)->window);
  };
  events.tick = [](void* c, int id) { AsRecorder(c)->events.push_back("tick " + std::to_string(id)); };
  events.contentPressed = [](void* c, int x, int y, int keys) {
    AsRecorder(c)->events.push_back("press " + std::to_string(x) + "," + std::to_string(y) + "," +
                                    std::to_string(keys));
  };
  events.destroyed = [](void* c, WindowHandle) { AsRecorder(c)->events.push_back("destroyed"); };
  return events;
}

class HeadlessUiTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  void TearDown() override { headless::Reset(); }
  WindowHandle Load() {
    return HeadlessUi().load(window::kWindowLayout, window::kControls, window::kControlCount, EventsFor(rec));
  }
  Recorder rec;
};

TEST_F(HeadlessUiTest, ControlsSitAtTheirContainersOffsetsInTheClientArea) {
  const WindowHandle w = Load();
  // clang-format off
  struct Case { int id; int left, top, right, bottom; } cases[] = {
      {window::kShape1, -1, 0, 287, 132},       // starts left of the client area
      {window::kShape3, 4, 34, 275, 113},       // inside the outer box
      {window::kContentEdit, 6, 36, 274, 111},  // two boxes deep
      {window::kTimeLabel, 6, 114, 208, 134},   // the outer box's -1 shifts its contents
      {window::kCloseButton, 220, 138, 275, 158},
  };
  // clang-format on
  for (const Case& c : cases) {
    const headless::ControlState* control = headless::Control(w, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->clientRect.left, c.left) << c.id;
    EXPECT_EQ(control->clientRect.top, c.top) << c.id;
    EXPECT_EQ(control->clientRect.right, c.right) << c.id;
    EXPECT_EQ(control->clientRect.bottom, c.bottom) << c.id;
  }
  const Rect outer = HeadlessUi().outerRect(w);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right - outer.left, 293);
  EXPECT_EQ(outer.bottom - outer.top, 191);
  EXPECT_FALSE(headless::Window(w)->visible);
  EXPECT_FALSE(headless::Control(w, window::kContentCaption)->visible);
  EXPECT_EQ(headless::Control(w, window::kTimer)->timerInterval, 1000);
  EXPECT_EQ(headless::Control(w, window::kHeaderLabel)->colour(ColourRole::Text), 0xFF0000u);
}

TEST_F(HeadlessUiTest, CreatedRunsInsideLoadAndMayDestroyTheWindow) {
  rec.destroyOnCreated = true;
  const WindowHandle w = Load();
  ASSERT_TRUE(w);
  EXPECT_EQ(rec.window, w);
  EXPECT_FALSE(HeadlessUi().exists(w));
  HeadlessUi().destroy(w);  // already gone: nothing more happens
  HeadlessUi().show(w);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"created", "destroyed"}));
  EXPECT_EQ(headless::Window(w)->destroyedEvents, 1);
  EXPECT_FALSE(headless::Window(w)->visible);
  EXPECT_TRUE(headless::LiveWindows().empty());
  EXPECT_EQ(headless::LastWindow(), w);
}

// A guard in the shape of the core's: swallow close requests until allowed, pass the rest on.
struct Guard {
  static WindowProc original;
  static bool closeAllowed;
  static int seen;
  static std::intptr_t RM_STDCALL Proc(Handle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    ++seen;
    if (m == kWmClose && !closeAllowed) return 0;
    return HeadlessUi().callWindowProc(original, WindowHandle(w), m, wp, lp);
  }
};
WindowProc Guard::original = nullptr;
bool Guard::closeAllowed = false;
int Guard::seen = 0;

TEST_F(HeadlessUiTest, CloseRequestsTravelTheReplacedProcedureChain) {
  const WindowHandle w = Load();
  Guard::closeAllowed = false;
  Guard::seen = 0;
  Guard::original = HeadlessUi().replaceWindowProc(w, &Guard::Proc);
  EXPECT_EQ(Guard::original, headless::OriginalWindowProc());

  EXPECT_EQ(headless::RequestClose(w), 0);
  EXPECT_TRUE(HeadlessUi().exists(w));
  Guard::closeAllowed = true;
  headless::RequestClose(w);
  EXPECT_FALSE(HeadlessUi().exists(w));
  EXPECT_EQ(Guard::seen, 2);
  EXPECT_EQ(rec.events.back(), "destroyed");

  // Like SetWindowLongPtr on a dead window: no previous procedure, nothing changes.
  EXPECT_EQ(HeadlessUi().replaceWindowProc(w, Guard::original), nullptr);
  EXPECT_EQ(headless::RequestClose(w), 0);
  EXPECT_EQ(Guard::seen, 2);
  // The original procedure on a handle that is gone does nothing either.
  EXPECT_EQ(HeadlessUi().callWindowProc(headless::OriginalWindowProc(), w, kWmClose, 0, 0), 0);
  EXPECT_EQ(HeadlessUi().callWindowProc(nullptr, w, kWmClose, 0, 0), 0);
}

TEST_F(HeadlessUiTest, EventsOnlyWhereAUserOrTheTimerCouldRaiseThem) {
  const WindowHandle w = Load();
  HeadlessUi().setEnabled(w, window::kPrevButton, false);
  // clang-format off
  struct Case { int id; bool delivered; } clicks[] = {
      {window::kNextButton, true},    {window::kPrevButton, false},  // disabled
      {window::kSenderLabel, false},  {window::kAllCheck, false},    // not picture buttons
      {9999, false},
  };
  // clang-format on
  for (const Case& c : clicks) EXPECT_EQ(headless::Click(w, c.id), c.delivered) << c.id;

  EXPECT_TRUE(headless::Tick(w, window::kTimer));
  EXPECT_FALSE(headless::Tick(w, window::kCloseButton));
  HeadlessUi().setTimer(w, window::kTimer, 0);
  EXPECT_FALSE(headless::Tick(w, window::kTimer));
  HeadlessUi().setTimer(w, window::kTimer, 1000);

  EXPECT_TRUE(headless::PressContent(w, 5, 7, 1));
  EXPECT_FALSE(HeadlessUi().isChecked(w, window::kAllCheck));
  EXPECT_TRUE(headless::SetChecked(w, window::kAllCheck, true));
  EXPECT_FALSE(headless::SetChecked(w, window::kSenderLabel, true));
  EXPECT_TRUE(HeadlessUi().isChecked(w, window::kAllCheck));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"created", "clicked 1013", "tick 1010", "press 5,7,1"}));

  HeadlessUi().destroy(w);  // ends the timer and every event with the window
  EXPECT_FALSE(headless::Tick(w, window::kTimer));
  EXPECT_FALSE(headless::Click(w, window::kNextButton));
  EXPECT_FALSE(headless::PressContent(w, 0, 0));
  EXPECT_FALSE(HeadlessUi().isChecked(w, window::kAllCheck));
}

TEST_F(HeadlessUiTest, AWindowDestroyedByItsOwnClickIgnoresLaterCalls) {
  rec.destroyOnClick = true;
  const WindowHandle w = Load();
  HeadlessUi().setText(w, window::kCloseButton, "x");
  EXPECT_TRUE(headless::Click(w, window::kAckButton));
  EXPECT_FALSE(HeadlessUi().exists(w));
  HeadlessUi().setText(w, window::kCloseButton, "y");
  HeadlessUi().moveTo(w, 1, 2);
  HeadlessUi().setColour(w, 0, ColourRole::Background, 5);
  EXPECT_EQ(headless::Control(w, window::kCloseButton)->text, "x");
  EXPECT_EQ(headless::Window(w)->left, 50);
  EXPECT_EQ(headless::Window(w)->background, kDefaultColour);
  const Rect gone = HeadlessUi().outerRect(w);
  EXPECT_EQ(gone.right - gone.left, 0);
}

TEST_F(HeadlessUiTest, ResetForgetsWindowsButNeverReusesAHandle) {
  const WindowHandle first = Load();
  headless::SetScreenSize(800, 600);
  headless::SetTaskbarRect(Rect{0, 570, 800, 600});
  HeadlessUi().warningBox("t", "w");
  headless::Reset();
  EXPECT_EQ(headless::Window(first), nullptr);
  EXPECT_FALSE(HeadlessUi().exists(first));
  EXPECT_TRUE(headless::Warnings().empty());
  EXPECT_TRUE(headless::Journal().empty());
  int width = 0, height = 0;
  HeadlessScreen().size(width, height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(HeadlessScreen().taskbarRect().top, 0);
  EXPECT_NE(Load(), first);
}

TEST_F(HeadlessUiTest, FailedLoadCreatesNothingAndRaisesNoEvent) {
  headless::FailNextLoad();
  EXPECT_FALSE(Load());
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(Load());  // only the next one fails
}

// The native files and libraries: Windows-style paths as the core writes them, and no library
// reached through the search order.
TEST(NativePlatform, FilesReadWindowsStylePaths) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/headless_ui_test.bin";
  const std::string bytes("BM\0\x01\xff", 5);
  std::ofstream(path, std::ios::binary) << bytes;
  std::string windowsPath = path;
  for (char& ch : windowsPath)
    if (ch == '/') ch = '\\';
  EXPECT_TRUE(posix::PosixFiles().exists(windowsPath));
  EXPECT_EQ(posix::PosixFiles().readAll(windowsPath), bytes);
  EXPECT_FALSE(posix::PosixFiles().exists(dir));  // a directory is not a file
  EXPECT_EQ(posix::PosixFiles().readAll(dir), "");
  EXPECT_EQ(posix::PosixFiles().readAll(path + ".missing"), "");
  std::remove(path.c_str());

  const std::string run = posix::PosixFiles().runDirectory();
  EXPECT_FALSE(run.empty());
  EXPECT_NE(run.back(), '/');
}

TEST(NativePlatform, HostLibrariesComeFromTheRunDirectoryOnly) {
  // The C library is loadable through the search order but is not in the test's directory.
  EXPECT_FALSE(posix::PosixDynLib().openHostLibrary("libc.so.6"));
  EXPECT_FALSE(posix::PosixDynLib().openHostLibrary(""));
  EXPECT_FALSE(posix::PosixDynLib().openPath(""));
}

}  // namespace
