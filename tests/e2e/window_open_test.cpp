// The real reminder window under Wine, opened through the real DLL and driven by messages as a
// user or another program would: captions, paging, the countdown, the close guard, placement
// beside a taskbar window, the keyboard focus, and a screenshot of the themed window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <commctrl.h>

#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "support/hex.h"
#include "win32/code_page.h"
#include "window/layout.h"

namespace {

using Buttons = std::vector<bool>;  // 首条, 上条, 下条, 尾条 enabled

std::string Lit(const std::string& bytes) { return bytes.empty() ? "''" : "X'" + HexOf(bytes) + "'"; }

struct Reminder {
  std::string recipients = ",e1,";
  std::string sender = "s1";
  std::string type = "006";
  std::string content = "内容";
  std::string time = "2024-05-06 07:08:09";
  const char* acknowledged = "";  // nullptr: NULL
};

void AddReminder(const Reminder& r) {
  e2e::Exec("INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) VALUES (" +
            Lit(r.sender) + "," + Lit(r.recipients) + "," + Lit(r.type) + "," + Lit(r.time) + ",'1','M1'," +
            (r.acknowledged ? Lit(r.acknowledged) : std::string("NULL")) + "," + Lit(r.content) + ")");
}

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
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

class WindowOpenE2e : public e2e::E2eTest {
 protected:
  HWND Open(const char* employee = "e1") {
    window_ = reinterpret_cast<HWND>(dll().remind(conn, employee));
    e2e::PumpMessages();
    return window_;
  }

  std::string Text(int id) const { return e2e::ControlText(window_, id); }
  std::string Title() const {
    wchar_t title[256];
    return e2e::Gbk(std::wstring(title, static_cast<size_t>(GetWindowTextW(window_, title, 256))));
  }
  Buttons NavButtons() const {
    Buttons enabled;
    for (int id : {window::kFirstButton, window::kPrevButton, window::kNextButton, window::kLastButton})
      enabled.push_back(IsWindowEnabled(GetDlgItem(window_, id)) != FALSE);
    return enabled;
  }
  void Click(int id) {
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

  struct Step {
    const char* label;
    int button;
    int row;
    const char* sender;
    const char* title;
    Buttons buttons;
  };
  const Step steps[] = {
      {"下条", window::kNextButton, 2, "来自：查无此人", "请查看：内部邮件", {true, true, true, true}},
      {"尾条", window::kLastButton, 3, "来自：张三", "请查看：进销存_库存管理_仓库管理", {true, true, false, false}},
      {"上条", window::kPrevButton, 2, "来自：查无此人", "请查看：进销存_库存管理_仓库管理", {true, true, true, true}},
      {"首条", window::kFirstButton, 1, "来自：张三", "请查看：内部邮件", {false, false, true, true}},
  };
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
  } const rows[] = {
      {",12,", "", true},     {",112,", "", false},   {"7,12", "", true},  {",123,", "", false},
      {",12,", ",12,", false}, {",12,", nullptr, false}, {",7,12,", ",7,", true}, {"12", "", true},
  };
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    Reminder r;
    r.recipients = rows[i].recipients;
    r.acknowledged = rows[i].acknowledged;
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
  EXPECT_EQ(NavButtons(), (Buttons{false, false, false, false}));
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\1");
  EXPECT_EQ(Text(window::kSenderLabel), "来自：查无此人");
}

// Waits on the message loop for at most ms, or until done() holds.
template <typename Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    e2e::PumpMessages();
    Sleep(20);
  }
  return true;
}

TEST_F(WindowOpenE2e, PagingStopsTheCountdown) {
  for (int i = 0; i < 2; ++i) AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(PumpUntil(5000, [&] { return Text(window::kCloseButton) == "关闭(14)"; }))
      << "the countdown never ticked";
  Click(window::kNextButton);
  EXPECT_FALSE(TimerWasRunning());
  // Left alone for longer than a tick, the window neither counts down nor closes.
  PumpUntil(2500, [] { return false; });
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(Text(window::kCloseButton), "关闭(14)");
}

TEST_F(WindowOpenE2e, NoRemindersNoWindow) {
  Reminder others;
  others.recipients = ",e2,";
  AddReminder(others);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);
  EXPECT_EQ(Reports(), (std::vector<std::string>{Code("2001_001"), Code("2003_001"), Code("2003_003"),
                                                 Code("2003_001"), Code("2003_001")}));
  EXPECT_TRUE(e2e::JournalOf("外部接口_信息框").empty());
}

