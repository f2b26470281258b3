// The real reminder window under Wine ending its life the ways a user ends it: "知道了" for one
// reminder or all, a rollback when a statement fails, "关闭", the countdown, and the content click
// that calls the real sibling module DLL from the run directory.
#include <windows.h>

#include <string>
#include <vector>

#include "contract/contract.h"
#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "window/layout.h"

namespace {

using e2e::ControlText;
using e2e::Exec;
using e2e::JournalOf;
using e2e::Rows;

// The client's text for the failure the stand-in host injects, which a message carries.
const char kInjected[] = "Unknown column 'hostsim_injected_failure' in 'SELECT'";

// ids_ grows with each inserted row, in insertion order, so a test that inserts rows in several
// rounds must clear it or use the id that Insert returns.
class WindowAckE2e : public e2e::E2eTest {
 protected:
  // The arguments are pasted into the SQL unescaped, so they must hold no quotes. The acknowledged
  // list starts out empty and the menu number is M1.
  int Insert(const std::string& recipients, const std::string& type = "006", const std::string& target = "42") {
    Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values ('s','" +
         recipients + "','" + type + "','2007-01-16 09:00:00','" + target + "','M1','','hello')");
    // LAST_INSERT_ID() belongs to the connection that did the insert, and the next insert replaces
    // it, so it is read at once.
    ids_.push_back(e2e::Value("select LAST_INSERT_ID()"));
    return std::stoi(ids_.back());
  }
  // The id of the n-th row this test inserted, from 1; throws (failing the test) past the last.
  std::string Id(std::size_t n) const { return ids_.at(n - 1); }

  // Opens the real window for the employee; the journal starts after the start-up.
  HWND Open(const char* employee) {
    employee_ = employee;
    HWND window = reinterpret_cast<HWND>(dll().remind(conn, employee));
    e2e::ClearJournal();
    return window;
  }

  // SendMessageW returns after the button has handled the click, so a test can check IsWindow on
  // the next line without pumping messages.
  static void Click(HWND window, int id) { SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }
  // Hands the window one timer message directly, so a test of the countdown need not wait for real
  // seconds.
  static void Tick(HWND window) { SendMessageW(window, WM_TIMER, window::kTimer, 0); }
  static void PressContent(HWND window) {
    SendMessageW(GetDlgItem(window, window::kContentEdit), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  }

  // Reads the whole table, with no filter on employee. A deleted row is simply absent, and a row
  // nobody has acknowledged has "" as its second value.
  std::vector<std::vector<std::string>> Acknowledged() {
    return Rows("select `id`,`删除人员` from dxx_ts order by `id`");
  }
  std::string C() const { return std::to_string(conn); }

  std::string employee_;
  std::vector<std::string> ids_;
};

// Both reminders are for b, but the click touches the one on screen. Row 1 gets ",b," and stays
// because a has not acknowledged it yet; row 2 keeps its empty list.
TEST_F(WindowAckE2e, AcknowledgingTheShownReminderMarksItAndClosesTheWindow) {
  Insert(",a,b,");
  Insert(",b,");
  HWND window = Open("b");
  ASSERT_TRUE(IsWindow(window));
  Click(window, window::kAckButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",b,"}, {Id(2), ""}}));
  EXPECT_EQ(JournalOf("外部接口_执行语句"),
            std::vector<std::string>{"外部接口_执行语句\t" + C() + "\tupdate dxx_ts set `删除人员`=',b,' where `id`='" +
                                     Id(1) + "'"});
  EXPECT_EQ(JournalOf("外部接口_保存事务").size(), 1u);
}

// The row goes once its last recipient acknowledges: ",a,b," with ",b," already there is deleted
// by a. Doubled names show that entries are not merged: ",a,a," acknowledged once by a becomes
// ",a," and stays, and ",a,a," plus b becomes ",a,a,b,".
TEST_F(WindowAckE2e, EachAcknowledgementFollowsTheLifeOfTheRow) {
  struct Case {
    const char* recipients;
    const char* before;  // 删除人员 when the window opens
    const char* employee;
    const char* after;  // nullptr: the row is deleted
    // clang-format off
  } const cases[] = {
      {",a,", "", "a", nullptr},          {",a,b,", "", "b", ",b,"},           {",a,b,", ",b,", "a", nullptr},
      {",a,b,c,", ",a,", "b", ",a,b,"},   {",a,b,c,", ",a,b,", "c", nullptr},  {",a,b,", ",a,a,", "b", ",a,a,b,"},
      {",a,a,", "", "a", ",a,"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recipients) + " " + c.before + " by " + c.employee);
    // The window opens on the employee's first unread row and Acknowledged() reads every row, so
    // one left from the previous case would spoil both.
    Exec("delete from dxx_ts");
    const int id = Insert(c.recipients);
    // Needs no where clause, as the table holds one row. It runs before Open so that the window
    // starts from this list.
    Exec("update dxx_ts set `删除人员`='" + std::string(c.before) + "'");
    HWND window = Open(c.employee);
    ASSERT_TRUE(IsWindow(window));
    Click(window, window::kAckButton);
    EXPECT_FALSE(IsWindow(window));
    const auto expected = c.after ? std::vector<std::vector<std::string>>{{std::to_string(id), c.after}}
                                  : std::vector<std::vector<std::string>>{};
    EXPECT_EQ(Acknowledged(), expected);
  }
}

