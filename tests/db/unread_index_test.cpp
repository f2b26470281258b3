// The unread index against the scan it stands in for: the triggers on lists written any way,
// the opening's choice between index and scan, and a differential run of posts, clicks and
// other writers after which every employee's window pages through what the scan finds.
// With REMIND_DB_NODES set the other writers spread over the cluster's nodes.
#include <gtest/gtest.h>
#include <mysql.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "contract/contract.h"
#include "db/session.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "index/unread_index.h"
#include "support/db_fixture.h"
#include "support/gbk_session.h"
#include "support/reminder_rows.h"
#include "window/layout.h"
#include "window/reminder_window.h"
#include "window/window_routines.h"

namespace {

using Ids = std::vector<std::string>;

// A gbk connection of its own, as another module's or an integrator's tool would have, on a node.
struct Writer {
  explicit Writer(std::size_t node = 0) : mysql(mysql_init(nullptr), mysql_close) {
    const testdb::Settings s = testdb::ReadSettings();
    const auto nodes = testdb::ClusterNodes();
    const testdb::Node n = nodes.empty() ? testdb::Node{s.host, s.port} : nodes[node % nodes.size()];
    mysql_options(mysql.get(), MYSQL_SET_CHARSET_NAME, "gbk");
    if (!mysql_real_connect(mysql.get(), n.host.c_str(), s.user.c_str(), s.password.c_str(),
                            testdb::DatabaseName().c_str(), n.port, nullptr, 0))
      throw testdb::SqlError(mysql_error(mysql.get()));
    if (!nodes.empty()) Exec("SET SESSION wsrep_sync_wait=1");
  }
  void Exec(const std::string& sql) const { testdb::ExecOn(mysql.get(), sql); }
  std::unique_ptr<MYSQL, decltype(&mysql_close)> mysql;
};

void SyncReads() {
  if (!testdb::ClusterNodes().empty()) testdb::HostExec("SET SESSION wsrep_sync_wait=1");
}

// What the window's query without the index finds for the employee.
Ids ScanIds(const std::string& employee) {
  Ids ids;
  for (const auto& row : testdb::Rows(window::UnreadRemindersQuery(testdb::kGbkSession, employee)))
    ids.push_back(row[0]);
  return ids;
}

Ids IndexIds(const std::string& employee) {
  db::Session session = testdb::kGbkSession;
  session.unreadIndex = true;
  Ids ids;
  for (const auto& row : testdb::Rows(window::UnreadRemindersQuery(session, employee))) ids.push_back(row[0]);
  return ids;
}

// The ids the window shows, page by page from the first, and the total it showed on opening.
struct Pages {
  Ids shown;
  int total = 0;
};

// The opening as 外部接口_提醒 makes it: the session asked first, then the window loaded.
WindowHandle Open(testdb::FreshState& fresh, const std::string& employee) {
  ModuleState& s = fresh.get();
  s.connection = testdb::Connection();
  s.employeeNo = employee;
  s.session = db::AskSession(s.connection);
  return window::Load(s);
}

Pages WindowPages(const std::string& employee) {
  testdb::FreshState fresh;
  ModuleState& s = fresh.get();
  Pages pages;
  const WindowHandle w = Open(fresh, employee);
  if (!w) return pages;
  pages.total = s.totalRows;
  do pages.shown.push_back(std::to_string(s.records.ids[s.currentRow - 1]));
  while (s.currentRow < s.totalRows && headless::Click(w, window::kNextButton));
  return pages;
}

std::string Statement(const std::string& routine) {
  for (const std::string& line : testdb::Journal())
    if (line.rfind(routine + "\t", 0) == 0) return line.substr(line.rfind('\t') + 1);
  return "";
}

int CountOf(const std::string& routine) {
  int count = 0;
  for (const std::string& line : testdb::Journal()) count += line.rfind(routine + "\t", 0) == 0 ? 1 : 0;
  return count;
}

class UnreadIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    headless::Reset();
    SyncReads();
  }
  Writer writer_;
};

