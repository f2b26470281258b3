// Opening the reminder window on a real database through the headless ui: which rows it loads,
// what the first one looks like, paging, the close guard during start-up, placement and theme.
// Texts in this file are GBK like everything the module sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "hostsim_native.h"
#include "support/db_fixture.h"
#include "support/hex.h"
#include "window/layout.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"

namespace {

using Buttons = std::vector<bool>;  // 首条, 上条, 下条, 尾条 enabled

const char kReport[] = "外部接口_错误报告";
const char* const kThemeSettings[] = {"theme.background", "theme.border",   "theme.picture0", "theme.picture1",
                                      "theme.picture2",   "theme.picture3", "theme.picture4", "theme.picture5"};

// Any bytes as a literal the server takes as they are.
std::string Lit(const std::string& bytes) { return bytes.empty() ? "''" : "X'" + HexOf(bytes) + "'"; }
std::string Lit(const std::optional<std::string>& bytes) { return bytes ? Lit(*bytes) : "NULL"; }

struct Reminder {
  std::string recipients = ",e1,";
  std::optional<std::string> acknowledged = std::string();
  std::string sender = "s1";
  std::string type = "006";
  std::string content = "内容文字";
  std::string time = "2024-05-06 07:08:09";
  int id = 0;  // 0: the next one the table gives
};

int AddReminder(const Reminder& r) {
  testdb::Exec("INSERT INTO dxx_ts (" + std::string(r.id ? "`id`," : "") +
               "`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) VALUES (" +
               (r.id ? std::to_string(r.id) + "," : std::string()) + Lit(r.sender) + "," + Lit(r.recipients) + "," +
               Lit(r.type) + "," + Lit(r.time) + ",'1','M1'," + Lit(r.acknowledged) + "," + Lit(r.content) + ")");
  return r.id ? r.id : std::stoi(testdb::Value("SELECT LAST_INSERT_ID()"));
}

// count reminders for e1 whose contents say their place: 第1条, 第2条, ...; their ids.
std::vector<int> AddNumbered(int count) {
  std::vector<int> ids;
  for (int i = 1; i <= count; ++i) {
    Reminder r;
    r.content = "第" + std::to_string(i) + "条";
    ids.push_back(AddReminder(r));
  }
  return ids;
}

void AddPerson(const std::string& number, const std::string& name) {
  testdb::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES (" + Lit(number) + "," + Lit(name) + ")");
}

// The location codes reported, in order.
std::vector<std::string> Reports() {
  std::vector<std::string> codes;
  const std::string head = std::string(kReport) + "\t";
  for (const std::string& line : testdb::Journal()) {
    if (line.compare(0, head.size(), head) != 0) continue;
    codes.push_back(line.substr(head.size(), line.find('\t', head.size()) - head.size()));
  }
  return codes;
}

std::vector<std::string> JournalOf(const std::string& routine) {
  std::vector<std::string> lines;
  for (const std::string& line : testdb::Journal())
    if (line.compare(0, routine.size() + 1, routine + "\t") == 0 || line == routine) lines.push_back(line);
  return lines;
}

int JournalCount(const std::string& routine) { return static_cast<int>(JournalOf(routine).size()); }

std::string Code(const char* number) { return std::string("001_012提醒_") + number; }

class WindowOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    headless::Reset();
    for (const char* key : kThemeSettings) hostsim_set(key, "");
    fresh_.emplace();
  }

  void TearDown() override {
    HostsimOnCloseRequest(nullptr, nullptr);
    fresh_.reset();  // its window and records, while the connection they came from is open
    for (const char* key : kThemeSettings) hostsim_set(key, "");
  }

  ModuleState& state() { return fresh_->get(); }

  WindowHandle Open(const std::string& employee = "e1") {
    const WindowHandle shown(ExportRemind(testdb::HostConnection(), employee.c_str()));
    window_ = shown;
    return shown;
  }

  const headless::WindowState& Win() const {
    const headless::WindowState* w = headless::Window(window_);
    EXPECT_NE(w, nullptr);
    static const headless::WindowState none;
    return w ? *w : none;
  }
  std::string Text(int id) const {
    const headless::ControlState* c = headless::Control(window_, id);
    return c ? c->text : "<no control>";
  }
  Buttons NavButtons() const {
    Buttons enabled;
    for (int id : {window::kFirstButton, window::kPrevButton, window::kNextButton, window::kLastButton})
      enabled.push_back(headless::Control(window_, id)->enabled);
    return enabled;
  }
  int TimerInterval() const { return headless::Control(window_, window::kTimer)->timerInterval; }

  WindowHandle window_;
  std::optional<testdb::FreshState> fresh_;
};

TEST_F(WindowOpenTest, LoadsTheEmployeesUnreadRowsInIdOrder) {
  struct Row {
    int id;
    const char* recipients;
    std::optional<std::string> acknowledged;
    bool selected;
  };
  // clang-format off
  const Row rows[] = {
      {30, ",12,", "", true},
      {10, "12", "", true},           // a list without its enclosing commas
      {20, ",7,12,", ",12,", false},  // acknowledged already
      {40, ",112,", "", false},
      {50, ",12,", std::nullopt, false},  // NULL 删除人员 makes the test not true
      {60, "7,12", "", true},
      {70, ",123,", "", false},
      {80, ",1,2,", "", false},
      {90, ",a,12,", ",a,", true},  // acknowledged by somebody else
      {15, ",112,", ",12,", false},
  };
  // clang-format on
  for (const Row& row : rows) {
    Reminder r;
    r.id = row.id;
    r.recipients = row.recipients;
    r.acknowledged = row.acknowledged;
    AddReminder(r);
  }
  ASSERT_TRUE(Open("12"));
  EXPECT_EQ(state().totalRows, 4);
  std::vector<int> shown{state().currentId};
  for (int i = 1; i < state().totalRows; ++i) {
    ASSERT_TRUE(headless::Click(window_, window::kNextButton));
    shown.push_back(state().currentId);
  }
  EXPECT_EQ(shown, (std::vector<int>{10, 30, 60, 90}));
}