// The list changes after the window has read its row. The click must work from the stored list:
// the result stays ",b," and does not become ",b,b,", and the window closes as usual.
TEST_F(WindowAckE2e, AnAcknowledgementMadeElsewhereMeanwhileIsNotCountedTwice) {
  Insert(",a,b,");
  HWND window = Open("b");
  Exec("update dxx_ts set `删除人员`=',b,'");  // b acknowledged it in another session
  Click(window, window::kAckButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",b,"}}));
}

TEST_F(WindowAckE2e, AcknowledgingAllDeletesAndMarksInOneTransaction) {
  Insert(",a,b,");
  Insert(",a,");
  HWND window = Open("a");
  // Added after the window opened, yet row 3 is expected to be marked too: acknowledging all
  // covers the rows unread at the click, not those counted at the opening.
  Insert(",a,c,");
  SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, BST_CHECKED, 0);
  Click(window, window::kAckButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",a,"}, {Id(3), ",a,"}}));
  const std::vector<std::string> journal = e2e::Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(JournalOf("外部接口_开始事务"), std::vector<std::string>{"外部接口_开始事务\t" + C() + "\tdxx_ts"});
  // The commit is the last journal entry, so nothing is run or reported after it.
  EXPECT_EQ(journal.back(), "外部接口_保存事务\t" + C() + "\tdxx_ts");
  EXPECT_TRUE(JournalOf("外部接口_回滚事务").empty());
}

TEST_F(WindowAckE2e, AFailingStatementInAcknowledgingAllRollsEverythingBack) {
  Insert(",a,b,");
  Insert(",a,");
  Insert(",a,c,");
  HWND window = Open("a");
  SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, BST_CHECKED, 0);
  // The failure is tied to the delete of row 2, whose sole recipient is a. Rows 1 and 3 need an
  // update instead, and they must come out unchanged as well.
  hostsim_set("fail_match", ("delete from dxx_ts where `id` in (" + Id(2) + ")").c_str());
  Click(window, window::kAckButton);
  // Cleared before the second click below, which has to succeed.
  hostsim_set("fail_match", "");
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(JournalOf("外部接口_信息框"),
            std::vector<std::string>{"外部接口_信息框\t" + C() + "\t001_012_00037\t" + kInjected});
  EXPECT_EQ(JournalOf("外部接口_回滚事务").size(), 1u);
  EXPECT_TRUE(JournalOf("外部接口_保存事务").empty());
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ""}, {Id(2), ""}, {Id(3), ""}}));

  // With the box cleared the next click acknowledges the reminder on screen, the first.
  SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, BST_UNCHECKED, 0);
  Click(window, window::kAckButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",a,"}, {Id(2), ""}, {Id(3), ""}}));
}

// What the message box that the host shows looked like from inside its own modal loop.
struct BoxSeen {
  HWND reminder = nullptr;
  bool found = false, aboveTheWindow = false;
};
// A timer callback gets no user argument, so the reminder's handle and the findings pass through
// this global.
BoxSeen g_box;

// The LPARAM points to the HWND that receives the result. #32770 is the system's dialog class,
// which message boxes use. Returning FALSE at the first match ends the enumeration.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  wchar_t name[16];
  if (GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0) *reinterpret_cast<HWND*>(found) = window;
  return *reinterpret_cast<HWND*>(found) == nullptr;
}