TEST_F(WindowOpenE2e, CloseIsRefusedDuringStartUpAndAcceptedAfter) {
  AddReminder(Reminder{});
  hostsim_set("close_on_position", "1");  // reading the position sends WM_CLOSE to the window
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(e2e::JournalOf("外部接口_取配置").size(), 1u);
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
  struct Case {
    const char* value;
    RECT taskbar;
    LONG left, top;
  };
  const RECT bottom{0, 738, 1024, 768}, right{964, 0, 1024, 768}, left{0, 0, 60, 768};
  const Case cases[] = {
      {"{100,100}", bottom, 731, 547}, {"{50,50}", bottom, 365, 273}, {"{-10,20}", bottom, -73, 109},
      {"{,}", bottom, 0, 0},           {"{100,0}", right, 671, 0},    {"{0,0}", left, 0, 0},
      {"{10,20,30}", bottom, 50, 50},  {"10,20", bottom, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TestWindow taskbar(L"Shell_TrayWnd", c.taskbar, false);
    // Wine's shell keeps a hidden tray window of that class; ours comes first in z-order.
    ASSERT_EQ(FindWindowA("Shell_TrayWnd", ""), taskbar.get());
    hostsim_set("config.提醒窗口位置", c.value);
    ASSERT_NE(Open(), nullptr);
    const RECT r = Rect();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right - r.left, 293);
    EXPECT_EQ(r.bottom - r.top, 191);
    dll().destroy();
  }
  // A taskbar rectangle none of the four tests accepts leaves the layout's position.
  TestWindow floating(L"Shell_TrayWnd", RECT{10, 10, 200, 40}, false);
  hostsim_set("config.提醒窗口位置", "{100,100}");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Rect().left, 50);
  EXPECT_EQ(Rect().top, 50);
}

TEST_F(WindowOpenE2e, ThePopUpLeavesTheKeyboardFocusWhereItWas) {
  AddReminder(Reminder{});
  TestWindow work(L"RemindTestWork", RECT{300, 300, 600, 500}, true);
  SetForegroundWindow(work.get());
  SetFocus(work.get());
  e2e::PumpMessages();
  const HWND foreground = GetForegroundWindow();
  const HWND focus = GetFocus();
  ASSERT_EQ(foreground, work.get());
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(GetForegroundWindow(), foreground);
  EXPECT_EQ(GetFocus(), focus);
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
  EXPECT_NEAR(r.right - r.left, 440, 2);
  EXPECT_NEAR(r.bottom - r.top, 287, 2);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN)) << "placed by its own, scaled size";
  EXPECT_EQ(r.bottom, 738);
  for (int i = 0; i < window::kControlCount; ++i) {
    const ControlLayout& layout = window::kControls[i];
    HWND control = GetDlgItem(window_, layout.id);
    if (!control) continue;  // the timer
    SCOPED_TRACE(layout.id);
    RECT c;
    GetWindowRect(control, &c);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&c), 2);
    const ::Rect expected = ClientRectOf(window::kControls, window::kControlCount, layout);
    EXPECT_NEAR(c.left, expected.left * 1.5, 1.5);
    EXPECT_NEAR(c.top, expected.top * 1.5, 1.5);
    EXPECT_NEAR(c.right - c.left, (expected.right - expected.left) * 1.5, 1.5);
    EXPECT_NEAR(c.bottom - c.top, (expected.bottom - expected.top) * 1.5, 1.5);
  }
}

// The screen's pixels under the window, written as a 24-bit BMP.
bool SaveWindowBitmap(HWND window, const std::string& path) {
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
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<size_t>(stride) * height, '\0');
  GetDIBits(memory, bitmap, 0, height, &pixels[0], reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fwrite(&file, sizeof(file), 1, out);
  std::fwrite(&info, sizeof(info), 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  return std::fclose(out) == 0;
}

// With REMIND_SCREENSHOT set to a file name, the themed window showing Chinese text is saved there:
// a sender's name too long for its label and a content longer than its box.
TEST_F(WindowOpenE2e, ThemedWindowScreenshot) {
  const char* path = std::getenv("REMIND_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "set REMIND_SCREENSHOT to save one";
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
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpUntil(500, [] { return false; });
  EXPECT_TRUE(SaveWindowBitmap(window_, path));
}

// ---- Reading long texts, and the keyboard ----

HWND Child(HWND window, int id) { return GetDlgItem(window, id); }

bool HasScrollBar(HWND edit) { return (GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL) != 0; }

// The edit box's last character lies inside its client area.
bool LastLineVisible(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  const LRESULT pos = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(length - 1), 0);
  RECT client;
  GetClientRect(edit, &client);
  const int y = static_cast<short>(HIWORD(pos));
  return pos != -1 && y >= 0 && y < client.bottom;
}

INPUT MouseInput(LONG x, LONG y, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}

// Drags the scroll bar's thumb to the bar's end with the real mouse. The whole gesture is
// queued first: the bar's own tracking loop reads it while the press is handled.
void DragThumbToTheEnd(HWND edit) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(edit, OBJID_VSCROLL, &bar));
  const LONG x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
  const LONG thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  std::vector<INPUT> gesture{MouseInput(x, thumb, 0), MouseInput(x, thumb, MOUSEEVENTF_LEFTDOWN)};
  const LONG end = bar.rcScrollBar.bottom - 2;  // released away from the bar, the thumb may go back
  for (LONG y = thumb; y < end; y += 5) gesture.push_back(MouseInput(x, y, 0));
  gesture.push_back(MouseInput(x, end, 0));
  gesture.push_back(MouseInput(x, end, MOUSEEVENTF_LEFTUP));
  SendInput(static_cast<UINT>(gesture.size()), gesture.data(), sizeof(INPUT));
  PumpUntil(15000, [edit] { return LastLineVisible(edit); });
}

