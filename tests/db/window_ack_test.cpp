// How the reminder window ends on a real database: "知道了" for one reminder or all of them in one
// transaction, "关闭", the countdown, and the content click that hands the record to its module.
// The window is the headless one; the host's libraries are the stand-in host's, seen through a
// thin wrapper that lets a test watch or disturb the moment a sibling module or a message runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "db/session.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "contract/contract.h"
#include "hostsim_native.h"
#include "support/db_fixture.h"
#include "support/packet_limit.h"
#include "window/layout.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"

namespace {

using window::kAckButton;
using window::kAllCheck;
using window::kCloseButton;
using window::kNextButton;
using window::kTimer;

const char kVersion[] = "2.0.00.07.0116";
const char* const kScheduleEntry = contract::siblingEntry::SiblingSchedule;
#define SIBLING_ENTRY(type, file, name, symbol, fourth, third, reportsAfter) name,
const char* const kSiblingEntries[] = {REMIND_SIBLING_ROUTINES(SIBLING_ENTRY)};
#undef SIBLING_ENTRY

// ---- The wrapper around the stand-in host's libraries ----

struct Interceptions {
  bool siblingUnloadable = false;
  bool siblingWithoutEntry = false;
  bool noRunDirectory = false;  // the host's run directory cannot be had
  std::function<void()> insideSibling;  // a modal loop of the sibling
  std::function<void()> insideMessage;  // the modal loop of a message box
  std::function<void()> insideLog;  // a host routine that pumps messages, the audit log's
  std::function<void()> beforeCommit;  // the moment the host's commit routine runs
  std::function<void()> afterRollback;
  std::vector<std::string> openedPaths;
  int siblingCalls = 0;
  bool visibleAtCall = true;
  bool existedAtCall = false;
  void* realEntry = nullptr;
  void* realMessage = nullptr;
  void* realLog = nullptr;
  void* realCommit = nullptr;
  void* realRollback = nullptr;
  ModuleState* state = nullptr;  // the fixture's, whose window a sibling call sees
};

Interceptions& Hooks() {
  static Interceptions hooks;
  return hooks;
}

void SeeSiblingCall() {
  Interceptions& h = Hooks();
  ++h.siblingCalls;
  const headless::WindowState* w = headless::Window(h.state->window);
  h.existedAtCall = w && w->exists;
  h.visibleAtCall = w && w->visible;
  if (h.insideSibling) h.insideSibling();
}

// A routine of the contract's type that runs before, or after, the real one it stands in front of.
template <typename Entry>
struct Watched;
template <typename... Arguments>
struct Watched<void(RM_STDCALL*)(Arguments...)> {
  static void RM_STDCALL SiblingFirst(Arguments... arguments) {
    SeeSiblingCall();
    reinterpret_cast<void(RM_STDCALL*)(Arguments...)>(Hooks().realEntry)(arguments...);
  }
  static void RM_STDCALL MessageThen(Arguments... arguments) {
    reinterpret_cast<void(RM_STDCALL*)(Arguments...)>(Hooks().realMessage)(arguments...);
    if (Hooks().insideMessage) Hooks().insideMessage();
  }
  static void RM_STDCALL LogThen(Arguments... arguments) {
    reinterpret_cast<void(RM_STDCALL*)(Arguments...)>(Hooks().realLog)(arguments...);
    if (Hooks().insideLog) Hooks().insideLog();
  }
  static void RM_STDCALL CommitAfterHook(Arguments... arguments) {
    if (Hooks().beforeCommit) Hooks().beforeCommit();
    reinterpret_cast<void(RM_STDCALL*)(Arguments...)>(Hooks().realCommit)(arguments...);
  }
  static void RM_STDCALL RollbackThen(Arguments... arguments) {
    reinterpret_cast<void(RM_STDCALL*)(Arguments...)>(Hooks().realRollback)(arguments...);
    if (Hooks().afterRollback) Hooks().afterRollback();
  }
};

bool IsSiblingEntry(const std::string& name) {
  for (const char* entry : kSiblingEntries)
    if (name == entry) return true;
  return false;
}

LibraryHandle OpenPath(const std::string& path) {
  Hooks().openedPaths.push_back(path);
  return Hooks().siblingUnloadable ? LibraryHandle() : HostsimDynLib().openPath(path);
}

void* Find(LibraryHandle library, const char* name) {
  void* real = HostsimDynLib().find(library, name);
  if (!real || !name) return real;
  struct Wrapped {
    const char* name;
    void* Interceptions::*real;
    void* wrapper;
    // clang-format off
  } const wrapped[] = {
      {contract::hostName::messageBox, &Interceptions::realMessage,
       reinterpret_cast<void*>(&Watched<contract::hostType::messageBox>::MessageThen)},
      {contract::hostName::logReport, &Interceptions::realLog,
       reinterpret_cast<void*>(&Watched<contract::hostType::logReport>::LogThen)},
      {contract::hostName::commitTransaction, &Interceptions::realCommit,
       reinterpret_cast<void*>(&Watched<contract::hostType::commitTransaction>::CommitAfterHook)},
      {contract::hostName::rollbackTransaction, &Interceptions::realRollback,
       reinterpret_cast<void*>(&Watched<contract::hostType::rollbackTransaction>::RollbackThen)},
  };
  // clang-format on
  for (const Wrapped& w : wrapped) {
    if (std::string(name) != w.name) continue;
    Hooks().*w.real = real;
    return w.wrapper;
  }
  if (!IsSiblingEntry(name)) return real;
  if (Hooks().siblingWithoutEntry) return nullptr;
  Hooks().realEntry = real;
  return std::string(name) == kScheduleEntry
             ? reinterpret_cast<void*>(&Watched<contract::SiblingDateEntry>::SiblingFirst)
             : reinterpret_cast<void*>(&Watched<contract::SiblingIdEntry>::SiblingFirst);
}

// The test platform with the interceptions in the slots they need; every other slot is the stand-in host's.
const Platform& WrappedPlatform() {
  static const DynLib dynlib = [] {
    DynLib d = HostsimDynLib();
    d.openPath = OpenPath;
    d.find = Find;
    return d;
  }();
  static const Files files = [] {
    Files f = HostsimFiles();
    f.runDirectory = [] { return Hooks().noRunDirectory ? std::string() : HostsimFiles().runDirectory(); };
    return f;
  }();
  static const Platform platform = [] {
    Platform p = testdb::TestPlatform();
    p.files = &files;
    p.dynlib = &dynlib;
    return p;
  }();
  return platform;
}

// ---- Journal lines ----

std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

std::vector<std::string> LinesOf(const std::string& routine) {
  std::vector<std::string> found;
  for (const std::string& line : testdb::Journal())
    if (line.compare(0, routine.size() + 1, routine + "\t") == 0) found.push_back(line);
  return found;
}

int CountOf(const std::string& routine) { return static_cast<int>(LinesOf(routine).size()); }

std::string Id(int id) { return "'" + std::to_string(id) + "'"; }
std::string RowQuery(int id) { return "select `收件人`,`删除人员`,`id` from dxx_ts where `id`=" + Id(id); }
std::string LockedRowQuery(int id) { return RowQuery(id) + " for update nowait"; }
const char kMembersA[] =
    "LOCATE(',a,', CONCAT(',', `收件人`, ','))>0 and LOCATE(',a,', CONCAT(',', `删除人员`, ','))=0";
const std::string kUnreadOfA = std::string("select `id` from dxx_ts where ") + kMembersA + " order by `id`";
std::string LockedOfA(const std::string& ids) {
  return "select `id`,`收件人`,`删除人员` from dxx_ts where `id` in (" + ids + ") and " + kMembersA +
         " order by `id` for update nowait";
}
// The client's text for the failure the stand-in host injects, which a message carries.
const char kInjected[] = "Unknown column 'hostsim_injected_failure' in 'SELECT'";
const char kHeld[] = "另一用户正在处理此提醒，请稍后再试";
std::string Delete(int id) { return "delete from  dxx_ts  where `id`=" + Id(id) + " "; }
std::string Update(int id, const std::string& text) {
  return "update dxx_ts set `删除人员`='" + text + "' where `id`=" + Id(id);
}

// ---- The fixture ----

class WindowAckTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  void TearDown() override {
    fresh_.reset();  // its window and records, while the connection they came from is open
    for (const char* key : {"disconnect_at", "sibling.present.mod_mail.dll"}) hostsim_set(key, "");
  }

