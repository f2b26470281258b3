// The stand-in host's services on the real database: what the module relies on from each answer,
// the faults it can be told to inject, and the journal that other tests read.
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "contract/contract.h"
#include "hostsim_control.h"
#include "hostsim_native.h"
#include "support/db_fixture.h"

namespace {

class HostsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    hostsim_set("disconnect_at", "");
    conn = testdb::HostConnection();
    testdb::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('a','张三'),('b','王五'),('c','李四')");
  }
  // A drop still pending at the end of a test must not reach the connection of the next one.
  void TearDown() override { hostsim_set("disconnect_at", ""); }

  const host::Routines& r = testdb::Routines().r;
  Handle conn = 0;

  // The copy into a std::string makes comparisons go by content, not by pointer.
  std::string Single(const std::string& sql, const char* column) { return r.singleQuery(conn, sql.c_str(), column); }
  std::string Error() { return r.mysqlError(conn); }
};

TEST_F(HostsimTest, EveryRoutineIsFoundInItsOwnLibraryOnly) {
  const DynLib& dl = HostsimDynLib();
  const LibraryHandle base = dl.openHostLibrary("hostbase.dll"), common = dl.openHostLibrary("hostcommon.dll");
  ASSERT_TRUE(base);
  ASSERT_TRUE(common);
  EXPECT_TRUE(dl.openHostLibrary("hostutil.dll"));
  EXPECT_TRUE(dl.openHostLibrary("hosttheme.dll"));
  EXPECT_FALSE(dl.openHostLibrary("hostother.dll"));
  EXPECT_NE(dl.find(base, "外部接口_错误报告"), nullptr);
  EXPECT_EQ(dl.find(common, "外部接口_错误报告"), nullptr);
  // This name is only the beginning of a real one, so the lookup must match whole names.
  EXPECT_EQ(dl.find(base, "外部接口_错误"), nullptr);
  // Resolution fills every slot of the module's table.
  const host::Routines& all = testdb::Routines().r;
// The routine list expands this once per entry, so a routine added to the list is checked here
// without further edits.
#define EXPECT_RESOLVED(library, name, member, symbol, result, parameters) \
  EXPECT_NE(reinterpret_cast<void*>(all.member), nullptr) << #member;
  REMIND_HOST_ROUTINES(EXPECT_RESOLVED)
#undef EXPECT_RESOLVED
}

// A statement the server refuses gives "{wrong}", while one that ran without yielding a value
// gives "". No row, NULL, an unselected column and a statement without a result set therefore look
// alike to the caller.
TEST_F(HostsimTest, SingleQueryAnswers) {
  struct Case {
    const char* sql;
    const char* column;
    const char* answer;
    // clang-format off
  } cases[] = {
      {"select `姓名` from personnel_file where `员工编号`='a'", "姓名", "张三"},
      {"select `员工编号`,`姓名` from personnel_file where `员工编号`='c'", "姓名", "李四"},  // not the first column
      {"select `姓名` from personnel_file order by `员工编号`", "姓名", "张三"},  // first of several rows
      {"select `姓名` from personnel_file where `员工编号`='nobody'", "姓名", ""},
      {"select NULL as `姓名`", "姓名", ""},
      {"select `姓名` from personnel_file where `员工编号`='a'", "员工编号", ""},  // column not selected
      {"select `no_such_column` from personnel_file", "no_such_column", "{wrong}"},
      {"this is not sql", "x", "{wrong}"},
      {"update personnel_file set `姓名`=`姓名` where 1=0", "姓名", ""},  // ran, no result set
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Single(c.sql, c.column), c.answer) << c.sql;
}

TEST_F(HostsimTest, MultiQueryHandsOutAStoredResultOnItsFirstRow) {
  const Handle results = r.multiQuery(conn, "select `员工编号` from personnel_file order by `员工编号`");
  ASSERT_NE(results, 0);
  // The handle is the MYSQL_RES pointer carried as an integer. The caller owns it and has to
  // release it with mysql_free_result.
  MYSQL_RES* res = reinterpret_cast<MYSQL_RES*>(results);
  // The full count before any fetch shows that the rows are already on the client; an unbuffered
  // result would not know it yet.
  EXPECT_EQ(mysql_num_rows(res), 3u);
  MYSQL_ROW row = mysql_fetch_row(res);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row[0], "a");
  mysql_free_result(res);

  EXPECT_EQ(r.multiQuery(conn, "select nothing_here from personnel_file"), 0);
  EXPECT_NE(Error().find("nothing_here"), std::string::npos) << Error();
}