// Notes where the box lies in the z-order, then presses its OK.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
  // The box is not up yet; the timer keeps running and looks again 200 ms later.
  if (!box) return;
  KillTimer(nullptr, timer);
  g_box.found = true;
  // Walks down from the top of the z-order and stops at whichever of the two windows comes first.
  // Meeting the reminder first leaves aboveTheWindow false.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == box) g_box.aboveTheWindow = true;
    if (w == box || w == g_box.reminder) break;
  }
  // Posted, not sent, so this callback returns before the box's own loop handles the OK and closes
  // it.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(WindowAckE2e, TheHostsMessageOpensAboveTheTopmostWindow) {
  Insert(",b,");
  HWND window = Open("b");
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Sets the handle and resets both flags to false.
  g_box = BoxSeen{window};
  hostsim_set("interactive", "1");
  // Both spaces are part of the text to match. As b is the sole recipient, this acknowledgement is
  // a delete.
  hostsim_set("fail_match", "delete from  dxx_ts");
  // Must be set before the click, which blocks inside the box. The box's modal loop dispatches
  // this thread's timer messages, and that is how the callback gets to run.
  const UINT_PTR timer = SetTimer(nullptr, 0, 200, LookAtTheBox);
  Click(window, window::kAckButton);  // returns once the box is closed
  // Stops the timer if no box ever appeared; otherwise the callback has already done so.
  KillTimer(nullptr, timer);
  hostsim_set("fail_match", "");
  EXPECT_EQ(JournalOf("外部接口_信息框"),
            std::vector<std::string>{"外部接口_信息框\t" + C() + "\t001_012_00037\t" + kInjected});
  EXPECT_TRUE(g_box.found);
  EXPECT_TRUE(g_box.aboveTheWindow);
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(WindowAckE2e, TheDatabaseGoingAwayInAcknowledgingAllLeavesNothingHalfDone) {
  Insert(",a,b,");
  Insert(",a,");
  Insert(",a,c,");
  HWND window = Open("a");
  SendMessageW(GetDlgItem(window, window::kAllCheck), BM_SETCHECK, BST_CHECKED, 0);
  // The server drops the host's connection after the delete of row 2, before the new lists of 1 and 3
  // (the ids' read and the locking query came first).
  hostsim_set("disconnect_at", "4");
  Click(window, window::kAckButton);
  EXPECT_TRUE(IsWindow(window));
  // With the client's own words for the lost connection.
  const std::vector<std::string> messages = JournalOf("外部接口_信息框");
  ASSERT_EQ(messages.size(), 1u);
  const std::string bare = "外部接口_信息框\t" + C() + "\t001_012_00037\t";
  // The client's wording is not fixed here: the message must start with the usual fields and have
  // some text after them.
  EXPECT_EQ(messages[0].rfind(bare, 0), 0u);
  EXPECT_GT(messages[0].size(), bare.size());
  EXPECT_TRUE(JournalOf("外部接口_保存事务").empty());
  // Row 2 is back although its delete had run: the server rolls back an open transaction when its
  // connection is lost.
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ""}, {Id(2), ""}, {Id(3), ""}}));
}

// The module reads the commit's outcome on the connection the host's libraries share with it.
TEST_F(WindowAckE2e, ACommitTheServerRefusesIsNoAcknowledgement) {
  const std::string id = std::to_string(Insert(",a,b,"));
  HWND window = Open("a");
  hostsim_set("fail_match", "COMMIT");
  Click(window, window::kAckButton);
  hostsim_set("fail_match", "");
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(JournalOf("外部接口_信息框"),
            std::vector<std::string>{"外部接口_信息框\t" + C() + "\t001_012_00037\t" + kInjected});
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{id, ""}}));

  // The refused commit left the window usable, so the same click now goes through and marks the
  // row.
  Click(window, window::kAckButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{id, ",a,"}}));
}

TEST_F(WindowAckE2e, ClosingRunsNoStatement) {
  Insert(",a,");
  HWND window = Open("a");
  // Counted after the window is open, so the statements of the start-up do not matter.
  const int statements = hostsim_statement_count();
  Click(window, window::kCloseButton);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(hostsim_statement_count(), statements);
  // Compares the whole journal: closing leaves one report and no transaction or message.
  EXPECT_EQ(e2e::Journal(), std::vector<std::string>{"外部接口_错误报告\t001_012提醒_2003_009\ta\t2.0.00.07.0116"});
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ""}}));
}

// The caption starts at 15 and tick n shows 15 - n, so tick 13 shows 2. The fourteenth closes the
// window instead of showing 1, and the reminder stays unread.
TEST_F(WindowAckE2e, TheCountdownShowsEverySecondAndClosesOnTheFourteenthTick) {
  Insert(",a,");
  HWND window = Open("a");
  EXPECT_EQ(ControlText(window, window::kCloseButton), "关闭(15)");
  for (int tick = 1; tick < 14; ++tick) {
    Tick(window);
    ASSERT_TRUE(IsWindow(window)) << "after tick " << tick;
    EXPECT_EQ(ControlText(window, window::kCloseButton), "关闭(" + std::to_string(15 - tick) + ")");
  }
  Tick(window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ""}}));
}