  // A clean database, window system and journal, for each test and each row of a table.
  void Fresh() {
    fresh_.reset();  // the last one's window and records, before Reset replaces their connection
    testdb::Reset();
    headless::Reset();
    hostsim_set("disconnect_at", "");
    hostsim_set("sibling.present.mod_mail.dll", "");
    Hooks() = Interceptions();
    fresh_.emplace(WrappedPlatform());
    state().connection = testdb::Connection();
    Hooks().state = &state();
  }

  ModuleState& state() { return fresh_->get(); }
  std::string Conn() { return std::to_string(state().connection.raw()); }
  std::string Report(const char* location) { return Line({"外部接口_错误报告", location, employee_, kVersion}); }

  int Insert(const std::string& recipients, const std::string& acknowledged, const std::string& type = "006",
             const std::string& menu = "M1", const std::string& target = "42") {
    testdb::Exec(
        "insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values "
        "('s'," +
        Lit(recipients) + "," + Lit(type) + ",'2007-01-16 09:00:00'," + Lit(target) + "," + Lit(menu) + "," +
        Lit(acknowledged) + ",'hello')");
    return std::stoi(testdb::Value("select LAST_INSERT_ID()"));
  }

  static std::string Lit(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    return quoted + "'";
  }

  // 删除人员 of the row, or nullopt once it is deleted.
  std::optional<std::string> Acknowledged(int id) {
    const auto rows = testdb::Rows("select `删除人员` from dxx_ts where `id`=" + std::to_string(id));
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
  }

  // Opens the window for the employee and forgets the start-up's journal lines.
  WindowHandle Open(const std::string& employee) {
    employee_ = employee;
    state().employeeNo = employee;
    const WindowHandle w = window::Load(state());
    hostsim_journal_clear();
    return w;
  }

  bool Alive(WindowHandle w) { return headless::Window(w) && headless::Window(w)->exists; }
  std::string Caption(WindowHandle w, int id) { return headless::Control(w, id)->text; }
  bool Hidden(WindowHandle w) {
    for (const std::string& entry : headless::Journal())
      if (entry == "hide " + std::to_string(w.raw())) return true;
    return false;
  }

  std::string employee_;
  std::optional<testdb::FreshState> fresh_;
};

// ---- "知道了" for the shown reminder ----

TEST_F(WindowAckTest, AcknowledgingFollowsTheLifeOfARow) {
  struct Case {
    const char* recipients;
    const char* before;
    const char* employee;
    std::optional<std::string> after;  // nullopt: deleted
    bool counted;  // went through the count of recipients against acknowledgements
    // clang-format off
  } cases[] = {
      {",a,", "", "a", std::nullopt, false},
      {",a,b,", "", "b", ",b,", false},
      {",a,b,", ",b,", "a", std::nullopt, true},
      {",a,b,c,", ",a,", "b", ",a,b,", true},
      {",a,b,c,", ",a,b,", "c", std::nullopt, true},
      {",a,b,", ",a,a,", "b", ",a,a,b,", true},  // a counts twice: three against two, no delete
      {",a,a,", "", "a", ",a,", false},  // three items, so a is not the only recipient
      {"a,b", "", "b", ",b,", false},  // without the enclosing commas b is not the only recipient either
      {"a,b", ",b,", "a", std::nullopt, true},
      // Lists written elsewhere without the closing comma get one before the employee.
      {",a,b,c,", "a", "b", "a,b,", true},
      {",a,b,c,", ",a", "b", ",a,b,", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recipients) + " with " + c.before + " acknowledged by " + c.employee);
    Fresh();
    const int id = Insert(c.recipients, c.before);
    const WindowHandle w = Open(c.employee);
    ASSERT_TRUE(w);
    ASSERT_TRUE(headless::Click(w, kAckButton));

    EXPECT_EQ(Acknowledged(id), c.after);
    const std::string statement = !c.after ? Delete(id) : Update(id, *c.after);
    EXPECT_EQ(LinesOf("外部接口_执行语句"), std::vector<std::string>{Line({"外部接口_执行语句", Conn(), statement})});
    EXPECT_EQ(CountOf("外部接口_错误报告\t001_012提醒_2003_017"), c.counted ? 1 : 0);
    EXPECT_EQ(CountOf("外部接口_保存事务"), 1);
    EXPECT_EQ(CountOf("外部接口_回滚事务"), 0);
    EXPECT_FALSE(Alive(w));
  }
}

TEST_F(WindowAckTest, AcknowledgingOneReportsLogsAndChangesInsideTheTransaction) {
  const int id = Insert(",a,b,", "");
  const int other = Insert(",b,", "");  // not shown first: the click acts on the shown row only
  const WindowHandle w = Open("b");
  ASSERT_TRUE(headless::Click(w, kAckButton));
  const std::vector<std::string> expected = {
      Report("001_012提醒_2003_005"),
      Line({"外部接口_开始事务", Conn(), "dxx_ts"}),
      Report("001_012提醒_2003_006"),
      Line({"外部接口_日志报告", Conn(), "b", "012", "00007",
            "dxx_ts|select `收件人`,`删除人员`,`id` from dxx_ts where `id`='" + std::to_string(id) + "'"}),
      Line({"外部接口_多项查询", Conn(), LockedRowQuery(id)}),
      Report("001_012提醒_2003_006"),
      Line({"外部接口_执行语句", Conn(), Update(id, ",b,")}),
      Line({"外部接口_保存事务", Conn(), "dxx_ts"}),
  };
  EXPECT_EQ(testdb::Journal(), expected);
  EXPECT_EQ(Acknowledged(other), "");
  EXPECT_FALSE(Alive(w));
}

