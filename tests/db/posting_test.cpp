// Posting reminders on a real database through the stand-in host: the argument checks and their
// messages, who is kept as a recipient, the stored row byte for byte, the trail of location
// reports, each failure path with what it leaves behind, and the row each content lands in.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "db/escape.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/hex.h"
#include "support/posting_argument_checks.h"

namespace {

using posting::kFailed;
using posting::kNobody;
using posting::kPosted;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// The journal as one readable line: "report / single / message 001_006_00047 '' / ...".
// A report reads "report" only when it carries the posting's location, sender and version, and
// a message only names its code when it went to the expected connection.
std::string Outline(const std::string& sender, Handle connection) {
  static const struct {
    const char* routine;
    const char* word;
  } words[] = {{"外部接口_单项查询", "single"},   {"外部接口_取服务器时间", "time"}, {"外部接口_执行语句", "execute"},
               {"外部接口_取mysql错误", "error"}, {"外部接口_多项查询", "multi"},    {"外部接口_取配置", "config"}};
  std::string outline;
  for (const std::string& line : testdb::Journal()) {
    const std::vector<std::string> f = Fields(line);
    std::string word = "other(" + f[0] + ")";
    if (f[0] == "外部接口_错误报告")
      word =
          line == "外部接口_错误报告\t001_012提醒_2001_002\t" + sender + "\t2.0.00.07.0116" ? "report" : "bad " + line;
    else if (f[0] == "外部接口_信息框" && f.size() == 4)
      word = f[1] == std::to_string(connection) ? "message " + f[2] + " '" + f[3] + "'" : "misdirected " + line;
    for (const auto& w : words)
      if (f[0] == w.routine) word = w.word;
    outline += (outline.empty() ? "" : " / ") + word;
  }
  return outline;
}

// The server's answer to the stand-in host's injected failure.
#define UNKNOWN_INJECTED "Unknown column 'hostsim_injected_failure' in 'SELECT'"
// The reason a post gives when its row does not hold what it inserted.
#define NOT_AS_INSERTED(id) "新提醒（id " id "）保存的值与插入的不同；被服务器截断的行已删除"

struct Args {
  Handle connection = 0;
  std::string sender = "s", recipients = "a", subject = "主题", content = "内容", program = "006", menu = "0601";
  std::int32_t id = 7;
};

class PostingTest : public ::testing::Test {
 protected:
  void SetUp() override { testdb::Reset(); }

  testdb::FreshState fresh_;  // what the exports act on

