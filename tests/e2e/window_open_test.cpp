// The real reminder window under Wine, opened through the real DLL and driven by messages as a
// user or another program would: captions, paging, the countdown, the close guard, placement
// beside a taskbar window, the keyboard focus, and a screenshot of the themed window.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <commctrl.h>

#include "e2e/e2e_support.h"
#include "e2e/png_file.h"
#include "hostsim_control.h"
#include "support/reminder_rows.h"
#include "win32/code_page.h"
#include "window/layout.h"

namespace {

using Buttons = std::vector<bool>;  // 首条, 上条, 下条, 尾条 enabled

using testrows::Lit;

struct Reminder : testrows::OfE1 {
  Reminder() : OfE1("内容") {}
};

void AddReminder(const Reminder& r) { e2e::Exec(testrows::InsertReminder(r)); }

// The codes of the journalled error reports in order, each taken from between a line's first and
// second tab: "a\tb\tc" gives "b". Without a second tab the field runs to the end of the line;
// without any tab the whole line is taken, since npos + 1 is 0.
std::vector<std::string> Reports() {
  std::vector<std::string> codes;
  for (const std::string& line : e2e::JournalOf("外部接口_错误报告")) {
    const size_t start = line.find('\t') + 1;
    codes.push_back(line.substr(start, line.find('\t', start) - start));
  }
  return codes;
}

std::string Code(const char* number) { return std::string("001_012提醒_") + number; }

// A top-level window of the test, e.g. a stand-in taskbar or the user's work.
class TestWindow {
 public:
  // WS_POPUP gives a window without frame or caption, so rect is its exact outer size. The empty
  // title matters too, as the taskbar test looks the window up by class and an empty title.
  TestWindow(const wchar_t* className, const RECT& rect, bool shown) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // a second registration of the same class fails harmlessly
    window_ = CreateWindowExW(0, className, L"", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (shown) ShowWindow(window_, SW_SHOW);
  }
  ~TestWindow() {
    if (window_) DestroyWindow(window_);
  }
  // Not copyable: two owners of one handle would both destroy it.
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Tests add their rows and settings first, then call Open, which keeps the handle that the other
// helpers read. They drive the window by messages and pump the loop after each, so that posted
// work is done before a check looks at the result.
class WindowOpenE2e : public e2e::E2eTest {
 protected:
  HWND Open(const char* employee = "e1") {
    // The DLL hands the window back as an integer; zero becomes a null handle, the answer when the
    // employee has nothing to read.
    window_ = reinterpret_cast<HWND>(dll().remind(conn, employee));
    e2e::PumpMessages();
    return window_;
  }

  std::string Text(int id) const { return e2e::ControlText(window_, id); }
  std::string Title() const {
    wchar_t title[256];
    // The length comes from GetWindowTextW itself, so the string holds no terminator and an
    // untitled window gives an empty one.
    return e2e::Gbk(std::wstring(title, static_cast<size_t>(GetWindowTextW(window_, title, 256))));
  }
  // In the order of the Buttons alias, so one comparison checks all four and a failure shows which
  // of them differ.
  Buttons NavButtons() const {
    Buttons enabled;
    for (int id : {window::kFirstButton, window::kPrevButton, window::kNextButton, window::kLastButton})
      enabled.push_back(IsWindowEnabled(GetDlgItem(window_, id)) != FALSE);
    return enabled;
  }
  void Click(int id) {
    // The send returns after the button has notified its parent; the pump then handles whatever
    // that handler posted.
    SendMessageW(GetDlgItem(window_, id), BM_CLICK, 0, 0);
    e2e::PumpMessages();
  }
  // Whether the window's own countdown timer is still running; stops it when it was.
  bool TimerWasRunning() { return KillTimer(window_, window::kTimer) != FALSE; }
  RECT Rect() const {
    RECT r{};
    GetWindowRect(window_, &r);
    return r;
  }

  HWND window_ = nullptr;
};

TEST_F(WindowOpenE2e, FirstReminderCaptionsAndPaging) {
  // Only s1 gets a name; the second row's sender has no entry and must show as 查无此人.
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("张三") + ")");
  const char* const types[] = {"006", "035", "060_c07"};
  for (int i = 0; i < 3; ++i) {
    Reminder r;
    r.type = types[i];
    r.content = "第" + std::to_string(i + 1) + "条提醒";
    r.sender = i == 1 ? "nobody" : "s1";
    AddReminder(r);
  }
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(Text(window::kSenderLabel), "来自：张三");
  EXPECT_EQ(Title(), "请查看：内部邮件");
  EXPECT_EQ(Text(window::kTimeLabel), "2024-05-06 07:08:09");
  EXPECT_EQ(Text(window::kContentEdit), "内容：第1条提醒");
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\3");
  EXPECT_EQ(NavButtons(), (Buttons{false, false, true, true}));