TEST_F(WindowAckTest, AcknowledgingTwiceNeverCountsTheSameEmployeeTwice) {
  const int id = Insert(",a,b,", "");
  const WindowHandle w = Open("b");
  testdb::Exec("update dxx_ts set `删除人员`=',b,'");  // b acknowledged it elsewhere meanwhile
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_EQ(Acknowledged(id), ",b,");  // still there for a
  EXPECT_EQ(CountOf("外部接口_执行语句"), 0);
  EXPECT_EQ(CountOf("外部接口_保存事务"), 1);
  EXPECT_FALSE(Alive(w));

  ASSERT_TRUE(headless::Click(Open("a"), kAckButton));
  EXPECT_EQ(Acknowledged(id), std::nullopt);
}

TEST_F(WindowAckTest, AFailedAcknowledgementRollsBackAndKeepsTheWindow) {
  struct Case {
    const char* what;
    const char* recipients;
    std::function<void(int id)> disturb;
    const char* extra;  // the message's
    bool deletes;  // the disturbance itself removes the row
    // clang-format off
  } cases[] = {
      {"row deleted by another user", ",a,b,",
       [](int id) { testdb::Exec("delete from dxx_ts where `id`=" + std::to_string(id)); }, "", true},
      {"row query fails", ",a,b,", [](int id) { hostsim_set("fail_match", RowQuery(id).c_str()); }, kInjected, false},
      {"update fails", ",a,b,", [](int) { hostsim_set("fail_match", "update dxx_ts"); }, kInjected, false},
      {"delete fails", ",a,", [](int) { hostsim_set("fail_match", "delete from"); }, kInjected, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int id = Insert(c.recipients, "");
    const WindowHandle w = Open("a");
    c.disturb(id);
    ASSERT_TRUE(headless::Click(w, kAckButton));
    hostsim_set("fail_match", "");

    EXPECT_TRUE(Alive(w));
    EXPECT_EQ(LinesOf("外部接口_信息框"),
              std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", c.extra})});
    EXPECT_EQ(CountOf("外部接口_回滚事务"), 1);
    EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
    EXPECT_EQ(testdb::Journal().back(), Report("001_012提醒_2003_005"));
    EXPECT_EQ(Acknowledged(id), c.deletes ? std::nullopt : std::optional<std::string>(""));
  }
}

// ---- "全知道了" ----

TEST_F(WindowAckTest, AcknowledgingAllTakesEveryUnreadRowInOneTransaction) {
  const int shared = Insert(",a,b,", "");
  const int alone = Insert(",a,", "");
  const int read = Insert(",a,b,", ",a,");  // read already: not touched
  const int others = Insert(",b,", "");
  const int last = Insert(",a,b,", ",b,");  // a is the last to acknowledge: counted, deleted
  const WindowHandle w = Open("a");
  const int later = Insert(",a,c,", "");  // posted while the window is open
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  ASSERT_TRUE(headless::Click(w, kAckButton));

  EXPECT_EQ(Acknowledged(shared), ",a,");
  EXPECT_EQ(Acknowledged(alone), std::nullopt);
  EXPECT_EQ(Acknowledged(read), ",a,");
  EXPECT_EQ(Acknowledged(others), "");
  EXPECT_EQ(Acknowledged(later), ",a,");
  EXPECT_EQ(Acknowledged(last), std::nullopt);
  EXPECT_FALSE(Alive(w));

  // The ids read outside the transaction; inside it one locking query by those ids, the deletes
  // and the new lists in one statement each, every row logged before the first change; committed
  // once after the last. The row read already is not among the ids.
  std::vector<std::string> outline;
  for (const std::string& line : testdb::Journal()) {
    if (line.rfind("外部接口_错误报告", 0) != 0) outline.push_back(line);
  }
  auto logged = [this](int id) {
    return Line({"外部接口_日志报告", Conn(), "a", "012", "00007", "dxx_ts|" + RowQuery(id)});
  };
  const std::string ids =
      std::to_string(shared) + "," + std::to_string(alone) + "," + std::to_string(last) + "," + std::to_string(later);
  const std::vector<std::string> expected = {
      Line({"外部接口_多项查询", Conn(), kUnreadOfA}),
      Line({"外部接口_开始事务", Conn(), "dxx_ts"}),
      Line({"外部接口_多项查询", Conn(), LockedOfA(ids)}),
      logged(shared),
      logged(alone),
      logged(last),
      logged(later),
      Line({"外部接口_执行语句", Conn(),
            "delete from dxx_ts where `id` in (" + std::to_string(alone) + "," + std::to_string(last) + ")"}),
      Line({"外部接口_执行语句", Conn(),
            "update dxx_ts set `删除人员`=case `id` when " + std::to_string(shared) + " then ',a,' when " +
                std::to_string(later) + " then ',a,' end where `id` in (" + std::to_string(shared) + "," +
                std::to_string(later) + ")"}),
      Line({"外部接口_保存事务", Conn(), "dxx_ts"}),
  };
  EXPECT_EQ(outline, expected);

  // Each row's trail, as one acknowledgement gives it: reported, logged, reported again, and
  // reported by the count when it was counted.
  const std::vector<std::string> journal = testdb::Journal();
  const auto locked = std::find(journal.begin(), journal.end(), expected[2]);
  ASSERT_NE(locked, journal.end());
  std::vector<std::string> trail;
  for (const int id : {shared, alone, last, later}) {
    for (const std::string& line : {Report("001_012提醒_2003_006"), logged(id), Report("001_012提醒_2003_006")})
      trail.push_back(line);
    if (id == last) trail.push_back(Report("001_012提醒_2003_017"));
  }
  ASSERT_GE(journal.end() - locked, static_cast<std::ptrdiff_t>(trail.size() + 1));
  EXPECT_EQ(std::vector<std::string>(locked + 1, locked + 1 + static_cast<std::ptrdiff_t>(trail.size())), trail);
}

TEST_F(WindowAckTest, AFailureInAcknowledgingAllCommitsNothingAndTheShownRowStaysCurrent) {
  // Rows 1 (,a,b,), 2 (,a,) and 3 (,a,c, posted later): statement 1 the ids' read outside the
  // transaction, 2 the locking query, 3 the delete of row 2, 4 the new lists of rows 1 and 3.
  struct Case {
    const char* key;
    std::string value;
    int transactions;  // none when the ids cannot be read
    // clang-format off
  } cases[] = {
      {"fail_match", "update dxx_ts", 1},
      {"fail_match", "delete from", 1},
      {"fail_at", "3", 1},
      {"fail_at", "2", 1},
      {"fail_at", "1", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    Fresh();
    std::vector<int> id = {Insert(",a,b,", ""), Insert(",a,", "")};
    const WindowHandle w = Open("a");
    id.push_back(Insert(",a,c,", ""));
    const auto s = [&id](int i) { return std::to_string(id[i]); };
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
    hostsim_set(c.key, c.value.c_str());
    ASSERT_TRUE(headless::Click(w, kAckButton));
    hostsim_set(c.key, "");

    EXPECT_TRUE(Alive(w));
    EXPECT_EQ(LinesOf("外部接口_信息框"),
              std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", kInjected})});
    EXPECT_EQ(CountOf("外部接口_开始事务"), c.transactions);
    EXPECT_EQ(CountOf("外部接口_回滚事务"), c.transactions);
    EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
    EXPECT_EQ(testdb::Rows("select `id`,`删除人员` from dxx_ts order by `id`"),
              (std::vector<std::vector<std::string>>{{s(0), ""}, {s(1), ""}, {s(2), ""}}));
    EXPECT_EQ(state().currentId, id[0]);

    // The next "知道了" acts on the row on screen, not on the one the loop stopped at.
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, false));
    ASSERT_TRUE(headless::Click(w, kAckButton));
    EXPECT_EQ(testdb::Rows("select `id`,`删除人员` from dxx_ts order by `id`"),
              (std::vector<std::vector<std::string>>{{s(0), ",a,"}, {s(1), ""}, {s(2), ""}}));
    EXPECT_FALSE(Alive(w));
  }
}

// Committing nothing and closing would tell the user everything was acknowledged.
TEST_F(WindowAckTest, AcknowledgingAllWhenItsQueryFailsSaysSoAndKeepsTheWindow) {
  const int id = Insert(",a,", "");
  const WindowHandle w = Open("a");
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  hostsim_set("fail_match", "order by `id`");
  ASSERT_TRUE(headless::Click(w, kAckButton));
  hostsim_set("fail_match", "");
  EXPECT_EQ(Acknowledged(id), "");
  EXPECT_EQ(LinesOf("外部接口_信息框"),
            std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", kInjected})});
  EXPECT_EQ(CountOf("外部接口_开始事务"), 0);  // read before the transaction
  EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
  EXPECT_EQ(testdb::Journal().back(), Report("001_012提醒_2003_005"));
  EXPECT_TRUE(Alive(w));
}

TEST_F(WindowAckTest, TheDatabaseGoingAwayInAcknowledgingAllLeavesNothingHalfDone) {
  const std::string ids[] = {std::to_string(Insert(",a,b,", "")), std::to_string(Insert(",a,", "")),
                             std::to_string(Insert(",a,c,", ""))};
  const WindowHandle w = Open("a");
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  // The server drops the connection after the delete of row 2, before the new lists (the ids'
  // read and the locking query came first).
  hostsim_set("disconnect_at", "4");
  ASSERT_TRUE(headless::Click(w, kAckButton));

  EXPECT_TRUE(Alive(w));
  // The client's own words for the loss (2013 or 2006), not an empty text.
  const std::vector<std::string> messages = LinesOf("外部接口_信息框");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0], Line({"外部接口_信息框", Conn(), "001_012_00037", ""}));
  EXPECT_EQ(messages[0].rfind(Line({"外部接口_信息框", Conn(), "001_012_00037", ""}), 0), 0u);
  EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
  EXPECT_EQ(testdb::Rows("select `id`,`删除人员` from dxx_ts order by `id`"),
            (std::vector<std::vector<std::string>>{{ids[0], ""}, {ids[1], ""}, {ids[2], ""}}));

  // Trying again on the dead connection only fails again.
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, false));
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_TRUE(Alive(w));
  EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
}