TEST_F(WindowOpenTest, EmployeeNumberIsMatchedLiterally) {
  const char* const members[] = {"o'neil", "a\\b", "%", "张三", "\xD5\x5C", "x\"y"};
  for (const char* member : members) {
    Reminder r;
    r.recipients = std::string(",") + member + ",";
    r.sender = member;
    AddReminder(r);
  }
  struct Case {
    std::string employee;
    bool window;
  };
  // clang-format off
  const Case cases[] = {
      {"o'neil", true},  {"a\\b", true},          {"%", true},  {"张三", true}, {"\xD5\x5C", true},
      {"x\"y", true},    {"x' or '1'='1", false}, {"_", false}, {"o", false},   {"a\\\\b", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.employee);
    const WindowHandle shown = Open(c.employee);
    EXPECT_EQ(static_cast<bool>(shown), c.window);
    if (!shown) continue;
    EXPECT_EQ(state().totalRows, 1);
    EXPECT_EQ(state().currentSender, c.employee);
    window::Destroy(state());
  }
}

TEST_F(WindowOpenTest, FirstReminderCaptions) {
  AddPerson("s1", "张三");
  AddPerson("o'k", "李四");
  AddPerson("nameless", "");
  struct Case {
    const char* label;
    std::string sender, type, content;
    std::string senderCaption, title, contentCaption;
  };
  // clang-format off
  const Case cases[] = {
      {"known sender, mail", "s1", "006", "你好", "来自：张三", "请查看：内部邮件", "内容：你好"},
      {"no personnel row", "s9", "060_c07", "x", "来自：查无此人", "请查看：进销存_库存管理_仓库管理", "内容：x"},
      {"empty name, code missing from table", "nameless", "060_c04", std::string(1, '\0'), "来自：查无此人",
       "请查看xxx", "内容："},
      {"quote in sender, unknown type", "o'k", "035", std::string("ab\0cd", 5), "来自：李四", "请查看xxx",
       "内容：ab"},
      {"trailing blank in type", "s1", "006 ", "", "来自：张三", "请查看xxx", "内容："},
      {"004_02 before 004_01", "s1", "004_02", "多行\r\n内容", "来自：张三", "请查看：公共通讯录",
       "内容：多行\r\n内容"},
      {"last row of the table", "s1", "082", "y", "来自：张三", "请查看：资金入帐", "内容：y"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testdb::Exec("DELETE FROM dxx_ts");
    Reminder r;
    r.sender = c.sender;
    r.type = c.type;
    r.content = c.content;
    const int id = AddReminder(r);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(window::kSenderLabel), c.senderCaption);
    EXPECT_EQ(Win().title, c.title);
    EXPECT_EQ(Text(window::kTimeLabel), "2024-05-06 07:08:09");
    EXPECT_EQ(Text(window::kContentEdit), c.contentCaption);
    EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\1");
    EXPECT_EQ(NavButtons(), (Buttons{false, false, false, false}));
    EXPECT_EQ(state().currentId, id);
    EXPECT_EQ(state().currentSender, c.sender);
    EXPECT_TRUE(Win().visible);
    window::Destroy(state());
  }
}

// The name label has 86 px before the counter begins; the headless ui measures 12 px a
// character of two bytes and 6 px a byte. Paging to a name that fits takes the tooltip away.
TEST_F(WindowOpenTest, ASenderNameThatRunsUnderTheCounterEndsInAnEllipsis) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
      {"张三四五", "来自：张三四五"},          // 84 px
      {"张三四五六", "来自：张三四…"},         // 96 px
      {"abcdefgh", "来自：abcdefgh"},          // 84 px
      {"abcdefghi", "来自：abcdef…"},          // 90 px
      {"ab张三四五", "来自：ab张三…"},
  };
  // clang-format on
  int sender = 0;
  for (const Case& c : cases) {
    const std::string number = "p" + std::to_string(++sender);
    AddPerson(number, c.name);
    Reminder r;
    r.sender = number;
    AddReminder(r);
  }
  ASSERT_TRUE(Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = std::string("来自：") + c.name;
    EXPECT_EQ(Text(window::kSenderLabel), c.shown);
    EXPECT_EQ(headless::Control(window_, window::kSenderLabel)->tooltip, whole == c.shown ? "" : whole);
    headless::Click(window_, window::kNextButton);
  }
}

// Nothing is cut, however long: a trail byte 0x5C and the line breaks come through as stored.
TEST_F(WindowOpenTest, ALongContentIsShownWhole) {
  std::string content = "a";
  for (int i = 0; i < 40000; ++i) content += i % 1000 == 999 ? "\r\n" : "\xD5\x5C";
  content += "末";
  Reminder r;
  r.content = content;
  AddReminder(r);
  ASSERT_TRUE(Open());
  const std::string shown = Text(window::kContentEdit);
  EXPECT_TRUE(shown == "内容：" + content) << shown.size() << " bytes shown of " << content.size();
}