// Targets reach the sibling as whole numbers cut toward zero: "12.9" gives 12, "-3.7" gives -3 and
// "" gives 0. For 008 the target is the id of a zg_rc row, and the call carries that row's date
// instead.
TEST_F(WindowAckE2e, TheContentClickCallsTheSiblingModuleAndCloses) {
  struct Case {
    const char* type;
    const char* target;
    std::string call;  // the sibling DLL's journal line after the connection and employee
    // clang-format off
  } cases[] = {
      {"006", "42", "外部接口_最新_邮件\tM1\t42"},
      {"007", "12.9", "外部接口_显示并选中\t1076\t12"},
      {"008", "7", "外部接口_最新日程提醒\tM1\t2007-01-16"},
      {"009", "5", "外部接口_最新公告\tM1\t5"},
      {"010", "", "外部接口_最新新闻\tM1\t0"},
      {"012", "8", "外部接口_最新短消息\tM1\t8"},
      {"021", "9", "外部接口_资金计划最新\tM1\t9"},
      {"082", "-3.7", "外部接口_资金入帐最新\tM1\t-3"},
  };
  // clang-format on
  static_assert(sizeof cases / sizeof cases[0] == contract::kSiblingCount, "a case for every sibling type");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // After the reset the connection is fetched again and the ids are cleared, so C() and Id(1)
    // refer to this round.
    e2e::Reset();
    ids_.clear();
    conn = e2e::HostConnection();
    Exec("insert into zg_rc (`id`,`日志日期`) values (7,'2007-01-16')");
    Insert(",a,b,", c.type, c.target);
    HWND window = Open("a");
    ASSERT_TRUE(IsWindow(window));
    PressContent(window);
    EXPECT_FALSE(IsWindow(window));
    // The journal line has the connection and employee right after the entry name, so the expected
    // text is split at its first tab and they are put in between: "X\tM1\t42" becomes "X",
    // connection, a, M1, 42.
    const std::string entry = c.call.substr(0, c.call.find('\t'));
    const std::string rest = c.call.substr(c.call.find('\t'));
    EXPECT_EQ(JournalOf(entry.c_str()), std::vector<std::string>{entry + "\t" + C() + "\ta" + rest});
    EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",a,"}}));
  }
}

// With no sibling to call, the click still acknowledges; a is the sole recipient, so the row is
// deleted.
TEST_F(WindowAckE2e, AContentClickOnATypeWithoutModuleOnlyAcknowledges) {
  Insert(",a,", "003");
  HWND window = Open("a");
  PressContent(window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Acknowledged().empty());
  for (const std::string& line : e2e::Journal()) EXPECT_EQ(line.find("外部接口_最新"), std::string::npos) << line;
}

TEST_F(WindowAckE2e, AContentClickWithTheModuleFileMissingOnlyAcknowledges) {
  const std::wstring file = e2e::RunDirectory() + L"\\mod_mail.dll";
  // Until the file is moved back, nothing may leave the test early, or later tests would run
  // without this module. So the outcome is kept in closed and checked after the move.
  ASSERT_TRUE(MoveFileW(file.c_str(), (file + L".away").c_str()));
  Insert(",a,b,");
  HWND window = Open("a");
  PressContent(window);
  const bool closed = !IsWindow(window);
  MoveFileW((file + L".away").c_str(), file.c_str());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(JournalOf("外部接口_最新_邮件").empty());
  // The missing file is passed over silently, with no message to the user.
  EXPECT_TRUE(JournalOf("外部接口_信息框").empty());
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ",a,"}}));
}

TEST_F(WindowAckE2e, AContentClickOnARowWithoutMenuNumberKeepsTheWindow) {
  // Written out because Insert() puts in a menu number; the id is added to ids_ by hand so that
  // Id(1) works.
  Exec(
      "insert into dxx_ts (`收件人`,`类型`,`目标id`,`菜单编号`,`删除人员`,`内容`) values (',a,','006','42','','','x')");
  ids_.push_back(e2e::Value("select LAST_INSERT_ID()"));
  HWND window = Open("a");
  PressContent(window);
  EXPECT_TRUE(IsWindow(window));
  // The message has its code but an empty text, and the row stays unacknowledged.
  EXPECT_EQ(JournalOf("外部接口_信息框"), std::vector<std::string>{"外部接口_信息框\t" + C() + "\t001_012_00037\t"});
  EXPECT_EQ(Acknowledged(), (std::vector<std::vector<std::string>>{{Id(1), ""}}));
}

}  // namespace