TEST_F(WindowAckTest, AWindowDestroyedWhileAMessageIsShownIsLeftAlone) {
  const int id = Insert(",a,b,", "");
  const WindowHandle w = Open("a");
  testdb::Exec("delete from dxx_ts");
  // The message's modal loop lets the countdown run out.
  Hooks().insideMessage = [w] {
    while (headless::Tick(w, kTimer)) {
    }
  };
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(headless::Window(w)->destroyedEvents, 1);
  EXPECT_EQ(CountOf("外部接口_回滚事务"), 1);
  EXPECT_EQ(testdb::Journal().back(), Report("001_012提醒_2003_005"));
  EXPECT_EQ(Acknowledged(id), std::nullopt);
}

TEST_F(WindowAckTest, AClickWhileTheFailureMessageIsShownCommitsNothing) {
  const int first = Insert(",a,b,", "");
  const int second = Insert(",a,", "");
  const WindowHandle w = Open("a");
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  hostsim_set("fail_match", "delete from");
  bool clicked = false;
  Hooks().insideMessage = [w, &clicked] {
    if (clicked) return;
    clicked = true;
    EXPECT_TRUE(headless::Click(w, kAckButton));
  };
  ASSERT_TRUE(headless::Click(w, kAckButton));
  hostsim_set("fail_match", "");
  EXPECT_TRUE(clicked);
  EXPECT_EQ(CountOf("外部接口_开始事务"), 1);
  EXPECT_EQ(testdb::Rows("select `id`,`删除人员` from dxx_ts order by `id`"),
            (std::vector<std::vector<std::string>>{{std::to_string(first), ""}, {std::to_string(second), ""}}));
  EXPECT_TRUE(Alive(w));
}

TEST_F(WindowAckTest, PagingWhileTheFailureMessageIsShownMakesTheNewRowCurrent) {
  const int first = Insert(",a,b,", "");
  const int second = Insert(",a,", "");
  const WindowHandle w = Open("a");
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  hostsim_set("fail_match", "delete from");
  Hooks().insideMessage = [w] { EXPECT_TRUE(headless::Click(w, kNextButton)); };
  ASSERT_TRUE(headless::Click(w, kAckButton));
  Hooks().insideMessage = nullptr;
  hostsim_set("fail_match", "");
  EXPECT_EQ(state().currentId, second);

  // The next "知道了" acts on the row the user paged to.
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, false));
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_EQ(testdb::Rows("select `id`,`删除人员` from dxx_ts order by `id`"),
            (std::vector<std::vector<std::string>>{{std::to_string(first), ""}}));
  EXPECT_FALSE(Alive(w));
}

// That click's acknowledgement would run inside the open transaction and be rolled back with it,
// while its module was opened all the same.
TEST_F(WindowAckTest, AContentClickWhileAnAcknowledgementMessageIsShownIsIgnored) {
  const int id = Insert(",a,b,", "");
  const WindowHandle w = Open("a");
  hostsim_set("fail_match", "update dxx_ts");
  Hooks().insideMessage = [w] { EXPECT_TRUE(headless::PressContent(w, 0, 0)); };
  ASSERT_TRUE(headless::Click(w, kAckButton));
  Hooks().insideMessage = nullptr;
  hostsim_set("fail_match", "");
  EXPECT_EQ(Hooks().siblingCalls, 0);
  EXPECT_EQ(CountOf("外部接口_错误报告\t001_012提醒_2003_008"), 0);
  EXPECT_EQ(CountOf("外部接口_信息框"), 1);
  EXPECT_TRUE(Alive(w));

  // Once the message is gone, the click works.
  ASSERT_TRUE(headless::PressContent(w, 0, 0));
  EXPECT_EQ(Hooks().siblingCalls, 1);
  EXPECT_EQ(Acknowledged(id), ",a,");
  EXPECT_FALSE(Alive(w));
}