TEST_F(HostsimTest, ExecuteAnswersWhetherTheStatementRan) {
  EXPECT_EQ(r.execute(conn, "insert into gxsz (`员工编号`,`短消息方式`) values ('a','1')"), 1);
  EXPECT_EQ(testdb::Value("select `短消息方式` from gxsz where `员工编号`='a'"), "1");
  EXPECT_EQ(r.execute(conn, "insert into gxsz (`员工编号`,`短消息方式`) values ('a','1')"), 0);  // duplicate key
  EXPECT_NE(Error().find("Duplicate"), std::string::npos) << Error();
  EXPECT_EQ(r.execute(conn, "select 1"), 1);  // a result nobody reads does not block the next statement
  // An unread result set would make the client library reject the next query as out of sync, so
  // this answer shows that execute disposed of it.
  EXPECT_EQ(Single("select 2 as two", "two"), "2");
}

TEST_F(HostsimTest, ServerTimeMatchesADateTimeColumnItWasStoredIn) {
  const std::string now = r.serverTime(conn);
  // Nineteen characters leave no room for fractions of a second, which a column of whole seconds
  // would not keep, so the equality below can hold.
  ASSERT_EQ(now.size(), 19u) << now;  // YYYY-MM-DD HH:MM:SS
  testdb::Exec("insert into dxx_ts (`发送人`,`时间`) values ('a','" + now + "')");
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where `时间`='" + now + "'"), "1");
}

TEST_F(HostsimTest, NoConnectionGivesEveryFailureAnswer) {
  EXPECT_STREQ(r.singleQuery(0, "select 1", "1"), "{wrong}");
  EXPECT_STREQ(r.serverTime(0), "{wrong}");
  EXPECT_EQ(r.execute(0, "select 1"), 0);
  EXPECT_EQ(r.multiQuery(0, "select 1"), 0);
  EXPECT_STREQ(r.mysqlError(0), "");
  r.beginTransaction(0, "dxx_ts");  // journalled, nothing sent
  // None of the six calls above counts, and neither do the fixture's own inserts through testdb.
  EXPECT_EQ(hostsim_statement_count(), 0);
}

TEST_F(HostsimTest, RollbackUndoesAndCommitKeeps) {
  r.beginTransaction(conn, "dxx_ts");
  ASSERT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('rolled back')"), 1);
  // testdb reads on a connection of its own, so it sees the insert only after a commit.
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");  // not visible to others yet
  r.rollbackTransaction(conn, "dxx_ts");
  r.beginTransaction(conn, "dxx_ts");
  ASSERT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('kept')"), 1);
  r.commitTransaction(conn, "dxx_ts");
  // Only the second insert survives, so the rollback really ended the first transaction; otherwise
  // the later commit could have kept both rows.
  EXPECT_EQ(testdb::Rows("select `发送人` from dxx_ts"), (std::vector<std::vector<std::string>>{{"kept"}}));
}

TEST_F(HostsimTest, FailAtFailsTheNthStatementFromWhenItWasSetOnce) {
  r.execute(conn, "select 1");  // before the setting: not counted
  // One count runs across the routines: singleQuery is statement 1, multiQuery 2, and the insert
  // of 'third' is 3 and refused. The insert of 'fourth' then runs because the fault is spent.
  hostsim_set("fail_at", "3");
  EXPECT_EQ(Single("select 1 as one", "one"), "1");
  const Handle second = r.multiQuery(conn, "select 1");
  EXPECT_NE(second, 0);
  mysql_free_result(reinterpret_cast<MYSQL_RES*>(second));
  EXPECT_EQ(r.execute(conn, "insert into gxsz (`员工编号`) values ('third')"), 0);
  EXPECT_NE(Error().find("hostsim_injected_failure"), std::string::npos) << Error();
  EXPECT_EQ(testdb::Value("select count(*) from gxsz"), "0");  // the statement itself never ran
  EXPECT_EQ(r.execute(conn, "insert into gxsz (`员工编号`) values ('fourth')"), 1);
  hostsim_set("fail_at", "1");  // setting it again starts a new count
  EXPECT_EQ(Single("select 1 as one", "one"), "{wrong}");
  EXPECT_EQ(Single("select 1 as one", "one"), "1");
}

TEST_F(HostsimTest, FailMatchFailsEveryStatementContainingTheText) {
  // Unlike fail_at this fault is not used up: each of the three routines is refused in turn, while
  // the query on personnel_file passes.
  hostsim_set("fail_match", "gxsz");
  EXPECT_EQ(r.execute(conn, "insert into gxsz (`员工编号`) values ('a')"), 0);
  EXPECT_EQ(Single("select count(*) as n from gxsz", "n"), "{wrong}");
  EXPECT_EQ(r.multiQuery(conn, "select * from gxsz"), 0);
  EXPECT_EQ(Single("select count(*) as n from personnel_file", "n"), "3");
  // This query contains the text too but still runs, since faults touch only the host's routines
  // and not testdb's queries.
  EXPECT_EQ(testdb::Value("select count(*) from gxsz"), "0");
}