void WheelToTheEnd(HWND edit) {
  for (int turn = 0; turn < 300 && !LastLineVisible(edit); ++turn) {
    SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    e2e::PumpMessages();
  }
}

TEST_F(WindowOpenE2e, ALongContentIsReadToItsEndByTheScrollBarAndTheWheel) {
  Reminder longOne;
  for (int i = 0; i < 20000; ++i) longOne.content += "汉";
  AddReminder(longOne);
  AddReminder(Reminder{});
  struct Way {
    const char* label;
    void (*scroll)(HWND edit);
  } const ways[] = {{"scroll bar", DragThumbToTheEnd}, {"wheel", WheelToTheEnd}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    ASSERT_NE(Open(), nullptr);
    HWND edit = Child(window_, window::kContentEdit);
    EXPECT_TRUE(HasScrollBar(edit));
    EXPECT_FALSE(LastLineVisible(edit));
    const std::string text = Text(window::kContentEdit);
    EXPECT_EQ(text.substr(text.size() - 6), "字节）");
    e2e::ClearJournal();
    way.scroll(edit);
    EXPECT_TRUE(LastLineVisible(edit));
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(e2e::Journal(), std::vector<std::string>{});  // no statement, no sibling, no report
    EXPECT_EQ(hostsim_statement_count(), 0);
    EXPECT_FALSE(TimerWasRunning());
    EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts WHERE `删除人员`=''"), "2");
    Click(window::kNextButton);
    EXPECT_FALSE(HasScrollBar(edit)) << "a content that fits has no scroll bar";
    dll().destroy();
  }
}

// Nothing to read further: the countdown goes on.
TEST_F(WindowOpenE2e, AWheelOverAContentThatFitsLeavesTheCountdownRunning) {
  AddReminder(Reminder{});
  ASSERT_NE(Open(), nullptr);
  HWND edit = Child(window_, window::kContentEdit);
  ASSERT_FALSE(HasScrollBar(edit));
  SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  e2e::PumpMessages();
  EXPECT_TRUE(TimerWasRunning());
  dll().destroy();
}

struct FoundTooltip {
  HWND owner, tooltip;
};

BOOL CALLBACK FindTooltip(HWND w, LPARAM param) {
  auto* f = reinterpret_cast<FoundTooltip*>(param);
  wchar_t name[32];
  if (GetWindow(w, GW_OWNER) == f->owner && GetClassNameW(w, name, 32) && lstrcmpiW(name, L"tooltips_class32") == 0)
    f->tooltip = w;
  return f->tooltip == nullptr;
}

// The tooltip text the window's tooltip control holds for one of its controls; "" for none.
std::string TooltipOf(HWND window, HWND control) {
  FoundTooltip found{window, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&found));
  if (!found.tooltip) return std::string();
  wchar_t text[80] = L"";
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = text;
  SendMessageW(found.tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  return e2e::Gbk(text);
}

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
  ASSERT_GE(shown.size(), std::string("来自：欧…").size());
  EXPECT_EQ(shown.substr(0, std::string("来自：欧").size()), "来自：欧");
  EXPECT_EQ(shown.substr(shown.size() - 2), "…");
  EXPECT_EQ(TooltipOf(window_, label), "来自：欧阳司马长名字");
  RECT labelRect, counterRect;
  GetWindowRect(label, &labelRect);
  GetWindowRect(Child(window_, window::kCountLabel), &counterRect);
  EXPECT_LE(TextWidthIn(label, shown), counterRect.left - labelRect.left);
}

void Key(HWND control, WPARAM key) {
  SendMessageW(control, WM_KEYDOWN, key, 1);
  SendMessageW(control, WM_KEYUP, key, 0xC0000001);
  e2e::PumpMessages();
}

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
  const std::vector<int> forward = {window::kAllCheck, window::kNextButton, window::kLastButton,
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
  // 下条 and 尾条 went disabled; the focus went on to 知道了.
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), window::kAckButton);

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

}  // namespace