// ---- Exceptions stop at the edge ----

// The stand-in host's message box throws, as an allocation deep inside the module could: the
// export or the window event gives its failure answer, the host's trail says where and for whom,
// and nothing is left open or held.
TEST_F(WindowAckTest, AnExceptionStopsAtTheEdgeAndReachesTheHostsTrail) {
  const int id = Insert(",a,b,", "");
  const WindowHandle w = Open("a");
  Hooks().insideMessage = [] { throw std::bad_alloc(); };
  hostsim_set("fail_match", "update dxx_ts");
  ASSERT_TRUE(headless::Click(w, kAckButton));
  hostsim_set("fail_match", "");
  EXPECT_EQ(CountOf("外部接口_回滚事务"), 1);  // the transaction is not left open
  EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
  EXPECT_TRUE(Alive(w));

  EXPECT_EQ(ExportRemind(0, "r"), 0);  // its connection-0 message throws
  EXPECT_EQ(ExportNotify(testdb::HostConnection(), "s", "", "", "x", "006", "M1", 1), 1);  // nobody named
  // The log keeps only the acknowledgement's entry; each catch is a location of its own in the
  // trail, with the employee of the call: the window's, the caller's, the sender.
  EXPECT_EQ(
      LinesOf("外部接口_日志报告"),
      (std::vector<std::string>{Line({"外部接口_日志报告", Conn(), "a", "012", "00007", "dxx_ts|" + RowQuery(id)})}));
  EXPECT_EQ(LinesOf("外部接口_错误报告\t001_012提醒_2009_001"),
            (std::vector<std::string>{Line({"外部接口_错误报告", "001_012提醒_2009_001", "a", "2.0.00.07.0116"}),
                                      Line({"外部接口_错误报告", "001_012提醒_2009_001", "r", "2.0.00.07.0116"}),
                                      Line({"外部接口_错误报告", "001_012提醒_2009_001", "s", "2.0.00.07.0116"})}));

  // Nothing stays held: the next click and the next call work.
  Hooks().insideMessage = nullptr;
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_FALSE(Alive(w));
  Insert(",a,", "");
  EXPECT_NE(ExportRemind(testdb::HostConnection(), "a"), 0);
}

// ---- "关闭" and the countdown ----

// Esc acts as 关闭.
TEST_F(WindowAckTest, ClosingChangesNothingAndTheRemindersComeBack) {
  const int id = Insert(",a,b,", "");
  Insert(",a,", "");
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "关闭");
    const WindowHandle w = Open("a");
    const int statements = hostsim_statement_count();
    ASSERT_TRUE(escape ? headless::PressEscape(w) : headless::Click(w, kCloseButton));
    EXPECT_FALSE(Alive(w));
    EXPECT_EQ(hostsim_statement_count(), statements);
    EXPECT_EQ(testdb::Journal(), std::vector<std::string>{Report("001_012提醒_2003_009")});
    EXPECT_EQ(Acknowledged(id), "");
  }
  ASSERT_TRUE(Open("a"));
  EXPECT_EQ(state().totalRows, 2);
  EXPECT_EQ(state().currentId, id);
}

TEST_F(WindowAckTest, TheCountdownClosesTheWindowOnTheFourteenthTick) {
  const int id = Insert(",a,", "");
  const WindowHandle w = Open("a");
  const int statements = hostsim_statement_count();
  EXPECT_EQ(Caption(w, kCloseButton), "关闭(15)");
  for (int tick = 1; tick <= 14; ++tick) {
    ASSERT_TRUE(Alive(w)) << "before tick " << tick;
    ASSERT_TRUE(headless::Tick(w, kTimer));
    EXPECT_EQ(Caption(w, kCloseButton), "关闭(" + std::to_string(15 - tick) + ")");
  }
  EXPECT_FALSE(Alive(w));
  EXPECT_FALSE(headless::Tick(w, kTimer));
  EXPECT_EQ(CountOf("外部接口_错误报告\t001_012提醒_2003_014"), 14);
  EXPECT_EQ(hostsim_statement_count(), statements);
  EXPECT_EQ(Acknowledged(id), "");
}

// Scrolling the content is reading too; it asks nothing of the host or the database.
TEST_F(WindowAckTest, PagingOrScrollingStopsTheCountdownWhereItStood) {
  Insert(",a,", "");
  Insert(",a,", "");
  for (const bool scroll : {false, true}) {
    SCOPED_TRACE(scroll ? "scroll" : "page");
    const WindowHandle w = Open("a");
    for (int tick = 0; tick < 5; ++tick) ASSERT_TRUE(headless::Tick(w, kTimer));
    hostsim_journal_clear();
    ASSERT_TRUE(scroll ? headless::ScrollContent(w) : headless::Click(w, kNextButton));
    if (scroll) {
      EXPECT_TRUE(testdb::Journal().empty());
    }
    EXPECT_EQ(Caption(w, kCloseButton), "关闭(10)");
    EXPECT_FALSE(headless::Tick(w, kTimer));
    EXPECT_TRUE(Alive(w));
    EXPECT_EQ(Caption(w, kCloseButton), "关闭(10)");
    window::Destroy(state());
  }
}

// ---- The content click ----

