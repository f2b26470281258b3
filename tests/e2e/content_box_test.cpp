// The content box as a read-only edit box serves its users: copying by keys, by its menu and by
// the edit box's messages, a keyboard selection of a part, and what screen readers are told. The
// real DLL and window under Wine; the clipboard and oleacc are Wine's own.
#include <windows.h>

#include <oleacc.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/reminder_rows.h"
#include "win32/code_page.h"
#include "window/layout.h"

namespace {

// Every kind of text a notice carries: Chinese, full-width and ASCII punctuation, a trail byte
// that is a backslash (\xD5\x5C), tabs, and both kinds of line break.
std::string MixedGbk(std::size_t bytes) {
  const char* const pieces[] = {"订单号：A-20070116-0042，", "\xD5\x5C", "phone 010-62345678; ", "tab\tstop ",
                                "全角（括号）！\r\n",        "行末\n"};
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += pieces[i % 6];
  return text;
}

std::wstring Wide(const std::string& gbk) { return hostsim::Widen(gbk, 936); }

// The clipboard's two text formats as they stand.
struct Clipboard {
  std::wstring unicode;
  std::string text;
};

Clipboard ReadClipboard() {
  Clipboard read;
  if (!OpenClipboard(nullptr)) return read;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    read.unicode = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    read.text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return read;
}

// Something else on the clipboard, so that a copy that does nothing shows.
void FillClipboard(HWND owner) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), L"old", 4 * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// A popup menu as it was seen open: its items' texts and whether each was enabled. The menu's
// own loop runs inside the message that opened it, so a thread timer looks at it from there
// and picks an item by its mnemonic (0: closes it).
struct SeenMenu {
  std::vector<std::wstring> items;
  std::vector<bool> enabled;
};

SeenMenu g_seen;
wchar_t g_pick = 0;
bool g_menuSeen = false;

void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (g_menuSeen || !popup || !IsWindowVisible(popup)) return;
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    g_seen.items.push_back(text);
    g_seen.enabled.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) ==
                             0);
  }
  g_menuSeen = true;
  if (g_pick) {
    PostMessageW(popup, WM_CHAR, g_pick, 0);
  } else {
    EndMenu();
  }
}

// Opens the box's menu by open() and picks the item whose mnemonic is pick.
SeenMenu UseMenu(const std::function<void()>& open, wchar_t pick) {
  g_seen = SeenMenu{};
  g_pick = pick;
  g_menuSeen = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtMenu);
  open();
  e2e::PumpUntil(5000, [] { return g_menuSeen && !FindWindowW(L"#32768", nullptr); });
  KillTimer(nullptr, timer);
  e2e::PumpMessages();
  return g_seen;
}

class ContentBoxCopyE2e : public e2e::E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    E2eTest::TearDown();
  }

  HWND Open(const std::string& content) {
    testrows::Reminder row = testrows::To(",e1,");
    row.content = content;
    e2e::Exec(testrows::InsertReminder(row));
    window_ = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
    e2e::PumpMessages();
    box_ = GetDlgItem(window_, window::kContentEdit);
    if (box_) SetFocus(box_);
    FillClipboard(owner_);
    return box_;
  }

  // The right button pressed and released over the box with the real mouse.
  void RightClick() const {
    RECT r;
    GetWindowRect(box_, &r);
    const LONG x = r.left + 20, y = r.top + 10;
    INPUT click[] = {e2e::MouseInput(x, y, 0), e2e::MouseInput(x, y, MOUSEEVENTF_RIGHTDOWN),
                     e2e::MouseInput(x, y, MOUSEEVENTF_RIGHTUP)};
    SendInput(3, click, sizeof(INPUT));
  }

  // The record was neither acknowledged nor opened, and the window is still there.
  void ExpectNothingOpened() const {
    EXPECT_TRUE(IsWindow(window_)) << "the window stays open";
    EXPECT_TRUE(e2e::JournalOf("外部接口_最新_邮件").empty()) << "the record is not opened";
    EXPECT_EQ(e2e::Value("select `删除人员` from dxx_ts"), "") << "the reminder is not acknowledged";
  }

  HWND owner_ = nullptr;  // the clipboard needs an owner
  HWND window_ = nullptr;
  HWND box_ = nullptr;
};