TEST_F(WindowOpenTest, UnknownTypeKeepsTheTitleOfAnEarlierRow) {
  for (const char* type : {"035", "010", "", "009"}) {
    Reminder r;
    r.type = type;
    AddReminder(r);
  }
  ASSERT_TRUE(Open());
  EXPECT_EQ(Win().title, "请查看xxx");
  const struct {
    int button;
    const char* title;
  } steps[] = {{window::kNextButton, "请查看：新闻"},
               {window::kNextButton, "请查看：新闻"},
               {window::kNextButton, "请查看：公告"},
               {window::kFirstButton, "请查看：公告"}};
  for (const auto& step : steps) {
    ASSERT_TRUE(headless::Click(window_, step.button));
    EXPECT_EQ(Win().title, step.title);
  }
}

TEST_F(WindowOpenTest, PagingThroughThreeRows) {
  const std::vector<int> ids = AddNumbered(3);
  ASSERT_TRUE(Open());
  EXPECT_EQ(NavButtons(), (Buttons{false, false, true, true}));
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\3");

  struct Step {
    const char* label;
    int button;
    int row;  // 1-based, expected afterwards
    Buttons buttons;
    std::vector<std::string> reports;
  };
  const std::string shown = Code("2003_003");  // the title lookup of every show
  // clang-format off
  const Step steps[] = {
      {"下条", window::kNextButton, 2, {true, true, true, true},
       {Code("2003_010"), shown, Code("2003_010"), Code("2003_010")}},
      {"尾条", window::kLastButton, 3, {true, true, false, false},
       {Code("2003_011"), shown, Code("2003_011"), Code("2003_011")}},
      {"上条 from the last", window::kPrevButton, 2, {true, true, true, true},
       {Code("2003_013"), shown, Code("2003_012"), Code("2003_012")}},
      {"上条 to the first", window::kPrevButton, 1, {false, false, true, true},
       {Code("2003_013"), shown, Code("2003_012"), Code("2003_012")}},
      {"尾条 from the first", window::kLastButton, 3, {true, true, false, false},
       {Code("2003_011"), shown, Code("2003_011"), Code("2003_011")}},
      {"首条", window::kFirstButton, 1, {false, false, true, true},
       {Code("2003_012"), shown, Code("2003_012"), Code("2003_012")}},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    hostsim_journal_clear();
    ASSERT_TRUE(headless::Click(window_, step.button));
    EXPECT_EQ(state().currentRow, step.row);
    EXPECT_EQ(state().currentId, ids[step.row - 1]);
    EXPECT_EQ(Text(window::kContentEdit), "内容：第" + std::to_string(step.row) + "条");
    EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：" + std::to_string(step.row) + "\\3");
    EXPECT_EQ(NavButtons(), step.buttons);
    EXPECT_EQ(Reports(), step.reports);
  }
}

// A paging button that goes disabled under the focus hands it to the nearest paging button left
// enabled, so that Enter keeps paging; the next tab stop would be 知道了, which acknowledges and
// closes. With one row left none is enabled, and the focus goes to the content box.
TEST_F(WindowOpenTest, TheFocusStaysWithPagingWhenItsButtonGoesDisabled) {
  const std::vector<int> ids = AddNumbered(3);
  ASSERT_TRUE(Open());
  struct Step {
    const char* label;
    std::vector<int> clicks;
    int row;
    int focused;
  };
  // clang-format off
  const Step steps[] = {
      {"尾条", {window::kLastButton}, 3, window::kPrevButton},
      {"首条", {window::kFirstButton}, 1, window::kNextButton},
      {"下条 to the last", {window::kNextButton, window::kNextButton}, 3, window::kPrevButton},
      {"上条 to the first", {window::kPrevButton, window::kPrevButton}, 1, window::kNextButton},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    for (const int button : step.clicks) ASSERT_TRUE(headless::Click(window_, button));
    EXPECT_EQ(state().currentRow, step.row);
    EXPECT_EQ(Win().focused, step.focused);
  }
  testdb::Exec("DELETE FROM dxx_ts WHERE `id` IN (" + std::to_string(ids[1]) + "," + std::to_string(ids[2]) + ")");
  ASSERT_TRUE(headless::Click(window_, window::kNextButton));
  EXPECT_EQ(state().totalRows, 1);
  EXPECT_EQ(Win().focused, window::kContentEdit);
}

// The opening keeps the ids alone; a page costs its row by id and, as always, the sender's name.
// The id and page statements are the host's journal's bytes, so they are pinned whole.
TEST_F(WindowOpenTest, OpeningKeepsTheIdsAndEachPageFetchesItsOwnRow) {
  int ids[3];
  for (int& id : ids) id = AddReminder(Reminder{});
  const std::string unreadOfE1 =
      "LOCATE(',e1,', CONCAT(',', `收件人`, ','))>0 and LOCATE(',e1,', CONCAT(',', `删除人员`, ','))=0";
  const auto pageOf = [&](int id) {
    return "select `收件人`,`发送人`,`删除人员`,`类型`,`id`,`内容`,`时间` from dxx_ts where `id`='" +
           std::to_string(id) + "' and " + unreadOfE1;
  };
  const auto statement = [](const std::string& line) { return line.substr(line.rfind('\t') + 1); };
  hostsim_journal_clear();
  ASSERT_TRUE(Open());
  EXPECT_EQ(state().records.ids, (std::vector<std::int32_t>{ids[0], ids[1], ids[2]}));
  const std::vector<std::string> opening = JournalOf("外部接口_多项查询");
  ASSERT_EQ(opening.size(), 2u);
  EXPECT_EQ(statement(opening[0]), "select `id` from dxx_ts where " + unreadOfE1 + " order by `id`");
  EXPECT_EQ(statement(opening[1]), pageOf(ids[0]));
  hostsim_journal_clear();
  ASSERT_TRUE(headless::Click(window_, window::kLastButton));
  const std::vector<std::string> page = JournalOf("外部接口_多项查询");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(statement(page[0]), pageOf(ids[2]));
  EXPECT_EQ(JournalCount("外部接口_单项查询"), 1);
}