  static Args Defaults() {
    Args args;
    args.connection = testdb::HostConnection();
    return args;
  }
  static std::int32_t Post(const Args& a) {
    return posting::PostReminder(testdb::Routines(), ConnectionHandle(a.connection), a.sender, a.recipients, a.subject,
                                 a.content, a.program, a.menu, a.id);
  }
  // A gxsz row (短消息方式 = mode) and, with inStaff, a personnel_file row.
  static void Employee(const std::string& number, const char* mode, bool inStaff = false) {
    if (mode) testdb::Exec("insert into gxsz values (" + db::HexLiteral(number) + ",'" + mode + "')");
    if (inStaff) testdb::Exec("insert into personnel_file values (" + db::HexLiteral(number) + ",'')");
  }
  static std::string Rows() { return testdb::Value("select count(*) from dxx_ts"); }
  static std::string Recipients() { return testdb::Value("select `收件人` from dxx_ts"); }
};

TEST_F(PostingTest, ArgumentChecksInOrder) {
  for (const testposting::ArgumentCheck& c : testposting::kArgumentChecks) {
    testdb::Reset();
    Employee("a", "1");
    Args args = Defaults();
    if (!c.connected) args.connection = 0;
    args.recipients = c.recipients;
    args.program = c.program;
    args.menu = c.menu;
    args.id = c.id;
    EXPECT_EQ(Post(args), kFailed) << c.code;
    EXPECT_EQ(Outline("s", args.connection), "report / message " + std::string(c.code) + " '' / report");
    EXPECT_EQ(hostsim_statement_count(), 0) << c.code;
    EXPECT_EQ(Rows(), "0");
  }
}

// Null texts through the export read as empty: the first check that fails is the recipients'.
TEST_F(PostingTest, ExportTakesNullTextsAsEmpty) {
  const Handle connection = testdb::HostConnection();
  EXPECT_EQ(ExportNotify(connection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), kFailed);
  EXPECT_EQ(Outline("", connection), "report / message 001_006_00047 '' / report");
  hostsim_journal_clear();
  EXPECT_EQ(ExportNotify(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), kFailed);
  EXPECT_EQ(Outline("", 0), "report / message 001_002_00001 '' / report");
}

TEST_F(PostingTest, ExplicitRecipientsKeepThoseWhoAcceptReminders) {
  struct Case {
    const char* recipients;
    std::int32_t result;
    const char* stored;  // 收件人, nullptr: no row
    // clang-format off
  } const cases[] = {
      {"a,b", kPosted, ",a,b,"},
      {",a,b,", kPosted, ",a,b,"},
      {",c,b,", kPosted, ",b,"},
      {"a,", kPosted, ",a,"},
      {",a", kPosted, ",a,"},
      {"a,a", kPosted, ",a,a,"},
      {",,a,,b,,", kPosted, ",a,b,"},
      {"x,a,c", kPosted, ",a,"},
      {"s,a", kPosted, ",s,a,"},  // the sender is anybody in an explicit list
      {" *", kPosted, ", *,"},    // not everybody: an employee number
      {"*,", kPosted, ",*,"},
      {"c", kNobody, nullptr},
      {"x", kNobody, nullptr},
      {",", kNobody, nullptr},
      {",,,", kNobody, nullptr},
      {"a' or '1'='1", kNobody, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    testdb::Reset();
    hostsim_set("config.进销存是否提醒", "1");
    Employee("a", "1", true);
    Employee("b", "1", true);
    Employee("c", "0", true);
    Employee("s", "1", true);
    Employee(" *", "1");
    Employee("*", "1");
    Args args = Defaults();
    args.recipients = c.recipients;
    EXPECT_EQ(Post(args), c.result) << c.recipients;
    EXPECT_EQ(Recipients(), c.stored ? c.stored : "") << c.recipients;
    EXPECT_EQ(Rows(), c.stored ? "1" : "0") << c.recipients;
    EXPECT_EQ(Outline("s", args.connection).find("message"), std::string::npos) << c.recipients;
  }
}

class EverybodyTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    Employee("a", "1", true);
    Employee("b", "0", true);
    Employee("c", "1", true);
    Employee("d", nullptr, true);
    Employee("s", "1", true);
    args = Defaults();
    args.recipients = "*";
  }
  Args args;
};

TEST_F(EverybodyTest, NotEnabledMeansNobodyWithoutReadingStaff) {
  for (const char* setting : {"", "0", "1 ", "yes"}) {
    testdb::Reset();
    hostsim_set("config.进销存是否提醒", setting);
    args.connection = testdb::HostConnection();
    EXPECT_EQ(Post(args), kNobody) << setting;
    EXPECT_EQ(Outline("s", args.connection), "report / config") << setting;
    EXPECT_EQ(testdb::Journal().at(1), "外部接口_取配置\t" + std::to_string(args.connection) + "\t进销存是否提醒\t*");
    EXPECT_EQ(Rows(), "0");
  }
}

TEST_F(EverybodyTest, EnabledReachesEveryAcceptingEmployeeButTheSender) {
  hostsim_set("config.进销存是否提醒", "1");
  EXPECT_EQ(Post(args), kPosted);
  EXPECT_EQ(Recipients(), ",a,c,");
  EXPECT_EQ(Outline("s", args.connection),
            "report / config / multi / multi / multi / single / time / report / single / report / execute / single / "
            "single / report / report");
}

TEST_F(EverybodyTest, NobodyWhenTheSenderIsAlone) {
  hostsim_set("config.进销存是否提醒", "1");
  testdb::Exec("delete from personnel_file where `员工编号`<>'s'");
  EXPECT_EQ(Post(args), kNobody);
  EXPECT_EQ(Rows(), "0");
}

// Staff that cannot be read is nobody checked, not nobody to notify.
TEST_F(EverybodyTest, UnreadableStaffFailsThePost) {
  hostsim_set("config.进销存是否提醒", "1");
  hostsim_set("fail_match", "personnel_file");
  EXPECT_EQ(Post(args), kFailed);
  EXPECT_EQ(Outline("s", args.connection), "report / config / multi / report");
  EXPECT_EQ(Rows(), "0");
}