  // The steps run in order on one window, and the titles depend on that order. Row 2, of type 035,
  // leaves the title as it was: it reads 内部邮件 when reached from row 1 and 进销存_库存管理_仓库管理 when
  // reached from row 3.
  struct Step {
    const char* label;
    int button;
    int row;
    const char* sender;
    const char* title;
    Buttons buttons;
  };
  // clang-format off
  const Step steps[] = {
      {"下条", window::kNextButton, 2, "来自：查无此人", "请查看：内部邮件", {true, true, true, true}},
      {"尾条", window::kLastButton, 3, "来自：张三", "请查看：进销存_库存管理_仓库管理", {true, true, false, false}},
      {"上条", window::kPrevButton, 2, "来自：查无此人", "请查看：进销存_库存管理_仓库管理", {true, true, true, true}},
      {"首条", window::kFirstButton, 1, "来自：张三", "请查看：内部邮件", {false, false, true, true}},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    Click(step.button);
    EXPECT_EQ(Text(window::kContentEdit), "内容：第" + std::to_string(step.row) + "条提醒");
    EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：" + std::to_string(step.row) + "\\3");
    EXPECT_EQ(Text(window::kSenderLabel), step.sender);
    EXPECT_EQ(Title(), step.title);
    EXPECT_EQ(NavButtons(), step.buttons);
  }
}

TEST_F(WindowOpenE2e, ShowsTheEmployeesUnreadRowsInIdOrder) {
  struct Row {
    const char* recipients;
    const char* acknowledged;
    bool shown;
    // clang-format off
  } const rows[] = {
      {",12,", "", true},     {",112,", "", false},   {"7,12", "", true},  {",123,", "", false},
      {",12,", ",12,", false}, {",12,", nullptr, false}, {",7,12,", ",7,", true}, {"12", "", true},
  };
  // clang-format on
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    Reminder r;
    r.recipients = rows[i].recipients;
    if (rows[i].acknowledged) {
      r.acknowledged = rows[i].acknowledged;
    } else {
      r.acknowledged = std::nullopt;
    }
    r.content = "第" + std::to_string(i + 1) + "行";
    AddReminder(r);
    if (rows[i].shown) expected.push_back("内容：" + r.content);
  }
  ASSERT_NE(Open("12"), nullptr);
  std::vector<std::string> seen{Text(window::kContentEdit)};
  for (std::size_t i = 1; i < expected.size(); ++i) {
    Click(window::kNextButton);
    seen.push_back(Text(window::kContentEdit));
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：4\\4");
}

TEST_F(WindowOpenE2e, OneReminderDisablesEveryPagingButton) {
  AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  // A single row is both the first and the last, so neither direction has anywhere to go.
  EXPECT_EQ(NavButtons(), (Buttons{false, false, false, false}));
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\1");
  EXPECT_EQ(Text(window::kSenderLabel), "来自：查无此人");
}

using e2e::PumpUntil;

TEST_F(WindowOpenE2e, PagingStopsTheCountdown) {
  for (int i = 0; i < 2; ++i) AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  // Waits for the first tick to show, so the test knows that the timer did run before paging
  // stopped it.
  ASSERT_TRUE(PumpUntil(5000, [&] { return Text(window::kCloseButton) == "关闭(14)"; }))
      << "the countdown never ticked";
  Click(window::kNextButton);
  // KillTimer finds nothing to remove, because the click on 下条 has already ended the timer.
  EXPECT_FALSE(TimerWasRunning());
  // Left alone for longer than a tick, the window neither counts down nor closes.
  PumpUntil(2500, [] { return false; });
  EXPECT_TRUE(IsWindow(window_));
  // The caption still holds the value from before the click.
  EXPECT_EQ(Text(window::kCloseButton), "关闭(14)");
}

TEST_F(WindowOpenE2e, NoRemindersNoWindow) {
  // The table is not empty: its one row is addressed to e2, so what is tested is the choice by
  // recipient.
  Reminder others;
  others.recipients = ",e2,";
  AddReminder(others);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);
  EXPECT_EQ(Reports(), (std::vector<std::string>{Code("2001_001"), Code("2003_001"), Code("2003_003"), Code("2003_001"),
                                                 Code("2003_001")}));
  // The empty result is reported to the journal but puts no message box before the user.
  EXPECT_TRUE(e2e::JournalOf("外部接口_信息框").empty());
}

TEST_F(WindowOpenE2e, CloseIsRefusedDuringStartUpAndAcceptedAfter) {
  AddReminder(Reminder{});
  hostsim_set("close_on_position", "1");  // reading the position sends WM_CLOSE to the window
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(window_));
  // One read of the configuration shows that the position was asked for, and so that the early
  // WM_CLOSE was really sent.
  EXPECT_EQ(e2e::JournalOf("外部接口_取配置").size(), 1u);
  // The same message as during start-up, now sent once Open has returned, and this time it takes
  // effect.
  SendMessageW(window_, WM_CLOSE, 0, 0);
  e2e::PumpMessages();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);
}