TEST_F(WindowAckTest, TheContentClickHandsTheRecordToItsModule) {
  struct Case {
    const char* type;
    const char* file;
    const char* entry;
    const char* third;
    const char* fourth;
    int reportsAfter;
    // clang-format off
  } cases[] = {
      {"006", "mod_mail.dll", "外部接口_最新_邮件", "M1", "42", 0},
      {"007", "mod_task.dll", "外部接口_显示并选中", "1076", "42", 1},
      {"008", "mod_schedule.dll", "外部接口_最新日程提醒", "M1", "2007-01-16", 1},
      {"009", "mod_notice.dll", "外部接口_最新公告", "M1", "42", 1},
      {"010", "mod_news.dll", "外部接口_最新新闻", "M1", "42", 1},
      {"012", "mod_message.dll", "外部接口_最新短消息", "M1", "42", 1},
      {"021", "mod_fundplan.dll", "外部接口_资金计划最新", "M1", "42", 0},
      {"082", "mod_fundentry.dll", "外部接口_资金入帐最新", "M1", "42", 0},
  };
  // clang-format on
  static_assert(sizeof cases / sizeof cases[0] == contract::kSiblingCount, "a case for every sibling type");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Fresh();
    testdb::Exec("insert into zg_rc (`id`,`日志日期`) values (42,'2007-01-16')");
    const int id = Insert(",a,b,", "", c.type);
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::PressContent(w, 5, 5));

    std::vector<std::string> expected = {
        Report("001_012提醒_2003_008"),
        Line({"外部接口_多项查询", Conn(), "select `类型`,`菜单编号` ,`id`,`目标id` from dxx_ts where `id`=" + Id(id)}),
        Report("001_012提醒_2003_008"),
        Line({"外部接口_开始事务", Conn(), "dxx_ts"}),
        Report("001_012提醒_2003_006"),
        Line({"外部接口_日志报告", Conn(), "a", "012", "00007", "dxx_ts|" + RowQuery(id)}),
        Line({"外部接口_多项查询", Conn(), LockedRowQuery(id)}),
        Report("001_012提醒_2003_006"),
        Line({"外部接口_执行语句", Conn(), Update(id, ",a,")}),
        Line({"外部接口_保存事务", Conn(), "dxx_ts"}),
        Report("001_012提醒_2003_003"),
    };
    if (std::string(c.type) == "008") {
      expected.push_back(
          Line({"外部接口_单项查询", Conn(), "select `日志日期` from zg_rc where `id`='42'", "日志日期"}));
      expected.push_back(Report("001_012提醒_2003_003"));
    }
    expected.push_back(Line({c.entry, Conn(), "a", c.third, c.fourth}));
    for (int i = 0; i < c.reportsAfter; ++i) expected.push_back(Report("001_012提醒_2003_003"));
    expected.push_back(Report("001_012提醒_2003_008"));
    EXPECT_EQ(testdb::Journal(), expected);

    EXPECT_EQ(Hooks().openedPaths, std::vector<std::string>{HostsimFiles().runDirectory() + "\\" + c.file});
    EXPECT_TRUE(Hooks().existedAtCall);
    EXPECT_FALSE(Hooks().visibleAtCall);
    EXPECT_FALSE(Alive(w));
    EXPECT_EQ(Acknowledged(id), ",a,");
  }
}

TEST_F(WindowAckTest, TheTargetIdBecomesA32BitIntegerTowardZero) {
  struct Case {
    const char* text;
    const char* passed;
    // clang-format off
  } cases[] = {
      {"42", "42"},           {"12.9", "12"},          {"-3.7", "-3"},
      {"", "0"},              {" 7", "7"},             {"15abc", "15"},
      {"abc", "0"},           {"2147483647", "2147483647"}, {"2147483648", "2147483647"},
      {"1e12", "2147483647"}, {"-1e12", "-2147483648"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("target id '") + c.text + "'");
    Fresh();
    Insert(",a,", "", "006", "M1", c.text);
    ASSERT_TRUE(headless::PressContent(Open("a"), 0, 0));
    EXPECT_EQ(LinesOf("外部接口_最新_邮件"),
              std::vector<std::string>{Line({"外部接口_最新_邮件", Conn(), "a", "M1", c.passed})});
  }
}

TEST_F(WindowAckTest, TheScheduleDateIsPassedAsTheLookupAnswered) {
  struct Case {
    const char* target;
    const char* passed;
    // clang-format off
  } cases[] = {
      {"7", "2007-01-16 08:30"},
      {"8", ""},  // no such entry: the empty answer goes on
      {"8' or `id`>'0", ""},  // one literal, which the server reads as the number 8
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Fresh();
    testdb::Exec("insert into zg_rc (`id`,`日志日期`) values (7,'2007-01-16 08:30'),(9,'2008-01-01')");
    Insert(",a,", "", "008", "M8", c.target);
    ASSERT_TRUE(headless::PressContent(Open("a"), 0, 0));
    EXPECT_EQ(LinesOf(kScheduleEntry), std::vector<std::string>{Line({kScheduleEntry, Conn(), "a", "M8", c.passed})});
  }
}

TEST_F(WindowAckTest, WithoutAUsableLibraryTheClickOnlyAcknowledgesAndCloses) {
  struct Case {
    const char* what;
    const char* type;
    std::function<void()> arrange;
    bool looked;  // the library's path was opened
    // clang-format off
  } cases[] = {
      {"type with no library", "003", [] {}, false},
      {"type in no table", "035", [] {}, false},
      {"library file missing", "006", [] { hostsim_set("sibling.present.mod_mail.dll", "0"); }, false},
      {"run directory unknown", "006", [] { Hooks().noRunDirectory = true; }, false},
      {"library will not load", "006", [] { Hooks().siblingUnloadable = true; }, true},
      {"library lacks its entry point", "006", [] { Hooks().siblingWithoutEntry = true; }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.arrange();
    const int id = Insert(",a,b,", "", c.type);
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::PressContent(w, 0, 0));
    EXPECT_EQ(Acknowledged(id), ",a,");
    EXPECT_FALSE(Alive(w));
    EXPECT_FALSE(Hidden(w));
    EXPECT_EQ(Hooks().siblingCalls, 0);
    EXPECT_EQ(Hooks().openedPaths.size(), c.looked ? 1u : 0u);
    EXPECT_EQ(CountOf("外部接口_信息框"), 0);
    EXPECT_EQ(testdb::Journal().back(), Report("001_012提醒_2003_008"));
  }
}

TEST_F(WindowAckTest, AContentClickThatCannotUseTheRowChangesNothing) {
  struct Case {
    const char* what;
    const char* type;
    const char* menu;
    std::function<void(int id)> disturb;
    const char* extra;  // the message's
    bool deletes;  // the disturbance itself removes the row
    // clang-format off
  } cases[] = {
      {"empty menu number", "006", "", [](int) {}, "", false},
      {"empty type", "", "M1", [](int) {}, "", false},
      {"row deleted by another user", "006", "M1",
       [](int id) { testdb::Exec("delete from dxx_ts where `id`=" + std::to_string(id)); }, "", true},
      {"re-read query fails", "006", "M1", [](int) { hostsim_set("fail_match", "select `类型`"); }, kInjected, false},
      {"acknowledgement fails", "006", "M1", [](int) { hostsim_set("fail_match", "update dxx_ts"); }, kInjected,
       false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int id = Insert(",a,b,", "", c.type, c.menu);
    const WindowHandle w = Open("a");
    c.disturb(id);
    ASSERT_TRUE(headless::PressContent(w, 0, 0));
    hostsim_set("fail_match", "");
    EXPECT_TRUE(Alive(w));
    EXPECT_FALSE(Hidden(w));
    EXPECT_EQ(Hooks().siblingCalls, 0);
    EXPECT_EQ(LinesOf("外部接口_信息框"),
              std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", c.extra})});
    // Only the acknowledgement runs in a transaction, rolled back when it fails.
    const int acknowledging = std::string(c.what) == "acknowledgement fails" ? 1 : 0;
    EXPECT_EQ(CountOf("外部接口_开始事务"), acknowledging);
    EXPECT_EQ(CountOf("外部接口_回滚事务"), acknowledging);
    EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
    EXPECT_EQ(Acknowledged(id), c.deletes ? std::nullopt : std::optional<std::string>(""));
  }
}

TEST_F(WindowAckTest, ASiblingLoopThatLetsTheCountdownRunOutStillGetsItsReports) {
  Insert(",a,", "", "009");
  const WindowHandle w = Open("a");
  Hooks().insideSibling = [w] {
    while (headless::Tick(w, kTimer)) {
    }
  };
  ASSERT_TRUE(headless::PressContent(w, 0, 0));
  EXPECT_EQ(Hooks().siblingCalls, 1);
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(headless::Window(w)->destroyedEvents, 1);
  const std::vector<std::string> journal = testdb::Journal();
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], Report("001_012提醒_2003_003"));
  EXPECT_EQ(journal.back(), Report("001_012提醒_2003_008"));
}