// Items as the window's LOCATE test sees them: case folded by the collation, a trailing space
// kept, blanks and duplicates, NULL lists, and 删除人员 grown, cut or rewritten.
TEST_F(UnreadIndexTest, TriggersKeepWhatTheScanDecidesForOddLists) {
  const char* const employees[] = {"a", "A", "b", "b ", "c", " c", "ab", "d"};
  struct Case {
    const char* recipients;  // nullptr: NULL
    const char* acknowledged;
    std::vector<const char*> later;  // 删除人员 written afterwards, in turn (nullptr: NULL)
    // clang-format off
  } const cases[] = {
      {",a,b,", "", {",a,", ",a,b,", ",a,b,c,"}},
      {"a,A,b ,,c", ",c", {",cx,b ,", ",cx,b ,a"}},
      {",a,a,,b,", "a", {"ab,", "ab,b", "ab,b ,"}},  // "a" runs on into "ab": a is unread again
      {" c,c,b", nullptr, {"", ",b,", nullptr, "x"}},
      {nullptr, "", {",a,"}},
      {",ab,a,", ",a,", {",a", "", ",ab,"}},  // cut short and rewritten
      {",d,", "", {",d,"}},
  };
  // clang-format on
  auto Agree = [&](const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(unread_index::Check(writer_.mysql.get()).empty());
    for (const char* e : employees) EXPECT_EQ(IndexIds(e), ScanIds(e)) << "employee '" << e << "'";
  };
  unread_index::Create(writer_.mysql.get());
  unread_index::Fill(writer_.mysql.get(), 2);
  for (const Case& c : cases) {
    testrows::Reminder row = testrows::To(c.recipients ? c.recipients : "", c.acknowledged ? c.acknowledged : "");
    writer_.Exec(testrows::InsertReminder(row));
    const std::string id = testdb::Value("select max(`id`) from dxx_ts");
    if (!c.recipients) writer_.Exec("update dxx_ts set `收件人`=NULL where `id`=" + id);
    if (!c.acknowledged) writer_.Exec("update dxx_ts set `删除人员`=NULL where `id`=" + id);
    Agree(std::string("inserted ") + (c.recipients ? c.recipients : "NULL"));
    for (const char* d : c.later) {
      writer_.Exec("update dxx_ts set `删除人员`=" + (d ? testrows::Lit(d) : std::string("NULL")) +
                   " where `id`=" + id);
      Agree(std::string("删除人员 now ") + (d ? d : "NULL"));
    }
  }
  // Lists longer than the pieces the triggers split them in, items longer than the index's column
  // and than a piece, and 删除人员 as long.
  std::string many = ",", half = ",";
  for (int i = 0; i < 1500; ++i) {
    many += "e" + std::to_string(i) + (i % 500 == 7 ? std::string(300, 'x') : "") + ",";
    if (i % 2) half += "e" + std::to_string(i) + ",";
  }
  many += std::string(5000, 'y') + ",a,";
  writer_.Exec(testrows::InsertReminder(testrows::To(many, half)));
  for (const char* e : {"e0", "e1", "e1498", "e1499", "e7"}) EXPECT_EQ(IndexIds(e), ScanIds(e)) << e;
  Agree("a list of 1,500");
  writer_.Exec("update dxx_ts set `删除人员`=" + testrows::Lit(many) + " where `收件人`=" + testrows::Lit(many));
  for (const char* e : {"e0", "e1", "e1498", "e1499"}) EXPECT_EQ(IndexIds(e), ScanIds(e)) << e;
  Agree("every one of 1,500 acknowledged");
  writer_.Exec("update dxx_ts set `收件人`=concat(`收件人`, ',d')");  // every row at once, 收件人 changed
  Agree("d added to every list");
  writer_.Exec("delete from dxx_ts where `id` % 2 = 0");
  Agree("every other row deleted");
  unread_index::Fill(writer_.mysql.get(), 3);  // a second fill changes nothing
  Agree("filled again");
}

// The mark the module's own acknowledgement leaves for the trigger, as that connection sees it.
std::string DoneMark(MYSQL* mysql) {
  if (mysql_query(mysql, "select ifnull(@dxx_ts_unread_done, 'NULL')") != 0) throw testdb::SqlError(mysql_error(mysql));
  MYSQL_RES* res = mysql_store_result(mysql);
  MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
  const std::string seen = row && row[0] ? row[0] : "";
  if (res) mysql_free_result(res);
  return seen;
}