TEST_F(WindowOpenE2e, PlacedBesideTheTaskbar) {
  if (GetSystemMetrics(SM_CXSCREEN) != 1024 || GetSystemMetrics(SM_CYSCREEN) != 768)
    GTEST_SKIP() << "needs a 1024x768 screen, have " << GetSystemMetrics(SM_CXSCREEN) << "x"
                 << GetSystemMetrics(SM_CYSCREEN);
  AddReminder(Reminder{});
  // The two numbers are percentages of the room left beside the taskbar. With the bar at the
  // bottom, a 293 by 191 window can travel 1024 - 293 = 731 across and 738 - 191 = 547 down, so
  // {50,50} gives 365 and 273 with the halves dropped, and {-10,20} gives -73 and 109. Missing
  // numbers count as 0. Three numbers, or none in braces, leave the layout's 50, 50.
  struct Case {
    const char* value;
    RECT taskbar;
    LONG left, top;
  };
  const RECT bottom{0, 738, 1024, 768}, right{964, 0, 1024, 768}, left{0, 0, 60, 768};
  // clang-format off
  const Case cases[] = {
      {"{100,100}", bottom, 731, 547}, {"{50,50}", bottom, 365, 273}, {"{-10,20}", bottom, -73, 109},
      {"{,}", bottom, 0, 0},           {"{100,0}", right, 671, 0},    {"{0,0}", left, 0, 0},
      {"{10,20,30}", bottom, 50, 50},  {"10,20", bottom, 50, 50},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Created hidden, since the lookup goes by class and title and does not need a visible window.
    TestWindow taskbar(L"Shell_TrayWnd", c.taskbar, false);
    // Wine's shell keeps a hidden tray window of that class; ours comes first in z-order.
    ASSERT_EQ(FindWindowA("Shell_TrayWnd", ""), taskbar.get());
    hostsim_set("config.提醒窗口位置", c.value);
    ASSERT_NE(Open(), nullptr);
    // Read once, so that position and size belong to the same moment.
    const RECT r = Rect();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, 293);
    EXPECT_EQ(r.bottom - r.top, 191);
    // Closes this round's reminder before the next value is set, so each Open starts without one.
    dll().destroy();
  }
  // A taskbar rectangle none of the four tests accepts leaves the layout's position.
  TestWindow floating(L"Shell_TrayWnd", RECT{10, 10, 200, 40}, false);
  hostsim_set("config.提醒窗口位置", "{100,100}");
  ASSERT_NE(Open(), nullptr);
  // Even a well-formed {100,100} has no effect when the bar's edge cannot be told.
  EXPECT_EQ(Rect().left, 50);
  EXPECT_EQ(Rect().top, 50);
}

TEST_F(WindowOpenE2e, ThePopUpLeavesTheKeyboardFocusWhereItWas) {
  AddReminder(Reminder{});
  TestWindow work(L"RemindTestWork", RECT{300, 300, 600, 500}, true);
  SetForegroundWindow(work.get());
  SetFocus(work.get());
  e2e::PumpMessages();
  // Taken after the pump, when the activation of the work window has been handled.
  const HWND foreground = GetForegroundWindow();
  const HWND focus = GetFocus();
  // If the work window never came to the front, finding the foreground unchanged later would prove
  // little.
  ASSERT_EQ(foreground, work.get());
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(GetForegroundWindow(), foreground);
  EXPECT_EQ(GetFocus(), focus);
  // Activation is checked apart from the focus, since a window can be active while the focus is
  // elsewhere.
  EXPECT_NE(GetActiveWindow(), window_);
}

// Run by scripts/test in a prefix whose Wine reports 144 DPI; elsewhere it skips.
TEST_F(WindowOpenE2e, At144DpiTheWindowAndItsControlsAreOneAndAHalfTimesAsLarge) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi != 144) GTEST_SKIP() << "the display has " << dpi << " DPI";
  AddReminder(Reminder{});
  TestWindow taskbar(L"Shell_TrayWnd", RECT{0, 738, 1024, 768}, false);
  hostsim_set("config.提醒窗口位置", "{100,100}");
  ASSERT_NE(Open(), nullptr);
  const RECT r = Rect();
  // 293 and 191 times 1.5 are 439.5 and 286.5; the tolerance of 2 allows for rounding along the
  // way.
  EXPECT_NEAR(r.right - r.left, 440, 2);
  EXPECT_NEAR(r.bottom - r.top, 287, 2);
  // At 100 per cent the far edges touch the screen's right side and the taskbar's top. A position
  // worked out from the unscaled size would push the window past both.
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN)) << "placed by its own, scaled size";
  EXPECT_EQ(r.bottom, 738);
  for (int i = 0; i < window::kControlCount; ++i) {
    const ControlLayout& layout = window::kControls[i];
    HWND control = GetDlgItem(window_, layout.id);
    if (!control) continue;  // the timer
    SCOPED_TRACE(layout.id);
    RECT c;
    GetWindowRect(control, &c);
    // Turns both corners from screen into client coordinates, the system in which the expected
    // rectangle is given.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&c), 2);
    // The leading :: is needed: inside the fixture, plain Rect names the member function and hides
    // the type.
    const ::Rect expected = ClientRectOf(window::kControls, window::kControlCount, layout);
    EXPECT_NEAR(c.left, expected.left * 1.5, 1.5);
    EXPECT_NEAR(c.top, expected.top * 1.5, 1.5);
    EXPECT_NEAR(c.right - c.left, (expected.right - expected.left) * 1.5, 1.5);
    EXPECT_NEAR(c.bottom - c.top, (expected.bottom - expected.top) * 1.5, 1.5);
  }
}

// The screen's pixels under the window, painted afresh, as a PNG file named for what it shows and
// the display's DPI in the folder REMIND_SCREENSHOTS names (scripts/screenshots keeps the README's
// pictures so).
bool SaveScreenshot(HWND window, const char* name) {
  const char* folder = std::getenv("REMIND_SCREENSHOTS");
  if (!folder || !*folder) return false;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpUntil(500, [] { return false; });
  RECT r;
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = -height;  // top down, as PNG has its rows
  info.biPlanes = 1;
  info.biBitCount = 32;
  std::string pixels(static_cast<size_t>(width) * height * 4, '\0');
  GetDIBits(memory, bitmap, 0, height, &pixels[0], reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::string rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 4) rgb += {pixels[i + 2], pixels[i + 1], pixels[i]};  // from BGRX
  return e2e::WritePng(std::string(folder) + "\\" + name + "-" + std::to_string(dpi) + "dpi.png", width, height,
                       rgb);
}