// Each way of selecting everything and copying puts exactly the content on the clipboard, in both
// formats, and "内容：" before it stays behind.
TEST_F(ContentBoxCopyE2e, EveryWayOfCopyingAllGivesExactlyTheContent) {
  const std::string content = MixedGbk(65536);
  struct Way {
    const char* name;
    std::function<void()> selectAndCopy;
  } const ways[] = {
      {"Ctrl+A, Ctrl+C",
       [this] {
         e2e::PressKey(box_, 'A', {VK_CONTROL});
         e2e::PressKey(box_, 'C', {VK_CONTROL});
       }},
      {"EM_SETSEL 0, -1 and WM_COPY",
       [this] {
         SendMessageW(box_, EM_SETSEL, 0, -1);
         SendMessageW(box_, WM_COPY, 0, 0);
       }},
      {"the menu's 全选, then its 复制",
       [this] {
         const SeenMenu first = UseMenu([this] { RightClick(); }, L'A');
         EXPECT_EQ(first.items, (std::vector<std::wstring>{L"复制(&C)", L"全选(&A)"}));
         EXPECT_EQ(first.enabled, (std::vector<bool>{false, true})) << "复制 waits for a selection";
         const SeenMenu second = UseMenu([this] { RightClick(); }, L'C');
         EXPECT_EQ(second.enabled, (std::vector<bool>{true, true}));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    e2e::Reset();
    ASSERT_NE(Open(content), nullptr);
    way.selectAndCopy();
    const Clipboard copied = ReadClipboard();
    EXPECT_TRUE(copied.unicode == Wide(content)) << "CF_UNICODETEXT holds " << copied.unicode.size() << " units";
    EXPECT_TRUE(copied.text == content) << "CF_TEXT holds " << copied.text.size() << " bytes of GBK";
    DWORD start = 0, end = 0;
    SendMessageW(box_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u) << "the selection begins after 内容：";
    EXPECT_EQ(end, 3 + Wide(content).size());
    ExpectNothingOpened();
  }
  dll().destroy();
  e2e::PumpMessages();
  EXPECT_TRUE(ReadClipboard().text == content) << "the copy outlives the window";
}

// A part chosen with Shift and the navigation keys, from the caret, copies that part alone.
TEST_F(ContentBoxCopyE2e, AKeyboardSelectionCopiesOnlyThatPart) {
  const std::string content = "第一行文字\n订单号 A-0042 已发货\n电话 010-62345678\n末行";
  struct Press {
    WPARAM key;
    std::vector<int> held;
    int times;
  };
  const std::vector<int> shift{VK_SHIFT}, ctrl{VK_CONTROL}, both{VK_SHIFT, VK_CONTROL}, none{};
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string copied;
  } const cases[] = {
      {"Shift+Right within a line",
       {{VK_DOWN, none, 1}, {VK_HOME, none, 1}, {VK_RIGHT, none, 4}, {VK_RIGHT, shift, 6}},
       "A-0042"},
      {"Shift+End to the line's end",
       {{VK_DOWN, none, 2}, {VK_HOME, none, 1}, {VK_RIGHT, none, 3}, {VK_END, shift, 1}},
       "010-62345678"},
      {"Shift+Home back to the line's start",
       {{VK_DOWN, none, 1}, {VK_END, none, 1}, {VK_HOME, shift, 1}},
       "订单号 A-0042 已发货"},
      {"Shift+Down over a line break",
       {{VK_DOWN, none, 1}, {VK_HOME, none, 1}, {VK_DOWN, shift, 1}},
       "订单号 A-0042 已发货\n"},
      {"Shift+Left from the end", {{VK_END, ctrl, 1}, {VK_LEFT, shift, 2}}, "末行"},
      {"Ctrl+Shift+Right over a word and its blank",
       {{VK_DOWN, none, 1}, {VK_HOME, none, 1}, {VK_RIGHT, ctrl, 3}, {VK_RIGHT, both, 1}},
       "A-0042 "},
      {"Ctrl+Shift+Left a Chinese character at a time",
       {{VK_DOWN, none, 1}, {VK_END, none, 1}, {VK_LEFT, both, 3}},
       "已发货"},
      {"Shift+PgUp up to the caption, not into it", {{VK_END, ctrl, 1}, {VK_PRIOR, shift, 1}}, content},
      {"Shift+PgDn from the start", {{VK_NEXT, shift, 1}}, content},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Reset();
    ASSERT_NE(Open(content), nullptr);
    for (const Press& press : c.presses)
      for (int i = 0; i < press.times; ++i) e2e::PressKey(box_, press.key, press.held);
    e2e::PressKey(box_, 'C', {VK_CONTROL});
    const Clipboard copied = ReadClipboard();
    EXPECT_EQ(copied.text, c.copied);
    EXPECT_TRUE(copied.unicode == Wide(c.copied));
    ExpectNothingOpened();
  }
}

// Shift+F10 and the Apps key open the same menu at the caret; without a selection nothing is copied.
TEST_F(ContentBoxCopyE2e, TheMenuOpensFromTheKeyboardToo) {
  ASSERT_NE(Open("请回电：010-62345678"), nullptr);
  const SeenMenu byF10 = UseMenu([this] { e2e::PressKey(box_, VK_F10, {VK_SHIFT}); }, 0);
  EXPECT_EQ(byF10.items, (std::vector<std::wstring>{L"复制(&C)", L"全选(&A)"}));
  const SeenMenu byApps = UseMenu([this] { e2e::PressKey(box_, VK_APPS); }, L'A');
  EXPECT_EQ(byApps.items.size(), 2u);
  e2e::PressKey(box_, 'C', {VK_CONTROL});
  EXPECT_EQ(ReadClipboard().text, "请回电：010-62345678");
  SendMessageW(box_, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  FillClipboard(owner_);
  SendMessageW(box_, WM_COPY, 0, 0);
  EXPECT_EQ(ReadClipboard().text, "old") << "an empty selection copies nothing";
  ExpectNothingOpened();
}

// Screen readers and UI automation hear a read-only editable text named by its label, whose
// value is the content shown, and follows it to the next reminder.
TEST_F(ContentBoxCopyE2e, ScreenReadersSeeReadOnlyTextWithTheContentAsItsValue) {
  ASSERT_EQ(CoInitialize(nullptr) >= 0, true);
  testrows::Reminder earlier = testrows::To(",e1,");
  earlier.content = "第一条";
  e2e::Exec(testrows::InsertReminder(earlier));
  const std::string content = MixedGbk(4096);
  // Open adds its row after this one; the window shows the earlier first.
  ASSERT_NE(Open(content), nullptr);
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(box_, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{}, state{};
  ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSABLE);
  auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR value = nullptr;
    EXPECT_EQ((accessible->*get)(self, &value), S_OK);
    std::wstring read = value ? std::wstring(value, SysStringLen(value)) : L"";
    SysFreeString(value);
    return read;
  };
  EXPECT_TRUE(text(&IAccessible::get_accValue) == Wide("第一条")) << "the first reminder shown";
  EXPECT_TRUE(text(&IAccessible::get_accName) == L"内容：");
  SendMessageW(GetDlgItem(window_, window::kNextButton), BM_CLICK, 0, 0);
  e2e::PumpMessages();
  EXPECT_TRUE(text(&IAccessible::get_accValue) == Wide(content)) << "the value follows the shown reminder";
  HWND found = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(accessible, &found), S_OK);
  EXPECT_EQ(found, box_);
  accessible->Release();
  CoUninitialize();
}

}  // namespace