// Rows of the window that were deleted, or acknowledged by the employee elsewhere, since it opened
// are skipped in the direction of travel and leave the counter; the others keep their places.
TEST_F(WindowOpenTest, RowsGoneSinceTheOpeningAreSkippedAndLeaveTheCounter) {
  enum Gone { kKept, kDeleted, kReadHere, kReadByOther };
  const struct {
    const char* label;
    std::vector<Gone> rows;  // A B C D, after the window opened on A
    int before;  // a click made before the rows go, or 0
    int click;
    char shown;
    const char* counter;
    Buttons buttons;
    // clang-format off
  } cases[] = {
      {"下条 over a deleted row", {kKept, kDeleted, kKept, kKept}, 0, window::kNextButton, 'C', "2\\3",
       {true, true, true, true}},
      {"下条 over a row read elsewhere", {kKept, kReadHere, kKept, kKept}, 0, window::kNextButton, 'C', "2\\3",
       {true, true, true, true}},
      {"a row another recipient read stays", {kKept, kReadByOther, kKept, kKept}, 0, window::kNextButton, 'B',
       "2\\4", {true, true, true, true}},
      {"尾条 with the last two gone", {kKept, kKept, kDeleted, kReadHere}, 0, window::kLastButton, 'B', "2\\2",
       {true, true, false, false}},
      {"下条 with every later row gone", {kKept, kDeleted, kDeleted, kDeleted}, 0, window::kNextButton, 'A',
       "1\\1", {false, false, false, false}},
      {"上条 over a deleted row", {kKept, kKept, kDeleted, kKept}, window::kLastButton, window::kPrevButton, 'B',
       "2\\3", {true, true, true, true}},
      {"首条 with the first gone", {kDeleted, kKept, kKept, kKept}, window::kLastButton, window::kFirstButton, 'B',
       "1\\3", {false, false, true, true}},
      {"上条 with every earlier row gone", {kDeleted, kReadHere, kDeleted, kKept}, window::kLastButton,
       window::kPrevButton, 'D', "1\\1", {false, false, false, false}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testdb::Exec("DELETE FROM dxx_ts");
    Reminder r;
    r.recipients = ",e1,e2,";
    std::vector<int> ids;
    for (char name : std::string("ABCD")) {
      r.content = std::string(1, name);
      ids.push_back(AddReminder(r));
    }
    ASSERT_TRUE(Open());
    if (c.before) {
      ASSERT_TRUE(headless::Click(window_, c.before));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::string where = " WHERE `id`=" + std::to_string(ids[i]);
      if (c.rows[i] == kDeleted) testdb::Exec("DELETE FROM dxx_ts" + where);
      if (c.rows[i] == kReadHere) testdb::Exec("UPDATE dxx_ts SET `删除人员`=',e1,'" + where);
      if (c.rows[i] == kReadByOther) testdb::Exec("UPDATE dxx_ts SET `删除人员`=',e2,'" + where);
    }
    ASSERT_TRUE(headless::Click(window_, c.click));
    EXPECT_EQ(Text(window::kContentEdit), std::string("内容：") + c.shown);
    EXPECT_EQ(state().currentId, ids[c.shown - 'A']);
    EXPECT_EQ(Text(window::kCountLabel), std::string("当前\\总共：") + c.counter);
    EXPECT_EQ(NavButtons(), c.buttons);
    EXPECT_EQ(JournalCount("外部接口_信息框"), 0);
    window::Destroy(state());
  }
}

// Nothing of the window is unread any more: it goes, as it would not have opened.
TEST_F(WindowOpenTest, EveryRowGoneSinceTheOpeningClosesTheWindowAtTheNextPage) {
  for (int i = 0; i < 2; ++i) AddReminder(Reminder{});
  ASSERT_TRUE(Open());
  testdb::Exec("UPDATE dxx_ts SET `删除人员`=',e1,'");
  ASSERT_TRUE(headless::Click(window_, window::kNextButton));
  EXPECT_FALSE(Win().exists);
  EXPECT_FALSE(state().window);
  EXPECT_TRUE(state().records.ids.empty());
  EXPECT_EQ(JournalCount("外部接口_信息框"), 0);
}

// A page whose fetch fails is told with the database's error, and its row is kept: a failure
// must not pass for a row that went. The window keeps the texts of the row shown before.
TEST_F(WindowOpenTest, APageWhoseFetchFailsIsToldAndKeepsItsRow) {
  const std::vector<int> ids = AddNumbered(3);
  ASSERT_TRUE(Open());
  hostsim_set("fail_match", ("`id`='" + std::to_string(ids[1]) + "'").c_str());
  hostsim_journal_clear();
  ASSERT_TRUE(headless::Click(window_, window::kNextButton));
  const std::vector<std::string> messages = JournalOf("外部接口_信息框");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("001_012_00037"), std::string::npos) << messages[0];
  EXPECT_EQ(Text(window::kContentEdit), "内容：第1条");
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：1\\3");
  EXPECT_EQ(state().currentRow, 2);
  EXPECT_EQ(state().currentId, ids[0]);  // what the user sees is what is acted on
  EXPECT_EQ(state().records.ids.size(), 3u);
  hostsim_set("fail_match", "");
  ASSERT_TRUE(headless::Click(window_, window::kNextButton));
  EXPECT_EQ(Text(window::kContentEdit), "内容：第3条");
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：3\\3");
}