// The window as the demo shows it: the first of five reminders, from a sender with a short name.
TEST_F(WindowOpenE2e, TheFirstOfFiveRemindersScreenshot) {
  if (!std::getenv("REMIND_SCREENSHOTS")) GTEST_SKIP() << "set REMIND_SCREENSHOTS to save one";
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("张伟") + ")");
  Reminder r;
  r.content = "王芳、李娜：三季度销售报表已发到你们的邮箱，请在周五前核对。";
  r.time = "2007-01-16 09:30:00";
  for (int i = 0; i < 5; ++i) AddReminder(r);
  hostsim_set("config.提醒窗口位置", "{50,50}");
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(SaveScreenshot(window_, "window"));
}

// The themed window showing Chinese text: a sender's name too long for its label and a content
// longer than its box.
TEST_F(WindowOpenE2e, ThemedWindowScreenshot) {
  if (!std::getenv("REMIND_SCREENSHOTS")) GTEST_SKIP() << "set REMIND_SCREENSHOTS to save one";
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("欧阳司马长名字") + ")");
  Reminder r;
  r.type = "006";
  r.content.clear();
  for (int i = 0; i < 4; ++i)
    r.content += "您有一封新的内部邮件：关于本周五下午三点在三楼会议室召开季度销售总结会的通知，请准时参加。";
  r.time = "2007-01-16 09:30:00";
  for (int i = 0; i < 3; ++i) AddReminder(r);
  hostsim_set("config.提醒窗口位置", "{50,50}");
  ASSERT_NE(Open(), nullptr);
  Click(window::kNextButton);
  Click(window::kFirstButton);
  EXPECT_TRUE(SaveScreenshot(window_, "window-long"));
}

// ---- Reading long texts, and the keyboard ----

HWND Child(HWND window, int id) { return GetDlgItem(window, id); }

// Reads the style bit, so the answer follows the window as it gives the box a bar or takes it away
// from one reminder to the next.
bool HasScrollBar(HWND box) { return (GetWindowLongW(box, GWL_STYLE) & WS_VSCROLL) != 0; }

// The messages go straight to the control, so the thread's key state does not change; a test that
// needs Shift sets it with ShiftDown. The key may destroy the window, as Escape does, and the
// release is then sent to a dead handle and has no effect.
void Key(HWND control, WPARAM key) {
  SendMessageW(control, WM_KEYDOWN, key, 1);
  // The two top bits say that the key was down before and is now being released; the low bit is
  // the repeat count.
  SendMessageW(control, WM_KEYUP, key, 0xC0000001);
  e2e::PumpMessages();
}

// Returns a value, so it can only use EXPECT: after a failure the caller goes on with whatever the
// structure holds.
SCROLLINFO Bar(HWND box) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  EXPECT_TRUE(GetScrollInfo(box, SB_VERT, &info)) << "the bar keeps no scroll information";
  return info;
}

int FirstLine(HWND box) { return static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0)); }
int LineCount(HWND box) { return static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0)); }

int LineHeight(HWND box) {
  HDC dc = GetDC(box);
  // A fresh DC carries the system's default font, so the box's own has to be selected before
  // measuring.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return metrics.tmHeight;
}

// Whole lines of the box's font that its client area holds.
int VisibleLines(HWND box) {
  RECT client;
  GetClientRect(box, &client);
  // The division drops a line that is cut off at the bottom: 100 pixels at 16 a line hold 6.
  return client.bottom / LineHeight(box);
}

std::wstring WholeText(HWND box) {
  // One place more than the length, for the terminator; the resize then cuts the string to the
  // characters actually copied, down to none for an empty box.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(box, &text[0], static_cast<int>(text.size()))));
  return text;
}

// Line n as the box laid it out: from its first character up to the next line's, without the break.
std::wstring LineText(HWND box, int n) {
  const LRESULT start = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(n), 0);
  const LRESULT next = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(n + 1), 0);
  if (start < 0) return L"";
  std::wstring line = WholeText(box).substr(static_cast<size_t>(start), next < 0 ? std::wstring::npos : next - start);
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  return line;
}

// Whether rows [top, bottom) of the box's client area, as painted on the screen, hold a pixel
// darker than mid-grey: text. The outermost pixels, where the focus rectangle runs, do not count.
bool InkIn(HWND box, int top, int bottom) {
  // Paints at once, so that the pixels read below belong to the box's present state.
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT client;
  GetClientRect(box, &client);
  // The strip is cut to the inside of the client area, so a caller may pass a large bottom to mean
  // "down to the end". A strip with nothing left holds no ink.
  top = std::max(top, 1);
  bottom = std::min<int>(bottom, client.bottom - 1);
  if (bottom <= top) return false;
  const int width = client.right, height = bottom - top;
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32 bits a pixel leave no padding between rows,
  // so one pointer can walk the whole strip.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = GetDC(box);
  HDC memory = CreateCompatibleDC(dc);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, dc, 0, top, SRCCOPY);
  // GDI may batch its drawing; the flush makes sure the copy has arrived before the bits are read
  // directly.
  GdiFlush();
  bool ink = false;
  const auto* pixel = static_cast<const BYTE*>(bits);
  for (int i = 0; i < width * height && !ink; ++i, pixel += 4) {
    const int x = i % width;
    // Mid-grey is judged by the sum of the three colours: 100, 100, 100 gives 300 and counts, 200,
    // 150, 100 gives 450 and does not. The first and last columns are passed over here, the outer
    // rows by the cut above.
    ink = x > 0 && x < width - 1 && pixel[0] + pixel[1] + pixel[2] < 3 * 128;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(box, dc);
  return ink;
}