TEST_F(EverybodyTest, ListOtherEmployeesInQueryOrder) {
  const ConnectionHandle connection = testdb::Connection();
  EXPECT_EQ(posting::ListOtherEmployees(testdb::Routines(), connection, "s"), "a,b,c,d,");
  EXPECT_EQ(posting::ListOtherEmployees(testdb::Routines(), connection, ""), "a,b,c,d,s,");
  EXPECT_EQ(posting::ListOtherEmployees(testdb::Routines(), connection, "S"), "a,b,c,d,s,") << "bytes compared";
  EXPECT_EQ(testdb::Journal().at(0),
            "外部接口_多项查询\t" + std::to_string(connection.raw()) + "\tselect  `员工编号` from  personnel_file");
  testdb::Exec("delete from personnel_file");
  EXPECT_EQ(posting::ListOtherEmployees(testdb::Routines(), connection, "s"), "");
  hostsim_set("fail_match", "personnel_file");
  EXPECT_EQ(posting::ListOtherEmployees(testdb::Routines(), connection, "s"), std::nullopt) << "failed, not a list";
}

TEST_F(PostingTest, StoredRowHoldsEveryValue) {
  Employee("a", "1");
  testdb::HostExec("SET timestamp=1700000000");
  struct Case {
    const char* sender;
    std::string content;
    std::int32_t id;
    const char* contentHex;
    const char* target;
    // clang-format off
  } const cases[] = {
      {"s", "abc", 7, "616263", "7"},
      {"s", "", 7, "00", "7"},  // an empty content is stored as one NUL byte
      {"", "第一行\r\n'引号'\\", -5, nullptr, "-5"},
      {"s", "x", INT_MIN, "78", "-2147483648"},
      {"s", "x", INT_MAX, "78", "2147483647"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Args args = Defaults();
    args.sender = c.sender;
    args.content = c.content;
    args.id = c.id;
    ASSERT_EQ(Post(args), kPosted) << c.content;
    const std::string row = " from dxx_ts where `id`=" + testdb::Value("select max(`id`) from dxx_ts");
    const std::vector<std::string> expected = {c.sender, ",a,", "006", c.target, "0601", "", "0", "1"};
    EXPECT_EQ(testdb::Row("select `发送人`,`收件人`,`类型`,`目标id`,`菜单编号`,`删除人员`,`删除人员` is null,"
                          "`时间`=from_unixtime(1700000000)" +
                          row),
              expected)
        << c.content;
    EXPECT_EQ(testdb::Hex("select `内容`" + row), c.contentHex ? c.contentHex : HexOf(c.content));
  }
}

TEST_F(PostingTest, SubjectChangesNothing) {
  Employee("a", "1");
  testdb::HostExec("SET timestamp=1700000000");
  for (const char* subject : {"", "任何主题", "'"}) {
    Args args = Defaults();
    args.subject = subject;
    ASSERT_EQ(Post(args), kPosted);
  }
  EXPECT_EQ(
      testdb::Value("select count(distinct `发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
                    "from dxx_ts"),
      "1");
  EXPECT_EQ(Rows(), "3");
}

// Quote, backslash and a double-byte character whose trail byte is a backslash, in every value
// spliced into a statement, arrive in the row byte for byte.
TEST_F(PostingTest, SplicedTextsAreStoredLiterally) {
  const std::string value = "it's \\ \xD5\x5C \"x\" \xD5\x5C";
  Employee(value, "1");
  ASSERT_EQ(testdb::Hex("select `员工编号` from gxsz"), HexOf(value));
  Args args = Defaults();
  args.sender = args.recipients = args.content = args.program = args.menu = value;
  ASSERT_EQ(Post(args), kPosted);
  EXPECT_EQ(testdb::Hex("select `发送人` from dxx_ts"), HexOf(value));
  EXPECT_EQ(testdb::Hex("select `收件人` from dxx_ts"), HexOf("," + value + ","));
  EXPECT_EQ(testdb::Hex("select `类型` from dxx_ts"), HexOf(value));
  EXPECT_EQ(testdb::Hex("select `菜单编号` from dxx_ts"), HexOf(value));
  EXPECT_EQ(testdb::Hex("select `内容` from dxx_ts"), HexOf(value));
}

// Every path: the journal, the answer and what stays in dxx_ts. Faults are the server's own
// errors (the stand-in host's injection, or triggers that change or refuse the row).
TEST_F(PostingTest, EachPathReportsAndLeavesWhatItShould) {
  struct Case {
    const char* path;
    std::function<void()> arrange;
    std::int32_t result;
    const char* outline;
    const char* rows;  // rows in dxx_ts afterwards
    const char* content;  // HEX of 内容 of the row, "NULL" when it was not written
    // clang-format off
  } const cases[] = {
      {"posted", [] {}, kPosted,
       "report / multi / single / time / report / single / report / execute / single / single / report / report", "1",
       "E58685E5AEB9"},
      {"server time unavailable", [] { hostsim_set("fail_match", "NOW()"); }, kFailed,
       "report / multi / single / time / report", "0", nullptr},
      {"insert refused", [] { hostsim_set("fail_match", "insert into dxx_ts"); }, kFailed,
       "report / multi / single / time / report / single / report / execute / report / report / message 001_012_00007 "
       "'' / report",
       "0", nullptr},
      {"lookup failed: the row is complete all the same",
       [] { hostsim_set("fail_match", "from dxx_ts where"); }, kFailed,
       "report / multi / single / time / report / single / report / execute / single / single / single / report / "
       "report",
       "1", "E58685E5AEB9"},
      // A trigger's change is no cut of the values: the row is not taken for the post's own.
      {"row not found by its values",
       [] {
         testdb::Exec("create trigger altered before insert on dxx_ts for each row "
                      "set new.`菜单编号`=concat(new.`菜单编号`,'x')");
       },
       kFailed,
       "report / multi / single / time / report / single / report / execute / single / single / single / report / "
       "report / error / execute / message 001_012_00035 '" NOT_AS_INSERTED("1") "' / report",
       "1", "E58685E5AEB9"},
      {"the room of 收件人 and gxsz's key unknown: posted all the same, after the twin check",
       [] { hostsim_set("fail_match", "information_schema"); }, kPosted,
       "report / multi / single / multi / time / report / single / report / execute / single / single / report / report", "1",
       "E58685E5AEB9"},
      {"opt-in lookup failed", [] { hostsim_set("fail_match", "from gxsz"); }, kFailed, "report / multi / report",
       "0", nullptr},
      {"generated id unavailable: found by its values", [] { hostsim_set("fail_match", "LAST_INSERT_ID"); }, kPosted,
       "report / multi / single / time / report / single / report / execute / single / single / report / report", "1",
       "E58685E5AEB9"},
  };
  // clang-format on
  for (const Case& c : cases) {
    testdb::Reset();
    Employee("a", "1");
    Employee("b", "0");
    c.arrange();
    Args args = Defaults();
    args.recipients = "a,b";
    args.content = u8"内容";
    EXPECT_EQ(Post(args), c.result) << c.path;
    EXPECT_EQ(Outline("s", args.connection), c.outline) << c.path;
    EXPECT_EQ(Rows(), c.rows) << c.path;
    if (c.content) {
      const std::string stored = testdb::Value("select coalesce(hex(`内容`),'NULL') from dxx_ts");
      EXPECT_EQ(stored, c.content) << c.path;
    }
  }
}

// Two posts with the same six values in the same second: each content lands in its own row,
// also when the row has to be found by its values (the newest one is taken).
TEST_F(PostingTest, IdenticalPostsInOneSecondKeepTheirOwnContent) {
  Employee("a", "1");
  testdb::HostExec("SET timestamp=1700000000");
  Args args = Defaults();
  for (const char* content : {"first", "second"}) {
    args.content = content;
    ASSERT_EQ(Post(args), kPosted) << content;
  }
  hostsim_set("fail_match", "LAST_INSERT_ID");
  args.content = "third";
  ASSERT_EQ(Post(args), kPosted);
  const std::vector<std::vector<std::string>> expected = {{"first"}, {"second"}, {"third"}};
  EXPECT_EQ(testdb::Rows("select `内容` from dxx_ts order by `id`"), expected);
  EXPECT_EQ(testdb::Value("select count(distinct `时间`) from dxx_ts"), "1");
}

TEST_F(PostingTest, MegabyteContent) {
  Employee("a", "1");
  std::string content(1 << 20, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(1 + i % 255);
  Args args = Defaults();
  args.content = content;
  ASSERT_EQ(Post(args), kPosted);
  EXPECT_EQ(testdb::Value("select `内容` from dxx_ts") == content, true);
}

TEST_F(PostingTest, TenThousandRecipients) {
  std::string values, recipients, kept = ",";
  for (int i = 1; i <= 10000; ++i) {
    const std::string n = std::to_string(i);
    values += (i > 1 ? ",('" : "('") + n + "','" + (i % 2 ? "0" : "1") + "')";
    recipients += (i > 1 ? "," : "") + n;
    if (i % 2 == 0) kept += n + ",";
  }
  testdb::Exec("insert into gxsz values " + values);
  Args args = Defaults();
  args.recipients = recipients;
  ASSERT_EQ(Post(args), kPosted);
  EXPECT_EQ(Recipients() == kept, true) << "stored " << Recipients().size() << " bytes, expected " << kept.size();
}

}  // namespace