TEST_F(WindowAckTest, AWindowTheHostOpensDuringTheSiblingCallSurvivesIt) {
  Insert(",a,", "", "006");
  Insert(",a,", "", "006");
  const WindowHandle w = Open("a");
  WindowHandle replacement;
  Hooks().insideSibling = [&replacement, this] { replacement = window::Load(state()); };
  ASSERT_TRUE(headless::PressContent(w, 0, 0));
  EXPECT_FALSE(Alive(w));
  ASSERT_TRUE(replacement);
  EXPECT_TRUE(Alive(replacement));
  EXPECT_EQ(state().window, replacement);
}

// ---- Rows held, messages after the rollback, the commit's outcome ----

// The checker connection holds the row, as another employee's unfinished acknowledgement would.
void HoldRow(int id) {
  testdb::Exec("START TRANSACTION");
  testdb::Exec("select `id` from dxx_ts where `id`=" + std::to_string(id) + " for update");
}
void ReleaseRow() { testdb::Exec("COMMIT"); }

// A host routine that pumps messages while the user pages: the acknowledgement still writes the
// row it read, and the sibling gets that row's record.
TEST_F(WindowAckTest, PagingWhileAHostRoutineRunsLeavesTheAcknowledgementOnItsRow) {
  for (const bool content : {false, true}) {
    SCOPED_TRACE(content ? "content click" : "知道了");
    Fresh();
    const int first = Insert(",a,b,", "", "006", "M1", "41");
    const int second = Insert(",a,b,", "", "006", "M2", "42");
    const WindowHandle w = Open("a");
    bool paged = false;
    Hooks().insideLog = [w, &paged] {
      if (!paged) paged = headless::Click(w, kNextButton);
    };
    ASSERT_TRUE(content ? headless::PressContent(w, 0, 0) : headless::Click(w, kAckButton));
    EXPECT_TRUE(paged);
    EXPECT_EQ(Acknowledged(first), ",a,");
    EXPECT_EQ(Acknowledged(second), "");
    if (content) {
      EXPECT_EQ(LinesOf("外部接口_最新_邮件"),
                std::vector<std::string>{Line({"外部接口_最新_邮件", Conn(), "a", "M1", "41"})});
    }
  }
}

// No message is up while a row is held: the rollback comes first, so another employee's
// acknowledgement of the same row goes through at once (a held lock would time out in 1 s).
TEST_F(WindowAckTest, AnotherEmployeeAcknowledgesWhileTheFailureMessageIsUp) {
  struct Case {
    const char* what;
    bool all;
    const char* failing;
    // clang-format off
  } cases[] = {
      {"全知道了, its update fails", true, "update dxx_ts"},
      {"全知道了, its delete fails", true, "delete from"},
      {"知道了, its update fails", false, "update dxx_ts"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int shared = Insert(",a,b,", "");
    Insert(",a,", "");
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, c.all));
    hostsim_set("fail_match", c.failing);
    bool acknowledged = false;
    Hooks().insideMessage = [&] {
      testdb::Exec("SET SESSION innodb_lock_wait_timeout=1");
      testdb::Exec("START TRANSACTION");
      testdb::Exec("select `删除人员` from dxx_ts where `id`=" + std::to_string(shared) + " for update");
      testdb::Exec("update dxx_ts set `删除人员`=',b,' where `id`=" + std::to_string(shared));
      testdb::Exec("COMMIT");
      acknowledged = true;
    };
    ASSERT_TRUE(headless::Click(w, kAckButton));
    hostsim_set("fail_match", "");
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(Acknowledged(shared), ",b,");
    EXPECT_TRUE(Alive(w));
    // The order the trail shows: rolled back, then the message.
    const std::vector<std::string> journal = testdb::Journal();
    std::vector<std::string> ends;
    for (const std::string& line : journal) {
      if (line.rfind("外部接口_回滚事务", 0) == 0 || line.rfind("外部接口_信息框", 0) == 0) ends.push_back(line);
    }
    EXPECT_EQ(ends, (std::vector<std::string>{Line({"外部接口_回滚事务", Conn(), "dxx_ts"}),
                                              Line({"外部接口_信息框", Conn(), "001_012_00037", kInjected})}));
    testdb::Exec("SET SESSION innodb_lock_wait_timeout=DEFAULT");
  }
}

// A deadlock is run again whole, after a short pause, for as long as the click's budget lasts:
// time, not a count of tries. Then the user is told another user holds the reminder.
TEST_F(WindowAckTest, ADeadlockOnEveryTryIsRetriedUntilTheBudgetIsSpent) {
  const int id = Insert(",a,b,", "");
  const WindowHandle w = Open("a");
  testdb::Exec(
      "create trigger always_deadlock before update on dxx_ts for each row "
      "signal sqlstate '40001' set mysql_errno = 1213, message_text = 'Deadlock found'");
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_GT(CountOf("外部接口_开始事务"), 10);  // more than the old count of tries
  EXPECT_EQ(CountOf("外部接口_回滚事务"), CountOf("外部接口_开始事务"));
  EXPECT_EQ(LinesOf("外部接口_信息框"),
            std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", kHeld})});
  EXPECT_EQ(Acknowledged(id), "");
  EXPECT_TRUE(Alive(w));
}

// Every try logs its rows before its change, so a host that writes its log inside the transaction
// keeps exactly the committed try's entries; the stand-in host logs outside it, and so keeps the
// rolled-back try's entries too.
TEST_F(WindowAckTest, ATryRunAgainLogsItsRowsAgain) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "全知道了" : "知道了");
    Fresh();
    const int first = Insert(",a,b,", "");
    const int second = Insert(",a,c,", "");
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, all));
    testdb::Exec(
        "create trigger deadlock_once before update on dxx_ts for each row "
        "signal sqlstate '40001' set mysql_errno = 1213, message_text = 'Deadlock found'");
    Hooks().afterRollback = [] { testdb::Exec("drop trigger if exists deadlock_once"); };
    ASSERT_TRUE(headless::Click(w, kAckButton));
    EXPECT_EQ(CountOf("外部接口_开始事务"), 2);
    EXPECT_EQ(CountOf("外部接口_信息框"), 0);
    std::vector<std::string> logged;
    for (const int id : all ? std::vector<int>{first, second} : std::vector<int>{first})
      logged.push_back(Line({"外部接口_日志报告", Conn(), "a", "012", "00007", "dxx_ts|" + RowQuery(id)}));
    std::vector<std::string> twice = logged;
    twice.insert(twice.end(), logged.begin(), logged.end());
    EXPECT_EQ(LinesOf("外部接口_日志报告"), twice);
    EXPECT_EQ(Acknowledged(first), ",a,");
    EXPECT_FALSE(Alive(w));
  }
}