// The thumb as the user sees it: as long as the visible share of the track (or the smallest
// thumb the bar draws), and as far down the rest of the track as the position is through its travel.
void ExpectThumbFollows(HWND box) {
  const SCROLLINFO info = Bar(box);
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(box, OBJID_VSCROLL, &bar));
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);  // Wine's dxyLineButton holds something else
  // The thumb moves between the two arrow buttons, so their heights come off the bar's length.
  const int track = bar.rcScrollBar.bottom - bar.rcScrollBar.top - 2 * arrow;
  const int lines = info.nMax - info.nMin + 1;
  const int thumb = bar.xyThumbBottom - bar.xyThumbTop;
  // With a track of 80 pixels and 6 of 200 lines on show the share is 2 pixels, less than a bar
  // will draw. The upper bound below is therefore tested only for shares above 12.
  const int share = MulDiv(track, static_cast<int>(info.nPage), lines);
  EXPECT_GE(thumb, share - 2);
  if (share > 12) {
    EXPECT_LE(thumb, share + 2);
  }
  // The last position is the one that shows the final page, so the travel is shorter than the text
  // by one page. For 200 lines and a page of 6 it is 194; at position 97, a 10-pixel thumb on an
  // 80-pixel track starts 35 pixels below the arrow. With no travel the thumb stays at the top,
  // and the division by zero is avoided.
  const int travel = lines - static_cast<int>(info.nPage);
  const int top = arrow + (travel > 0 ? MulDiv(track - thumb, info.nPos, travel) : 0);
  EXPECT_NEAR(bar.xyThumbTop, top, 2) << "position " << info.nPos << " of " << travel;
}

// The bar's numbers and the text agree: one bar line a text line, the page the lines the box
// holds, the position the first line shown.
void ExpectBarMatchesText(HWND box) {
  const SCROLLINFO info = Bar(box);
  EXPECT_EQ(info.nMin, 0);
  // The bar's maximum is inclusive, so 200 lines run from 0 to 199.
  EXPECT_EQ(info.nMax, LineCount(box) - 1);
  EXPECT_EQ(static_cast<int>(info.nPage), VisibleLines(box));
  EXPECT_EQ(info.nPos, FirstLine(box));
}

using e2e::MouseInput;

// Drags the thumb with the real mouse until its middle lies at fraction of the bar's track. The
// whole gesture is queued first: the bar's own tracking loop reads it while the press is handled.
void DragThumb(HWND box, double fraction) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(box, OBJID_VSCROLL, &bar));
  // The wait at the end looks for a change from this position, so the drag has to move the text;
  // otherwise it lasts the full 15 seconds.
  const int before = Bar(box).nPos;
  const LONG x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
  // The thumb's offsets count from the top of the bar and need the bar's screen position added.
  const LONG thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  const LONG arrow = GetSystemMetrics(SM_CYVSCROLL);
  const LONG trackTop = bar.rcScrollBar.top + arrow;
  const LONG trackBottom = bar.rcScrollBar.bottom - arrow;
  const LONG target = trackTop + static_cast<LONG>(fraction * (trackBottom - trackTop));
  std::vector<INPUT> gesture{MouseInput(x, thumb, 0), MouseInput(x, thumb, MOUSEEVENTF_LEFTDOWN)};
  // The sign of step lets one loop condition serve both directions. From 90 to 100 it queues 90,
  // 93, 96 and 99 and stops at 102; the exact target is queued after the loop.
  const LONG step = target > thumb ? 3 : -3;
  for (LONG y = thumb; (target - y) * step > 0; y += step) gesture.push_back(MouseInput(x, y, 0));
  gesture.push_back(MouseInput(x, target, 0));
  gesture.push_back(MouseInput(x, target, MOUSEEVENTF_LEFTUP));
  SendInput(static_cast<UINT>(gesture.size()), gesture.data(), sizeof(INPUT));
  // Both conditions are needed: the position already changes during the drag, while the bar still
  // holds the mouse capture.
  PumpUntil(15000, [&] { return Bar(box).nPos != before && GetCapture() == nullptr; });
  e2e::PumpMessages();
}

// A press on the text with the real mouse, away from the bar.
void PressText(HWND box) {
  RECT r;
  GetWindowRect(box, &r);
  // Ten pixels in from the top left corner is past the border and far from the bar on the right.
  INPUT press[] = {MouseInput(r.left + 10, r.top + 10, 0), MouseInput(r.left + 10, r.top + 10, MOUSEEVENTF_LEFTDOWN),
                   MouseInput(r.left + 10, r.top + 10, MOUSEEVENTF_LEFTUP)};
  SendInput(3, press, sizeof(INPUT));
  // The press is expected to close the window, so the wait ends when the box is gone; whether that
  // happened is for the caller to check.
  PumpUntil(5000, [box] { return !IsWindow(box); });
}