// No click yet: the opening's first page failing is as silent as its id query failing.
TEST_F(WindowOpenTest, AFirstPageWhoseFetchFailsLeavesNoWindowAndNoMessage) {
  const int id = AddReminder(Reminder{});
  hostsim_set("fail_match", ("`id`='" + std::to_string(id) + "'").c_str());
  hostsim_journal_clear();
  EXPECT_FALSE(Open());
  hostsim_set("fail_match", "");
  EXPECT_TRUE(headless::LiveWindows().empty());
  EXPECT_EQ(Reports(), (std::vector<std::string>{Code("2001_001"), Code("2003_001"), Code("2003_003"), Code("2003_001"),
                                                 Code("2003_001"), Code("2003_001")}));
  EXPECT_EQ(JournalCount("外部接口_多项查询"), 2);
  EXPECT_EQ(JournalCount("外部接口_信息框"), 0);
}

// The ends of the range are normally reached with the button disabled; the handlers still hold.
TEST_F(WindowOpenTest, PagingPastEitherEndOnlyStopsTheCountdown) {
  for (int i = 0; i < 2; ++i) AddReminder(Reminder{});
  ASSERT_TRUE(Open());
  const int first = state().currentId;
  hostsim_journal_clear();
  window::OnPrevClicked(state());
  EXPECT_EQ(Reports(), std::vector<std::string>{Code("2003_013")});
  EXPECT_EQ(state().currentRow, 1);
  EXPECT_EQ(state().currentId, first);
  EXPECT_EQ(TimerInterval(), 0);

  ASSERT_TRUE(headless::Click(window_, window::kLastButton));
  const int last = state().currentId;
  hostsim_journal_clear();
  window::OnNextClicked(state());
  EXPECT_EQ(Reports(), std::vector<std::string>{Code("2003_010")});
  EXPECT_EQ(state().currentRow, 2);
  EXPECT_EQ(state().currentId, last);
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：2\\2");
}

TEST_F(WindowOpenTest, EveryPagingClickStopsTheCountdownForGood) {
  const struct {
    const char* label;
    void (*handler)(ModuleState&);
  } clicks[] = {{"首条", window::OnFirstClicked},
                {"上条", window::OnPrevClicked},
                {"下条", window::OnNextClicked},
                {"尾条", window::OnLastClicked}};
  for (int i = 0; i < 3; ++i) AddReminder(Reminder{});
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.label);
    ASSERT_TRUE(Open());
    EXPECT_EQ(TimerInterval(), 1000);
    for (int tick = 0; tick < 2; ++tick) ASSERT_TRUE(headless::Tick(window_, window::kTimer));
    click.handler(state());
    EXPECT_EQ(TimerInterval(), 0);
    EXPECT_FALSE(headless::Tick(window_, window::kTimer));
    EXPECT_EQ(Text(window::kCloseButton), "关闭(13)");
    EXPECT_TRUE(headless::Window(window_)->exists);
    window::Destroy(state());
  }
}

// A failed id query closes as an empty backlog does, with the same trail and no message: a host
// that polls the opening through an outage must not get a box at every poll.
TEST_F(WindowOpenTest, NothingToShowLeavesNoWindow) {
  const struct {
    const char* label;
    const char* others;  // recipients of a row that is not the employee's, or nullptr
    const char* key;  // the stand-in host's fault, or nullptr
    const char* value;
    // clang-format off
  } cases[] = {
      {"empty table", nullptr, nullptr, nullptr},
      {"rows of others only", ",e2,e3,", nullptr, nullptr},
      {"the id query fails", ",e1,", "fail_match", "from dxx_ts"},
      {"the first statement fails", ",e1,", "fail_at", "1"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testdb::Exec("DELETE FROM dxx_ts");
    if (c.others) {
      Reminder r;
      r.recipients = c.others;
      AddReminder(r);
    }
    hostsim_journal_clear();
    if (c.key) hostsim_set(c.key, c.value);
    state().countdown = 7;
    EXPECT_FALSE(Open());
    if (c.key) hostsim_set(c.key, "");
    EXPECT_TRUE(headless::LiveWindows().empty());
    EXPECT_EQ(Reports(), (std::vector<std::string>{Code("2001_001"), Code("2003_001"), Code("2003_003"),
                                                   Code("2003_001"), Code("2003_001")}));
    EXPECT_EQ(JournalCount("外部接口_信息框"), 0);
    EXPECT_EQ(JournalCount("外部接口_多项查询"), 1);  // the id query, and no page after it
    EXPECT_EQ(JournalCount("外部接口_取配置"), 0);  // neither placed nor themed
    EXPECT_TRUE(state().records.ids.empty());
    EXPECT_FALSE(state().window);
    EXPECT_EQ(state().countdown, 7);
    EXPECT_EQ(state().closeAllowed, 1);
  }
}

TEST_F(WindowOpenTest, FirstRowThatCannotBeShownClosesTheWindow) {
  AddReminder(Reminder{});
  state().currentId = -5;
  state().currentSender = "before";
  hostsim_set("fail_match", "from personnel_file");  // the sender's name answers {wrong}
  EXPECT_FALSE(Open());
  EXPECT_TRUE(headless::LiveWindows().empty());
  EXPECT_EQ(Reports(), (std::vector<std::string>{Code("2001_001"), Code("2003_001"), Code("2003_003"), Code("2003_001"),
                                                 Code("2003_001"), Code("2003_001")}));
  EXPECT_EQ(state().currentId, -5);  // a row that was never shown is never acted on
  EXPECT_EQ(state().currentSender, "before");
  EXPECT_TRUE(state().records.ids.empty());
}

TEST_F(WindowOpenTest, KeptWindowReportsInOrderAndStartsItsCountdown) {
  AddReminder(Reminder{});
  hostsim_set("config.提醒窗口位置", "{50,50}");
  state().countdown = 3;
  ASSERT_TRUE(Open());
  std::vector<std::string> expected = {Code("2001_001"), Code("2003_001"), Code("2003_003"), Code("2003_001"),
                                       Code("2003_003"), Code("2003_001"), Code("2003_001")};
  expected.insert(expected.end(), 6, Code("2003_001"));  // before each theme picture
  expected.push_back(Code("2003_001"));
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(state().countdown, 15);
  EXPECT_EQ(state().closeAllowed, 1);
  EXPECT_TRUE(Win().visible);
  // Placed before it is themed; shown only once the start-up is over.
  const std::vector<std::string> journal = testdb::Journal();
  auto at = [&](const char* routine) {
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i].rfind(std::string(routine) + "\t", 0) == 0 || journal[i] == routine) return int(i);
    return -1;
  };
  EXPECT_LT(at("外部接口_取配置"), at("外部接口_界面色_取背景颜色"));
  EXPECT_LT(at("外部接口_界面色_取背景颜色"), at("外部接口_界面色_取主程序禁止小按钮图片"));
  std::vector<std::string> ui;
  for (const std::string& entry : headless::Journal())
    if (entry.rfind("created", 0) == 0 || entry.rfind("show", 0) == 0) ui.push_back(entry.substr(0, entry.find(' ')));
  EXPECT_EQ(ui, (std::vector<std::string>{"created", "show"}));
}