// The module's 知道了 removes the employee's index row itself, before it locks the row, and its
// update tells the trigger so. Another writer's mark for another row or item deletes as before,
// and every update clears the mark, whichever way the trigger takes. An index row another writer
// holds is a held row: tried again, then told within the click's budget.
TEST_F(UnreadIndexTest, TheModulesOwnIndexRowGoesBeforeTheRowIsLocked) {
  unread_index::Create(writer_.mysql.get());
  unread_index::Fill(writer_.mysql.get(), 10);
  writer_.Exec(testrows::InsertReminder(testrows::To(",a,b,c,d,e,", "")));
  const std::string id = testdb::Value("select max(`id`) from dxx_ts");
  auto Exact = [&](const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(unread_index::Check(writer_.mysql.get()).empty());
    for (const char* e : {"a", "b", "c", "d", "e"}) EXPECT_EQ(IndexIds(e), ScanIds(e)) << e;
  };
  struct Case {
    std::string mark, set;  // @dxx_ts_unread_done, and the update's SET
  } const others[] = {
      {"0,a", "`删除人员`=',a,'"},  // another row's mark, on the empty list's fast path
      {id + ",x", "`删除人员`=',a,b,'"},  // another item's
      {id + ",c", "`收件人`=',a,b,c,d,e,f,'"},  // a change the trigger recomputes
      {"", "`删除人员`=',a,b,c,'"},  // after it, nothing left over
  };
  for (const Case& c : others) {
    if (!c.mark.empty()) writer_.Exec("set @dxx_ts_unread_done=" + testrows::Lit(c.mark));
    writer_.Exec("update dxx_ts set " + c.set + " where `id`=" + id);
    EXPECT_EQ(DoneMark(writer_.mysql.get()), "NULL") << c.set;
    Exact(c.mark + " then " + c.set);
  }

  MYSQL* const host = reinterpret_cast<MYSQL*>(testdb::HostConnection());
  const auto Acknowledge = [&](const std::string& employee) {
    testdb::FreshState fresh;
    hostsim_journal_clear();
    const WindowHandle w = Open(fresh, employee);
    EXPECT_TRUE(w && headless::Click(w, window::kAckButton));
  };
  Acknowledge("d");
  const std::vector<std::string> journal = testdb::Journal();
  const auto at = [&](const std::string& text) {
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int ownRow = at("delete from dxx_ts_unread where `员工编号`='d' and `id`='" + id + "'");
  EXPECT_NE(ownRow, -1);
  EXPECT_LT(ownRow, at("for update nowait"));
  EXPECT_NE(at("and (@dxx_ts_unread_done:='" + id + ",d') is not null"), -1);
  EXPECT_EQ(DoneMark(host), "NULL");
  Exact("d acknowledged by the module");

  // e's index row held by another writer for the whole click.
  writer_.Exec("start transaction");
  writer_.Exec("select * from dxx_ts_unread where `员工编号`='e' and `id`=" + id + " for update");
  Acknowledge("e");
  writer_.Exec("rollback");
  EXPECT_EQ(CountOf("外部接口_信息框"), 1);
  EXPECT_EQ(testdb::Value("select `删除人员` from dxx_ts where `id`=" + id), ",a,b,c,d,");
  Exact("e's click told the index row is held");
  Acknowledge("e");
  Exact("e acknowledged once the writer let go");
  EXPECT_EQ(IndexIds("e"), Ids{});
}

// The opening reads the index only once it is complete, and only for numbers it can answer;
// without it, the statement is the scan's as before.
TEST_F(UnreadIndexTest, TheOpeningReadsTheIndexOnlyWhenComplete) {
  writer_.Exec(testrows::InsertReminder(testrows::To(",a,b,")));
  const char* const kQuery = contract::hostName::multiQuery;
  auto Opening = [&](const std::string& employee) {
    hostsim_journal_clear();
    WindowPages(employee);
    return Statement(kQuery);
  };
  const std::string scan = Opening("a");
  ASSERT_NE(scan.find("LOCATE"), std::string::npos);
  unread_index::Create(writer_.mysql.get());
  EXPECT_EQ(Opening("a"), scan) << "being filled";
  unread_index::Fill(writer_.mysql.get(), 100);
  EXPECT_EQ(Opening("a"), "select `id` from dxx_ts_unread where `员工编号`='a' order by `id`");
  EXPECT_NE(Opening("a,b").find("LOCATE"), std::string::npos) << "a number with a comma";
  EXPECT_NE(Opening(std::string(256, 'x')).find("LOCATE"), std::string::npos) << "longer than the column";
  unread_index::Drop(writer_.mysql.get());
  EXPECT_EQ(Opening("a"), scan);
}

// Random steps by the module and by other writers; after each, every employee's window pages
// through exactly the scan's ids, in order, with the index and without it.
class UnreadIndexDifferentialTest : public UnreadIndexTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadIndexDifferentialTest, WindowPagesAsTheScanWould) {
  const bool indexed = GetParam();
  const char* const staff[] = {"a", "b", "c", "d"};
  const char* const looked[] = {"a", "b", "c", "d", "A", "b "};
  const char* const items[] = {"a", "b", "c", "d", "A", "b ", "", "x"};
  for (const char* e : staff)
    testdb::Exec(std::string("insert into gxsz (`员工编号`,`短消息方式`) values ('") + e + "','1')");
  std::vector<std::unique_ptr<Writer>> writers;
  for (std::size_t node = 0; node < 3; ++node) writers.push_back(std::make_unique<Writer>(node));
  if (indexed) {
    unread_index::Create(writer_.mysql.get());
    unread_index::Fill(writer_.mysql.get(), 10);
  }
  const unsigned seed = 24;
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto list = [&]() {
    std::string text = pick(2) ? "," : "";
    for (int i = 0, n = 1 + pick(4); i < n; ++i) text += std::string(i ? "," : "") + items[pick(8)];
    return text + (pick(3) ? "," : "");
  };
  auto anyId = [&]() {
    const Ids ids = testdb::Ids();
    return ids.empty() ? std::string("0") : ids[pick(static_cast<int>(ids.size()))];
  };
  const Handle host = testdb::HostConnection();
  for (int step = 0; step < 120; ++step) {
    const Writer& other = *writers[pick(3)];
    const std::string employee = staff[pick(4)];
    std::string what;
    switch (pick(9)) {
      case 0: {
        const std::string to = pick(3) ? "*" : "a,b,c";
        what = "post to " + to;
        ExportNotify(host, "s", to.c_str(), "subject", "content", "006", "M1", 1);
        break;
      }
      case 1:
      case 2: {
        what = "知道了 by " + employee;
        testdb::FreshState fresh;
        const WindowHandle w = Open(fresh, employee);
        if (w) headless::Click(w, window::kAckButton);
        break;
      }
      case 3: {
        what = "全知道了 by " + employee;
        testdb::FreshState fresh;
        const WindowHandle w = Open(fresh, employee);
        if (w && headless::SetChecked(w, window::kAllCheck, true)) headless::Click(w, window::kAckButton);
        break;
      }
      case 4: {
        what = "content click by " + employee;
        testdb::FreshState fresh;
        const WindowHandle w = Open(fresh, employee);
        if (w) headless::PressContent(w, 0, 0);
        break;
      }
      case 5: {
        const std::string r = list(), d = pick(4) ? "" : list();
        what = "insert " + r + " with " + d;
        other.Exec(testrows::InsertReminder(testrows::To(r, d)));
        break;
      }
      case 6: {
        const std::string id = anyId(), tail = list();
        what = "append " + tail + " to 删除人员 of " + id;
        other.Exec("update dxx_ts set `删除人员`=concat(`删除人员`," + testrows::Lit(tail) + ") where `id`=" + id);
        break;
      }
      case 7: {
        const std::string id = anyId(), r = list();
        what = "收件人 of " + id + " now " + r;
        other.Exec("update dxx_ts set `收件人`=" + testrows::Lit(r) + " where `id`=" + id);
        break;
      }
      default: {
        const std::string id = anyId();
        what = "delete " + id;
        other.Exec("delete from dxx_ts where `id`=" + id);
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what);
    for (const char* e : looked) {
      const Ids expected = ScanIds(e);
      const Pages pages = WindowPages(e);
      EXPECT_EQ(pages.shown, expected) << "employee '" << e << "'";
      EXPECT_EQ(pages.total, static_cast<int>(expected.size())) << "employee '" << e << "'";
    }
    if (indexed) {
      EXPECT_TRUE(unread_index::Check(writer_.mysql.get()).empty());
    }
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, UnreadIndexDifferentialTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Indexed") : std::string("Scanned");
                         });

}  // namespace