// No break follows the last line, so Lines(1, 200) fills exactly 200 lines of the box and not an
// empty one more.
std::string Lines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += "第" + std::to_string(n) + "行" + (n < to ? "\n" : "");
  return text;
}

std::wstring Line(int n) { return hostsim::Widen("第" + std::to_string(n) + "行", 936); }

// Every way of reading moves the text and the thumb together; paging starts the next one at its
// top. "内容：" stands before 第1行, so the box's line n (from 0) reads 第n+1行.
class ContentBoxE2e : public WindowOpenE2e {
 protected:
  // Kept apart from the test bodies so that the normal and the 144-DPI run go through the same
  // steps.
  void ReadAlongTheBar();
};

TEST_F(ContentBoxE2e, TheBarFollowsTheTextAsItIsRead) { ReadAlongTheBar(); }

// The same with the scaled font, bar and box; run by scripts/test in the 144-DPI prefix.
TEST_F(ContentBoxE2e, At144DpiTheBarFollowsTheTextAsItIsRead) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi != 144) GTEST_SKIP() << "the display has " << dpi << " DPI";
  ReadAlongTheBar();
}

void ContentBoxE2e::ReadAlongTheBar() {
  Reminder r;
  r.content = Lines(1, 200);
  AddReminder(r);
  r.content = Lines(1, 12);
  AddReminder(r);
  AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  HWND box = Child(window_, window::kContentEdit);
  ASSERT_TRUE(HasScrollBar(box));
  EXPECT_EQ(LineCount(box), 200);
  EXPECT_GE(VisibleLines(box), 3);
  ExpectBarMatchesText(box);
  EXPECT_EQ(Bar(box).nPos, 0);
  ExpectThumbFollows(box);
  e2e::ClearJournal();

  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  e2e::PumpMessages();
  EXPECT_EQ(FirstLine(box), static_cast<int>(perNotch));
  EXPECT_EQ(LineText(box, FirstLine(box)), Line(FirstLine(box) + 1));
  ExpectBarMatchesText(box);
  ExpectThumbFollows(box);
  EXPECT_FALSE(TimerWasRunning()) << "reading stops the countdown";

  DragThumb(box, 0.5);
  const int travel = 200 - VisibleLines(box);
  EXPECT_GT(FirstLine(box), travel / 3);
  EXPECT_LT(FirstLine(box), 2 * travel / 3);
  EXPECT_EQ(LineText(box, FirstLine(box)), Line(FirstLine(box) + 1));
  ExpectBarMatchesText(box);
  ExpectThumbFollows(box);

  SetFocus(box);
  for (const WPARAM key : {VK_NEXT, VK_PRIOR}) {
    SCOPED_TRACE(static_cast<int>(key));
    const int before = FirstLine(box);
    Key(box, key);
    EXPECT_EQ(FirstLine(box), before + (key == VK_NEXT ? 1 : -1) * VisibleLines(box)) << "a page turns";
    ExpectBarMatchesText(box);
    ExpectThumbFollows(box);
  }
  // The caret walks the page; the text moves a line once the caret would leave it.
  const int page = FirstLine(box);
  for (const WPARAM key : {VK_DOWN, VK_UP}) {
    SCOPED_TRACE(static_cast<int>(key));
    const int before = FirstLine(box);
    for (int i = 1; i < VisibleLines(box); ++i) Key(box, key);
    EXPECT_EQ(FirstLine(box), before);
    Key(box, key);
    EXPECT_EQ(FirstLine(box), before + (key == VK_DOWN ? 1 : -1));
    ExpectBarMatchesText(box);
    ExpectThumbFollows(box);
  }
  EXPECT_EQ(FirstLine(box), page);
  e2e::PressKey(box, VK_END, {VK_CONTROL});
  EXPECT_EQ(FirstLine(box), travel);
  EXPECT_EQ(LineText(box, 199), Line(200));
  e2e::PressKey(box, VK_HOME, {VK_CONTROL});
  EXPECT_EQ(FirstLine(box), 0);
  EXPECT_EQ(e2e::Journal(), std::vector<std::string>{}) << "a press on the bar acts on nothing";
  EXPECT_TRUE(IsWindow(window_));

  Click(window::kNextButton);
  EXPECT_TRUE(HasScrollBar(box));
  EXPECT_EQ(LineCount(box), 12);
  EXPECT_EQ(FirstLine(box), 0);
  ExpectBarMatchesText(box);
  ExpectThumbFollows(box);
  e2e::PressKey(box, VK_END, {VK_CONTROL});
  Click(window::kPrevButton);
  EXPECT_EQ(FirstLine(box), 0) << "a reminder shown again starts at its top";
  ExpectBarMatchesText(box);
  Click(window::kLastButton);
  EXPECT_FALSE(HasScrollBar(box)) << "a content that fits has no scroll bar";

  Click(window::kFirstButton);
  PressText(box);
  EXPECT_FALSE(IsWindow(window_)) << "a press on the text opens the record";
  EXPECT_EQ(e2e::JournalOf("外部接口_最新_邮件").size(), 1u);
}