void CloseDuringStartUp(void* context) {
  auto* answers = static_cast<std::vector<std::intptr_t>*>(context);
  answers->push_back(headless::RequestClose(headless::LastWindow()));
}

TEST_F(WindowOpenTest, CloseRequestIsRefusedDuringStartUpAndPassesAfter) {
  AddReminder(Reminder{});
  std::vector<std::intptr_t> answers;
  HostsimOnCloseRequest(CloseDuringStartUp, &answers);
  hostsim_set("close_on_position", "1");
  ASSERT_TRUE(Open());
  EXPECT_EQ(answers, std::vector<std::intptr_t>{0});
  EXPECT_TRUE(Win().exists);
  EXPECT_EQ(Win().proc, &window::CloseGuardProc);

  headless::RequestClose(window_);
  EXPECT_FALSE(Win().exists);
  EXPECT_FALSE(state().window);
  EXPECT_TRUE(state().records.ids.empty());
}

// The host's routine pumps messages during the start-up and its timer calls 外部接口_提醒 again.
struct NestedCall {
  bool called = false;
  Handle answer = -1;
  std::vector<std::string> journal;  // what the nested call made the host do
};

void RemindDuringStartUp(void* context) {
  auto* nested = static_cast<NestedCall*>(context);
  if (nested->called) return;  // once
  nested->called = true;
  const std::size_t before = testdb::Journal().size();
  nested->answer = ExportRemind(testdb::HostConnection(), "e2");
  const std::vector<std::string> journal = testdb::Journal();
  nested->journal.assign(journal.begin() + static_cast<long>(before), journal.end());
}

TEST_F(WindowOpenTest, ACallDuringTheStartUpAnswersZeroAndLeavesTheWindowAlone) {
  AddReminder(Reminder{});
  Reminder other;
  other.recipients = ",e2,";
  AddReminder(other);
  NestedCall nested;
  HostsimOnCloseRequest(RemindDuringStartUp, &nested);
  hostsim_set("close_on_position", "1");
  const WindowHandle shown = Open("e1");
  hostsim_set("close_on_position", "");
  ASSERT_TRUE(shown);

  EXPECT_EQ(nested.answer, 0);
  EXPECT_EQ(nested.journal,
            std::vector<std::string>{std::string(kReport) + "\t" + Code("2001_001") + "\te2\t2.0.00.07.0116"});
  EXPECT_EQ(headless::LiveWindows(), std::vector<WindowHandle>{shown});
  EXPECT_EQ(state().window, shown);
  EXPECT_EQ(state().employeeNo, "e1");
  EXPECT_EQ(state().totalRows, 1);
  EXPECT_FALSE(state().records.ids.empty());
  EXPECT_EQ(state().closeAllowed, 1);
  // Still the module's: the countdown and 关闭 reach it, and its rows go with it.
  ASSERT_TRUE(headless::Tick(shown, window::kTimer));
  EXPECT_EQ(Text(window::kCloseButton), "关闭(14)");
  ASSERT_TRUE(headless::Click(shown, window::kCloseButton));
  EXPECT_TRUE(headless::LiveWindows().empty());
  EXPECT_TRUE(state().records.ids.empty());
  // Once the first call is over, the next one works as ever.
  EXPECT_TRUE(Open("e2"));
}

TEST_F(WindowOpenTest, GuardRoutinesRefuseTheNullWindow) {
  AddReminder(Reminder{});
  ASSERT_TRUE(Open());
  const WindowHandle guarded = state().guardedWindow;
  const WindowProc original = state().originalWndProc;
  window::InstallCloseGuard(state(), WindowHandle());
  window::AllowClose(state(), WindowHandle());
  ASSERT_EQ(headless::Warnings().size(), 2u);
  for (const headless::WarningBox& box : headless::Warnings()) {
    EXPECT_EQ(box.text, "请提供窗口句柄。");
    EXPECT_EQ(box.title, "警告");
  }
  EXPECT_EQ(state().guardedWindow, guarded);
  EXPECT_EQ(state().originalWndProc, original);
  EXPECT_EQ(state().closeAllowed, 1);
}