TEST_F(HostsimTest, InjectedFailureInsideATransactionLeavesNothingAfterRollback) {
  r.beginTransaction(conn, "dxx_ts");
  // Set after the transaction began, so 'first' is statement 1 and 'second' is statement 2.
  hostsim_set("fail_at", "2");
  ASSERT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('first')"), 1);
  ASSERT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('second')"), 0);
  // The refused 'second' left no row, so what this has to remove is 'first', which had succeeded.
  r.rollbackTransaction(conn, "dxx_ts");
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");
}

TEST_F(HostsimTest, DisconnectAtDropsTheConnectionBeforeTheNthStatement) {
  r.beginTransaction(conn, "dxx_ts");
  // With the count starting here, 'first' still reaches the server and leaves uncommitted work for
  // the drop to discard.
  hostsim_set("disconnect_at", "2");
  ASSERT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('first')"), 1);
  EXPECT_EQ(r.execute(conn, "insert into dxx_ts (`发送人`) values ('second')"), 0);
  EXPECT_FALSE(Error().empty());
  EXPECT_EQ(r.execute(conn, "select 1"), 0);  // gone for good
  // The server rolls back a transaction whose connection ends, so no explicit rollback is needed.
  // testdb can still ask because its connection was not dropped.
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");  // the open transaction died with it
}

TEST_F(HostsimTest, JournalHoldsOneEscapedLinePerCallInOrder) {
  hostsim_journal_clear();
  r.errorReport("001_012提醒_2003_001", "a\tb", "2.0.00.07.0116");
  r.logReport(conn, "a", "012", "00007", "line1\r\nline2 back\\slash");
  r.messageBox(conn, "001_012_00037", nullptr);
  const std::string c = std::to_string(conn);
  // Tabs separate the fields, so a tab inside an argument is written as \t, line breaks as \r and
  // \n, and a backslash is doubled. That keeps one call on one line and its fields distinct. The
  // null text of the message box becomes an empty last field, hence the trailing tab.
  EXPECT_EQ(testdb::Journal(), (std::vector<std::string>{
                                   "外部接口_错误报告\t001_012提醒_2003_001\ta\\tb\t2.0.00.07.0116",
                                   "外部接口_日志报告\t" + c + "\ta\t012\t00007\tline1\\r\\nline2 back\\\\slash",
                                   "外部接口_信息框\t" + c + "\t001_012_00037\t",
                               }));
  // The three lines have indexes 0 to 2; an index past the end answers an empty string, not null.
  EXPECT_STREQ(hostsim_journal_line(3), "");
  hostsim_journal_clear();
  EXPECT_EQ(hostsim_journal_count(), 0);
}

TEST_F(HostsimTest, StatementCountCountsWhatReachedTheServer) {
  hostsim_journal_clear();
  r.errorReport("x", "a", "v");
  r.getConfig(conn, "提醒窗口位置", "提醒窗口位置");
  r.messageBox(conn, "001_012_00037", "");
  EXPECT_EQ(hostsim_statement_count(), 0);
  // From here each call counts once, the transaction's begin and commit included: begin, execute,
  // singleQuery, serverTime and commit make 5.
  r.beginTransaction(conn, "dxx_ts");
  r.execute(conn, "select 1");
  r.singleQuery(conn, "select 1", "1");
  r.serverTime(conn);
  r.commitTransaction(conn, "dxx_ts");
  EXPECT_EQ(hostsim_statement_count(), 5);
}

TEST_F(HostsimTest, ConfigAndVersionCheckAnswerTheSettings) {
  hostsim_set("config.提醒窗口位置", "{100,100}");
  EXPECT_STREQ(r.getConfig(conn, "提醒窗口位置", "提醒窗口位置"), "{100,100}");
  // A key without a setting answers an empty string.
  EXPECT_STREQ(r.getConfig(conn, "进销存是否提醒", "*"), "");
  EXPECT_EQ(r.versionCheck(conn, "hostcommon.dll,2.0.00.06.1121,至少"), 1);
  // The setting decides the answer alone; the requirement text is only journalled.
  hostsim_set("version_check", "0");
  EXPECT_EQ(r.versionCheck(conn, "x"), 0);
  EXPECT_EQ(testdb::Journal().back(), "外部接口_版本需求检查\t" + std::to_string(conn) + "\tx");
}

TEST_F(HostsimTest, CloseOnPositionAsksForTheWindowToCloseOnlyForThatKey) {
  int requests = 0;
  HostsimOnCloseRequest([](void* count) { ++*static_cast<int*>(count); }, &requests);
  r.getConfig(conn, "提醒窗口位置", "提醒窗口位置");
  // Of the three reads of a configuration key, the first comes before this setting and the second
  // asks for another key, so only the last raises a request.
  hostsim_set("close_on_position", "1");
  r.getConfig(conn, "进销存是否提醒", "*");
  r.getConfig(conn, "提醒窗口位置", "提醒窗口位置");
  // The callback holds the address of the local counter, so it must be removed before this
  // function returns.
  HostsimOnCloseRequest(nullptr, nullptr);
  EXPECT_EQ(requests, 1);
}