// Text of every kind a content holds, to 1 MB: shown whole, and its last line reached by the
// keyboard and by the thumb, and painted at the bottom of the box.
TEST_F(WindowOpenE2e, AMegabyteIsShownWholeAndReadToItsLastLine) {
  const char* const pieces[] = {"提醒内容：本周例会改到周五下午。", "\xD5\x5C", "plain ascii words, ", "tab\tstop ",
                                "全角，标点！"};
  std::string content;
  for (int i = 0; content.size() < 1048576 - 64; ++i)
    content += std::string(pieces[i % 5]) + (i % 40 == 39 ? "\r\n" : "");
  content += "全文完";
  Reminder r;
  r.content = content;
  AddReminder(r);
  ASSERT_NE(Open(), nullptr);
  HWND box = Child(window_, window::kContentEdit);
  EXPECT_TRUE(WholeText(box) == hostsim::Widen("内容：" + content, 936)) << "the content converted from GBK, whole";
  ExpectBarMatchesText(box);

  struct Way {
    const char* label;
    void (*toTheEnd)(HWND box);
  } const ways[] = {{"keyboard",
                     [](HWND box) {
                       SetFocus(box);
                       e2e::PressKey(box, VK_END, {VK_CONTROL});
                     }},
                    {"thumb", [](HWND box) { DragThumb(box, 1.0); }}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
    ASSERT_EQ(FirstLine(box), 0);
    way.toTheEnd(box);
    const int last = LineCount(box) - 1;
    EXPECT_EQ(FirstLine(box) + VisibleLines(box) - 1, last);
    ExpectBarMatchesText(box);
    ExpectThumbFollows(box);
    const std::wstring end = LineText(box, last);
    EXPECT_EQ(end.substr(end.size() - 3), hostsim::Widen("全文完", 936));
    const int row = (last - FirstLine(box)) * LineHeight(box);
    EXPECT_TRUE(InkIn(box, row, row + LineHeight(box))) << "the last line is painted";
    EXPECT_FALSE(InkIn(box, row + LineHeight(box), 10000)) << "and nothing below it";
  }
}

// A long notice scrolled by the wheel to its middle, so the thumb's place can be seen.
TEST_F(WindowOpenE2e, ALongContentScrolledToItsMiddleScreenshot) {
  if (!std::getenv("REMIND_SCREENSHOTS")) GTEST_SKIP() << "set REMIND_SCREENSHOTS to save one";
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("行政部") + ")");
  Reminder r;
  r.type = "009";
  r.content = "关于2007年春节放假安排的通知\n";
  const char* const items[] = {
      "放假时间为2月17日至2月24日，共8天。",           "2月25日（星期日）正常上班。",
      "各部门请在放假前检查门窗水电，做好安全工作。",  "值班人员名单另行通知，请保持电话畅通。",
      "节前请完成本月报销，财务部2月14日后不再受理。", "返程途中注意安全，祝大家节日快乐！"};
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 6; ++i) r.content += std::to_string(round * 6 + i + 1) + "、" + items[i] + "\n";
  r.content += "行政部\n2007年2月1日";
  r.time = "2007-02-01 09:00:00";
  AddReminder(r);
  hostsim_set("config.提醒窗口位置", "{50,50}");
  ASSERT_NE(Open(), nullptr);
  HWND box = Child(window_, window::kContentEdit);
  const int middle = (LineCount(box) - VisibleLines(box)) / 2;
  for (int turn = 0; turn < 100 && FirstLine(box) < middle; ++turn) {
    SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    e2e::PumpMessages();
  }
  EXPECT_TRUE(SaveScreenshot(window_, "window-scrolled"));
}

// A phone number selected with the keyboard in a short notice, the box focused.
TEST_F(WindowOpenE2e, APhoneNumberSelectedScreenshot) {
  if (!std::getenv("REMIND_SCREENSHOTS")) GTEST_SKIP() << "set REMIND_SCREENSHOTS to save one";
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("王芳") + ")");
  Reminder r;
  r.type = "012";
  r.content = "订单 A-20070116-0042 已到货，请回电：\n010-62345678（仓库 李师傅）";
  r.time = "2007-01-16 09:30:00";
  AddReminder(r);
  hostsim_set("config.提醒窗口位置", "{50,50}");
  ASSERT_NE(Open(), nullptr);
  HWND box = Child(window_, window::kContentEdit);
  SetFocus(box);
  Key(box, VK_DOWN);
  Key(box, VK_HOME);
  for (int i = 0; i < 12; ++i) e2e::PressKey(box, VK_RIGHT, {VK_SHIFT});
  HideCaret(box);  // it blinks, and the picture must come out the same at every run
  EXPECT_TRUE(SaveScreenshot(window_, "window-selection"));
}

// Nothing to read further: the countdown goes on.
TEST_F(WindowOpenE2e, AWheelOverAContentThatFitsLeavesTheCountdownRunning) {
  AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  HWND edit = Child(window_, window::kContentEdit);
  // The case rests on a content that fits; with a bar, the wheel would scroll and stop the
  // countdown.
  ASSERT_FALSE(HasScrollBar(edit));
  SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  e2e::PumpMessages();
  EXPECT_TRUE(TimerWasRunning());
  dll().destroy();
}

// Carries the owner into the window enumeration and the tooltip out of it, through the callback's
// single parameter.
struct FoundTooltip {
  HWND owner, tooltip;
};

BOOL CALLBACK FindTooltip(HWND w, LPARAM param) {
  auto* f = reinterpret_cast<FoundTooltip*>(param);
  wchar_t name[32];
  // A tooltip is a top-level window tied to the reminder as its owner, so it is found by owner and
  // class and not among the child controls.
  if (GetWindow(w, GW_OWNER) == f->owner && GetClassNameW(w, name, 32) && lstrcmpiW(name, L"tooltips_class32") == 0)
    f->tooltip = w;
  // FALSE ends the enumeration, so it stops at the first match.
  return f->tooltip == nullptr;
}