// Each guarded window asks the state that guarded it, not the one the exports act on: a second
// state's window stays shut to close requests while the test's own state allows closing.
TEST_F(WindowOpenTest, CloseGuardAsksTheStateThatInstalledIt) {
  const WindowLayout bare{0, 0, 10, 10, "t"};
  const WindowHandle own = HeadlessUi().load(bare, nullptr, 0, UiEvents{});
  const WindowHandle others = HeadlessUi().load(bare, nullptr, 0, UiEvents{});
  ModuleState other;
  other.platform = state().platform;
  window::InstallCloseGuard(other, others);
  window::InstallCloseGuard(state(), own);
  window::AllowClose(state(), own);
  EXPECT_EQ(headless::RequestClose(others), 0);
  EXPECT_TRUE(headless::Window(others)->exists);
  headless::RequestClose(own);
  EXPECT_FALSE(headless::Window(own)->exists);
}

TEST_F(WindowOpenTest, OpeningAgainReplacesTheOpenWindow) {
  for (int i = 0; i < 2; ++i) AddReminder(Reminder{});
  const WindowHandle first = Open();
  ASSERT_TRUE(first);
  ASSERT_TRUE(headless::Click(first, window::kNextButton));
  const WindowHandle second = Open();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_FALSE(headless::Window(first)->exists);
  EXPECT_EQ(headless::LiveWindows(), std::vector<WindowHandle>{second});
  EXPECT_EQ(state().currentRow, 1);
  EXPECT_EQ(TimerInterval(), 1000);
  // The new window's rows survived the old one's destruction.
  ASSERT_TRUE(headless::Click(second, window::kNextButton));
  EXPECT_EQ(Text(window::kCountLabel), "当前\\总共：2\\2");
  headless::RequestClose(second);
  EXPECT_FALSE(headless::Window(second)->exists);
  EXPECT_TRUE(state().records.ids.empty());
}

// A call the host's version check refuses leaves the open window acting for whom it opened for.
TEST_F(WindowOpenTest, ARefusedCallLeavesTheOpenWindowAsItWas) {
  AddReminder(Reminder{});
  Reminder other;
  other.recipients = ",e2,";
  AddReminder(other);
  const WindowHandle first = Open("e1");
  ASSERT_TRUE(first);
  hostsim_set("version_check", "0");
  EXPECT_EQ(ExportRemind(testdb::HostConnection(), "e2"), 0);
  hostsim_set("version_check", "");
  EXPECT_TRUE(headless::Window(first)->exists);
  EXPECT_EQ(state().window, first);
  EXPECT_EQ(state().employeeNo, "e1");
  ASSERT_TRUE(headless::Click(first, window::kAckButton));
  EXPECT_EQ(testdb::Value("SELECT COUNT(*) FROM dxx_ts"), "1");
  EXPECT_EQ(testdb::Value("SELECT `收件人` FROM dxx_ts"), ",e2,");
}

TEST_F(WindowOpenTest, PlacementBesideTheTaskbar) {
  const Rect bottom{0, 738, 1024, 768}, right{964, 0, 1024, 768}, left{0, 0, 60, 768}, top{0, 0, 1024, 30}, none{};
  struct Case {
    const char* value;
    Rect taskbar;
    int left, top;
  };
  // clang-format off
  const Case cases[] = {
      {"{100,100}", bottom, 731, 547},  // right edge on the screen's, bottom on the taskbar's top
      {"{50,50}", bottom, 365, 273},
      {"{-10,20}", bottom, -73, 109},
      {"{,}", bottom, 0, 0},
      {"{100,0}", right, 671, 0},
      {"{100,100}", right, 671, 577},
      {"{0,0}", left, 0, 0},
      {"{100,100}", left, 731, 577},  // the taskbar's width is not taken off
      {"{100,100}", top, 731, 577},
      {"{ 50 , 50 }", bottom, 365, 273},
      {"{50abc,1e2}", bottom, 365, 547},
      {"{0.5,99.9}", bottom, 3, 546},
      {"{abc,x}", bottom, 0, 0},
      {"{+50,.5}", bottom, 365, 2},
      {"{0x10,nan}", bottom, 0, 0},  // no hex, no nan: the leading 0, then nothing
      {"{1e400,-1e400}", bottom, 2147483647, -2147483647 - 1},
      // No placement: the layout's 50, 50.
      {"{100,100}", none, 50, 50},
      {"{100,100}", Rect{10, 10, 200, 40}, 50, 50},
      {"{10,20,30}", bottom, 50, 50},
      {"{10}", bottom, 50, 50},
      {"{}", bottom, 50, 50},
      {"10,20", bottom, 50, 50},
      {"{10,20", bottom, 50, 50},
      {"10,20}", bottom, 50, 50},
      {"", bottom, 50, 50},
  };
  // clang-format on
  AddReminder(Reminder{});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " taskbar " + std::to_string(c.taskbar.left) + "," +
                 std::to_string(c.taskbar.top));
    headless::SetScreenSize(1024, 768);
    headless::SetTaskbarRect(c.taskbar);
    hostsim_set("config.提醒窗口位置", c.value);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Win().left, c.left);
    EXPECT_EQ(Win().top, c.top);
    window::Destroy(state());
  }
}