// Another connection holds the row, at the server's default lock timeout of 50 s: each click
// gives up within its budget, says another user holds the reminder, and changes nothing. Paging
// meanwhile is not held up: its reads lock nothing.
TEST_F(WindowAckTest, ARowHeldElsewhereIsToldWithinTheBudget) {
  struct Case {
    const char* what;
    int path;  // 0 知道了, 1 全知道了, 2 the content click
    bool released;  // the other connection lets go after the first try
    // clang-format off
  } cases[] = {
      {"知道了", 0, false}, {"全知道了", 1, false}, {"content click", 2, false},
      {"知道了, released after the first try", 0, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    ASSERT_EQ(testdb::Value("select @@innodb_lock_wait_timeout"), "50");
    // Where a plain read inside a transaction would take shared locks.
    testdb::HostExec("SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    const int id = Insert(",a,b,", "");
    Insert(",a,", "");
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, c.path == 1));
    HoldRow(id);
    ASSERT_TRUE(headless::Click(w, kNextButton));
    ASSERT_TRUE(headless::Click(w, window::kFirstButton));
    const bool released = c.released;
    Hooks().afterRollback = [released] {
      if (released) ReleaseRow();
    };
    ASSERT_TRUE(c.path == 2 ? headless::PressContent(w, 0, 0) : headless::Click(w, kAckButton));
    if (!c.released) ReleaseRow();
    if (c.released) {
      EXPECT_EQ(CountOf("外部接口_开始事务"), 2);
      EXPECT_EQ(CountOf("外部接口_信息框"), 0);
      EXPECT_EQ(Acknowledged(id), ",a,");
      EXPECT_FALSE(Alive(w));
      continue;
    }
    EXPECT_EQ(LinesOf("外部接口_信息框"),
              std::vector<std::string>{Line({"外部接口_信息框", Conn(), "001_012_00037", kHeld})});
    EXPECT_EQ(CountOf("外部接口_回滚事务"), CountOf("外部接口_开始事务"));
    EXPECT_EQ(CountOf("外部接口_保存事务"), 0);
    EXPECT_EQ(Hooks().siblingCalls, 0);
    EXPECT_EQ(Acknowledged(id), "");
    EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where `删除人员`=''"), "2");
    EXPECT_TRUE(Alive(w));
    EXPECT_EQ(state().currentRow, 1);
  }
}

// The host's commit routine answers nothing; a commit the server refused, or a connection lost at
// the commit, must not pass for an acknowledgement: message, the window stays, nothing changed.
TEST_F(WindowAckTest, ACommitThatFailsIsNoAcknowledgement) {
  struct Case {
    const char* what;
    bool lost;  // the connection is killed from another session as the commit starts
    int path;  // 0 知道了, 1 全知道了, 2 the content click
    // clang-format off
  } cases[] = {
      {"refused, 知道了", false, 0}, {"refused, 全知道了", false, 1}, {"refused, content click", false, 2},
      {"lost, 知道了", true, 0},     {"lost, 全知道了", true, 1},     {"lost, content click", true, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const int id = Insert(",a,b,", "");
    const WindowHandle w = Open("a");
    ASSERT_TRUE(headless::SetChecked(w, kAllCheck, c.path == 1));
    if (c.lost) {
      Hooks().beforeCommit = [this] {
        testdb::Exec("KILL CONNECTION " +
                     std::to_string(mysql_thread_id(reinterpret_cast<MYSQL*>(state().connection.raw()))));
      };
    } else {
      hostsim_set("fail_match", "COMMIT");
    }
    ASSERT_TRUE(c.path == 2 ? headless::PressContent(w, 0, 0) : headless::Click(w, kAckButton));
    hostsim_set("fail_match", "");
    Hooks().beforeCommit = nullptr;
    EXPECT_TRUE(Alive(w));
    // With the client's reason: the injected one, or its own words for the lost connection.
    const std::vector<std::string> messages = LinesOf("外部接口_信息框");
    ASSERT_EQ(messages.size(), 1u);
    const std::string bare = Line({"外部接口_信息框", Conn(), "001_012_00037", ""});
    if (c.lost) {
      EXPECT_EQ(messages[0].rfind(bare, 0), 0u);
      EXPECT_GT(messages[0].size(), bare.size());
    } else {
      EXPECT_EQ(messages[0], bare + kInjected);
    }
    EXPECT_EQ(Hooks().siblingCalls, 0);
    EXPECT_EQ(Acknowledged(id), "");
  }
}

// ---- "全知道了" in a few statements ----

TEST_F(WindowAckTest, AcknowledgingAllSendsAFewStatementsWithinASmallPacket) {
  testdb::SmallPacketConnection small(1024);
  if (!small.refused().empty()) GTEST_SKIP() << small.refused();
  ASSERT_TRUE(small.get());
  constexpr int kRows = 300;
  for (int i = 0; i < kRows; ++i)
    Insert(i % 3 == 0 ? ",a," : ",a,b" + std::to_string(i) + ",", i % 5 == 0 ? ",x," : "");
  state().connection = small.get();
  state().session = db::AskSession(small.get());
  ASSERT_TRUE(state().session.asked);
  ASSERT_EQ(state().session.maxPacket, 1024u);
  const WindowHandle w = Open("a");
  ASSERT_TRUE(headless::SetChecked(w, kAllCheck, true));
  ASSERT_TRUE(headless::Click(w, kAckButton));
  EXPECT_FALSE(Alive(w));
  EXPECT_EQ(CountOf("外部接口_信息框"), 0);

  const std::vector<std::string> statements = LinesOf("外部接口_执行语句");
  EXPECT_GE(statements.size(), 3u);  // more than one batch each
  EXPECT_LE(statements.size(), static_cast<std::size_t>(kRows / 10));
  for (const std::string& line : statements) {
    const std::string statement = line.substr(line.find('\t', line.find('\t') + 1) + 1);
    EXPECT_LT(statement.size(), 1024u) << statement.substr(0, 60);
  }
  EXPECT_EQ(CountOf("外部接口_日志报告"), kRows);
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), std::to_string(kRows - (kRows + 2) / 3));
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where `删除人员` in (',a,', ',x,a,')"),
            std::to_string(kRows - (kRows + 2) / 3));
  EXPECT_TRUE(small.AnswersSelectOne());
}

}  // namespace