// The tooltip text the window's tooltip control holds for one of its controls; "" for none.
std::string TooltipOf(HWND window, HWND control) {
  FoundTooltip found{window, nullptr};
  // Searching the current thread is enough, as the reminder window is opened on the test's own
  // thread.
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&found));
  if (!found.tooltip) return std::string();
  wchar_t text[80] = L"";
  TOOLINFOW info{};
  // The size of the structure without its last, newer field, which older common controls accept as
  // well.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = window;
  // A tool is known by the window together with this id, here the control's own handle. If none is
  // registered for it, text stays empty.
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = text;
  SendMessageW(found.tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  return e2e::Gbk(text);
}

// The width in pixels in the control's own font, so the answer also holds when the window is
// scaled.
int TextWidthIn(HWND control, const std::string& gbk) {
  const std::wstring wide = hostsim::Widen(gbk, 936);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

TEST_F(WindowOpenE2e, ANameThatWouldRunUnderTheCounterEndsInAnEllipsis) {
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('s1'," + Lit("王小明") + "),('s2'," +
            Lit("欧阳司马长名字") + ")");
  // The short name comes first and must stay whole without a tooltip; the long one on the next row
  // must be cut and keep its full text in the tooltip.
  Reminder r;
  AddReminder(r);
  r.sender = "s2";
  AddReminder(r);
  ASSERT_NE(Open(), nullptr);
  HWND label = Child(window_, window::kSenderLabel);
  EXPECT_EQ(Text(window::kSenderLabel), "来自：王小明");
  EXPECT_EQ(TooltipOf(window_, label), "");

  Click(window::kNextButton);
  const std::string shown = Text(window::kSenderLabel);
  // Guards the two substr calls below, which need at least the prefix and the ellipsis.
  ASSERT_GE(shown.size(), std::string("来自：欧…").size());
  EXPECT_EQ(shown.substr(0, std::string("来自：欧").size()), "来自：欧");
  // The ellipsis is a single character but takes two bytes in GBK.
  EXPECT_EQ(shown.substr(shown.size() - 2), "…");
  EXPECT_EQ(TooltipOf(window_, label), "来自：欧阳司马长名字");
  RECT labelRect, counterRect;
  GetWindowRect(label, &labelRect);
  GetWindowRect(Child(window_, window::kCountLabel), &counterRect);
  // Measures the drawn text, not the label's rectangle: what counts is that the words end before
  // the counter begins.
  EXPECT_LE(TextWidthIn(label, shown), counterRect.left - labelRect.left);
}

// Changes the key table of this thread, which is where GetKeyState looks. Key sends messages only,
// so Shift+Tab needs this before it, and a second call with false after it, or later keys would
// count as shifted too.
void ShiftDown(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST_F(WindowOpenE2e, TheKeyboardMovesAmongTheControlsClicksAndCloses) {
  AddReminder(Reminder{});
  AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  SetFocus(Child(window_, window::kContentEdit));
  // 首条 and 上条 are disabled on the first row, and skipped.
  const std::vector<int> forward = {window::kAllCheck,  window::kNextButton,  window::kLastButton,
                                    window::kAckButton, window::kCloseButton, window::kContentEdit};
  std::vector<int> seen;
  for (std::size_t i = 0; i < forward.size(); ++i) {
    Key(GetFocus(), VK_TAB);
    seen.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(seen, forward);
  ShiftDown(true);
  Key(GetFocus(), VK_TAB);
  ShiftDown(false);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), window::kCloseButton);

  SetFocus(Child(window_, window::kNextButton));
  Key(GetFocus(), VK_SPACE);
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：2\\2");
  // 下条 and 尾条 went disabled; the focus stays with paging, on 上条.
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), window::kPrevButton);

  e2e::ClearJournal();
  Key(GetFocus(), VK_ESCAPE);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(hostsim_statement_count(), 0);
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts WHERE `删除人员`=''"), "2");

  ASSERT_NE(Open(), nullptr);
  SetFocus(Child(window_, window::kAckButton));
  Key(GetFocus(), VK_RETURN);
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "1") << "知道了 deletes the row of its sole recipient";
}

// Enter on 尾条 or 首条 pages, and the button goes disabled under the focus: the focus stays with
// paging, so a second Enter pages back instead of acknowledging and closing the window.
TEST_F(WindowOpenE2e, EnterAfterTheLastOrFirstButtonKeepsPaging) {
  for (int i = 0; i < 3; ++i) AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  struct Step {
    int button;
    const char* after;  // the counter after the first Enter
    int focused;
    const char* afterSecond;
  } const steps[] = {
      {window::kLastButton, "当前\\总共：3\\3", window::kPrevButton, "当前\\总共：2\\3"},
      {window::kFirstButton, "当前\\总共：1\\3", window::kNextButton, "当前\\总共：2\\3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.after);
    SetFocus(Child(window_, step.button));
    Key(GetFocus(), VK_RETURN);
    EXPECT_EQ(Text(window::kCountLabel), step.after);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focused);
    Key(GetFocus(), VK_RETURN);
    ASSERT_TRUE(IsWindow(window_));
    EXPECT_EQ(Text(window::kCountLabel), step.afterSecond);
  }
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts WHERE `删除人员`=''"), "3");
}

}  // namespace