// A display of 144 DPI: the window, every control and every font of the layout 1.5 times as
// large (within rounding), and placed by that size.
TEST_F(WindowOpenTest, At144DpiTheLayoutScalesAndIsPlacedByItsScaledSize) {
  AddReminder(Reminder{});
  headless::SetDpi(144);
  headless::SetTaskbarRect(Rect{0, 738, 1024, 768});
  struct Case {
    const char* value;
    int left, top;
  } const cases[] = {{"{100,100}", 1024 - 440, 738 - 287}, {"{50,50}", 292, 225}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    hostsim_set("config.提醒窗口位置", c.value);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Win().outerWidth, 440);
    EXPECT_EQ(Win().outerHeight, 287);
    EXPECT_EQ(Win().left, c.left);
    EXPECT_EQ(Win().top, c.top);
    window::Destroy(state());
  }
  const auto near = [](int scaled, int original) { return std::abs(2 * scaled - 3 * original) <= 2; };
  for (int i = 0; i < window::kControlCount; ++i) {
    const ControlLayout& original = window::kControls[i];
    SCOPED_TRACE(original.id);
    const headless::ControlState* c = headless::Control(window_, original.id);
    ASSERT_NE(c, nullptr);
    const Rect r = ClientRectOf(window::kControls, window::kControlCount, original);
    EXPECT_TRUE(near(c->clientRect.left, r.left) && near(c->clientRect.top, r.top) &&
                near(c->clientRect.right - c->clientRect.left, r.right - r.left) &&
                near(c->clientRect.bottom - c->clientRect.top, r.bottom - r.top));
    ASSERT_EQ(c->layout->font == nullptr, original.font == nullptr);
    if (original.font) {
      EXPECT_TRUE(near(c->layout->font->height, original.font->height));
    }
  }
}

TEST_F(WindowOpenTest, PlacementAsksForTheConfiguredPosition) {
  AddReminder(Reminder{});
  ASSERT_TRUE(Open());
  int asked = 0;
  for (const std::string& line : testdb::Journal())
    if (line.rfind("外部接口_取配置\t", 0) == 0) {
      ++asked;
      EXPECT_EQ(line.substr(line.find('\t', line.find('\t') + 1)), "\t提醒窗口位置\t提醒窗口位置");
    }
  EXPECT_EQ(asked, 1);
}

class ThemeFiles {
 public:
  ThemeFiles() : directory_(HostsimFiles().runDirectory()) {}
  ~ThemeFiles() {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }
  ThemeFiles(const ThemeFiles&) = delete;
  ThemeFiles& operator=(const ThemeFiles&) = delete;

  // Writes bytes to a file of the run directory; answers its path as the host would give it.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = directory_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    paths_.push_back(path);
    return directory_ + "\\" + name;
  }

 private:
  std::string directory_;
  std::vector<std::string> paths_;
};

TEST_F(WindowOpenTest, ThemeColoursAndPicturesLandOnTheirControls) {
  AddReminder(Reminder{});
  const std::uint32_t background = 0x00F0E0D0, border = 0x00102030;
  hostsim_set("theme.background", std::to_string(background).c_str());
  hostsim_set("theme.border", std::to_string(border).c_str());
  ThemeFiles files;
  std::string pictures[6];
  for (int i = 0; i < 6; ++i) {
    pictures[i] = std::string("BM\0look", 7) + std::to_string(i);
    const std::string key = "theme.picture" + std::to_string(i);
    hostsim_set(key.c_str(), files.Write("look" + std::to_string(i) + ".bmp", pictures[i]).c_str());
  }
  ASSERT_TRUE(Open());

  EXPECT_EQ(Win().background, background);
  const struct {
    int id;
    ColourRole role;
    std::uint32_t colour;
    // clang-format off
  } colours[] = {
      {window::kCountLabel, ColourRole::Background, background}, {window::kTimeLabel, ColourRole::Background, background},
      {window::kSenderLabel, ColourRole::Background, background}, {window::kShape1, ColourRole::Fill, background},
      {window::kShape3, ColourRole::Fill, background},          {window::kAllCheck, ColourRole::Background, background},
      {window::kShape1, ColourRole::Border, border},            {window::kShape3, ColourRole::Border, border},
      {window::kHeaderLabel, ColourRole::Text, border},
      // Untouched: the content box stays white.
      {window::kContentEdit, ColourRole::Background, 0x00FFFFFF},
  };
  // clang-format on
  for (const auto& c : colours) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(headless::Control(window_, c.id)->colour(c.role), c.colour);
  }
  const Look looks[] = {Look::Normal, Look::Hot, Look::Disabled};
  for (int id : {window::kFirstButton, window::kPrevButton, window::kNextButton, window::kLastButton,
                 window::kAckButton, window::kCloseButton}) {
    const int first = id == window::kCloseButton ? 3 : 0;
    for (int look = 0; look < 3; ++look) {
      SCOPED_TRACE(std::to_string(id) + " look " + std::to_string(look));
      EXPECT_EQ(headless::Control(window_, id)->picture(looks[look]), pictures[first + look]);
    }
  }
}

TEST_F(WindowOpenTest, PictureThatCannotBeReadLeavesTheButtonWithout) {
  AddReminder(Reminder{});
  ThemeFiles files;
  hostsim_set("theme.picture0", files.Write("normal.bmp", "BMnormal").c_str());
  hostsim_set("theme.picture1", "C:\\no\\such\\file.bmp");
  ASSERT_TRUE(Open());
  const headless::ControlState* first = headless::Control(window_, window::kFirstButton);
  EXPECT_EQ(first->picture(Look::Normal), "BMnormal");
  EXPECT_TRUE(first->picture(Look::Hot).empty());
  EXPECT_TRUE(headless::Control(window_, window::kAckButton)->picture(Look::Hot).empty());
}

TEST_F(WindowOpenTest, DestroyReleasesTheRowsAndIsHarmlessTwice) {
  AddReminder(Reminder{});
  ASSERT_TRUE(Open());
  EXPECT_FALSE(state().records.ids.empty());
  ExportDestroy();
  EXPECT_FALSE(Win().exists);
  EXPECT_TRUE(state().records.ids.empty());
  EXPECT_FALSE(state().window);
  ExportDestroy();
  EXPECT_TRUE(headless::LiveWindows().empty());
}

}  // namespace