// The default pictures are real 24-bit BMPs of the button sizes, one look unlike the others.
TEST_F(HostsimTest, ThemePicturesAreReadableBitmaps) {
  const host::Routines& all = testdb::Routines().r;
  const Files& files = HostsimFiles();
  std::vector<std::string> pictures;
  for (int i = 0; i < 6; ++i) {
    const std::string path = host::ThemePicturePath(testdb::Routines(), host::ThemePicture(i));
    // rfind limited to position 0 is a prefix test: the default pictures must lie in the run
    // directory's theme folder.
    EXPECT_EQ(path.rfind(files.runDirectory() + "\\theme\\", 0), 0u) << path;
    ASSERT_TRUE(files.exists(path)) << path;
    pictures.push_back(files.readAll(path));
    const std::string& bmp = pictures.back();
    // A BMP starts with a 14-byte file header and a 40-byte info header, so the fixed offsets read
    // below exist only past this check.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // char may be signed, and a byte of 128 or more would then compare as a negative number.
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bmp[i]); };
    // Only the lowest byte of each little-endian field is read, which is enough for values below
    // 256.
    EXPECT_EQ(at(18), i < 3 ? 40 : 55) << "width";
    EXPECT_EQ(at(22), 20) << "height";
    EXPECT_EQ(at(28), 24) << "bits per pixel";
    // Two bytes cover sizes up to 65535. A 40 by 20 picture takes 120 bytes a row, so 2400 plus 54
    // for the headers is 2454, stored as 96 09.
    EXPECT_EQ(at(2) | at(3) << 8, bmp.size()) << "file size field";
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[0], pictures[2]);
  EXPECT_NE(pictures[1], pictures[2]);
  // An override comes back exactly as set, with no theme folder put in front.
  hostsim_set("theme.picture4", "C:\\elsewhere\\hot.bmp");
  EXPECT_EQ(host::ThemePicturePath(testdb::Routines(), host::kSmallHot), "C:\\elsewhere\\hot.bmp");
  hostsim_set("theme.picture4", "");
  hostsim_set("theme.background", "255");
  EXPECT_EQ(all.themeBackground(), 255u);
  hostsim_set("theme.background", "");
  EXPECT_NE(all.themeBackground(), all.themeBorder());
}

TEST_F(HostsimTest, SiblingModulesAnswerAsTheSettingSaysAndJournalTheirArguments) {
  const DynLib& dl = HostsimDynLib();
  const Files& files = HostsimFiles();
  const std::string mail = files.runDirectory() + "\\mod_mail.dll";
  EXPECT_TRUE(files.exists(mail));
  const LibraryHandle library = dl.openPath(mail);
  ASSERT_TRUE(library);
  EXPECT_EQ(dl.find(library, "外部接口_最新公告"), nullptr);  // another module's entry point
  // The cast must match the entry's real parameters: this one takes a number last, the schedule
  // module's takes a date string, and a call through the wrong type is undefined.
  auto entry = reinterpret_cast<contract::SiblingIdEntry>(dl.find(library, "外部接口_最新_邮件"));
  ASSERT_NE(entry, nullptr);
  hostsim_journal_clear();
  // The negative id shows that the number is passed and journalled with its sign.
  entry(conn, "a", "M1", -3);

  const LibraryHandle schedule = dl.openPath(files.runDirectory() + "\\mod_schedule.dll");
  auto dated = reinterpret_cast<contract::SiblingDateEntry>(dl.find(schedule, "外部接口_最新日程提醒"));
  ASSERT_NE(dated, nullptr);
  dated(conn, "a", "M2", "2007-01-16");
  const std::string c = std::to_string(conn);
  EXPECT_EQ(testdb::Journal(), (std::vector<std::string>{"外部接口_最新_邮件\t" + c + "\ta\tM1\t-3",
                                                         "外部接口_最新日程提醒\t" + c + "\ta\tM2\t2007-01-16"}));

  // The setting names one file. Both the file check and the opening must then deny it, while
  // mod_task.dll still opens.
  hostsim_set("sibling.present.mod_mail.dll", "0");
  EXPECT_FALSE(files.exists(mail));
  EXPECT_FALSE(dl.openPath(mail));
  EXPECT_TRUE(dl.openPath(files.runDirectory() + "\\mod_task.dll"));
  hostsim_set("sibling.present.mod_mail.dll", "");
  // A name outside the known modules does not open even with no setting against it.
  EXPECT_FALSE(dl.openPath(files.runDirectory() + "\\mod_other.dll"));
}

}  // namespace
