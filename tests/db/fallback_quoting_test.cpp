// When the session question fails, the module does not know the sql_mode, and every text value
// goes as a GBK hex literal. Such a literal must store exactly the bytes given, with backslash
// escapes and under NO_BACKSLASH_ESCAPES, and compare as the quoted literal of an asked session
// does (the column's collation, a number beside a number). Through the module, the question fails
// for real: the host's connection runs through a relay that cuts it when the question passes, and
// the client library reconnects for the host's next statement, as a host's may.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mysql.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "boundary/exports.h"
#include "db/comma_list.h"
#include "db/db_statements.h"
#include "db/escape.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/hex.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

const char kNoBackslashes[] = "SET SESSION sql_mode=CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')";

// A backslash, a quote and GBK characters whose trail byte is a backslash, alone and together.
struct Text {
  const char* name;
  std::string bytes;
};
// clang-format off
const Text kTexts[] = {
    {"backslash", "a\\b"},
    {"quote", "q'r"},
    {"D5 5C", "\xD5\x5C"},
    {"BF 5C quote", "\xBF\x5C'x"},
    {"backslash quote", "\\'"},
    {"NUL and newline", std::string("n\0\nx", 4)},
    {"张三", "\xD5\xC5\xC8\xFD"},
};
// clang-format on

// Relays connections on a port of its own to the test server, and cuts the connection that next
// carries the session question, before the server sees it: the question fails with the connection
// lost, and whatever connects next is relayed as usual.
class CuttingRelay {
 public:
  CuttingRelay() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
      ADD_FAILURE() << "relay: " << std::strerror(errno);
    }
    port_ = ntohs(at.sin_port);
    accepting_ = std::thread([this] { Accept(); });
  }
  ~CuttingRelay() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    accepting_.join();
    close(listener_);
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const int fd : sockets_) shutdown(fd, SHUT_RDWR);
    for (std::thread& t : pumps_) t.join();
    for (const int fd : sockets_) close(fd);
  }
  CuttingRelay(const CuttingRelay&) = delete;
  CuttingRelay& operator=(const CuttingRelay&) = delete;

  unsigned port() const { return port_; }
  void CutAtNextQuestion() { armed_ = true; }

 private:
  void Accept() {
    for (;;) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0 || stopping_) {
        if (client >= 0) close(client);
        return;
      }
      const int server = ToServer();
      const std::lock_guard<std::mutex> lock(mutex_);
      sockets_.insert(sockets_.end(), {client, server});
      pumps_.emplace_back([this, client, server] { Pump(client, server, true); });
      pumps_.emplace_back([this, client, server] { Pump(server, client, false); });
    }
  }
  static int ToServer() {
    const testdb::Settings s = testdb::ReadSettings();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(s.port));
    inet_pton(AF_INET, s.host.c_str(), &at.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) ADD_FAILURE() << "relay to the server";
    return fd;
  }
  void Pump(int from, int to, bool fromClient) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(from, buffer, sizeof buffer);
      if (n <= 0) break;
      if (fromClient && armed_ &&
          std::string(buffer, static_cast<std::size_t>(n)).find(db::sql::kSessionQuestion) != std::string::npos) {
        armed_ = false;
        break;
      }
      if (write(to, buffer, static_cast<std::size_t>(n)) != n) break;
    }
    shutdown(from, SHUT_RDWR);
    shutdown(to, SHUT_RDWR);
  }

  int listener_;
  unsigned port_ = 0;
  std::atomic<bool> armed_{false}, stopping_{false};
  std::thread accepting_;
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> pumps_;
};

// A connection of the host's own, gbk, sent the statement init after connecting and again after
// every reconnect; through the relay when there is one, and then reconnecting by itself.
class OwnConnection {
 public:
  explicit OwnConnection(const char* init, const CuttingRelay* relay = nullptr) : mysql_(mysql_init(nullptr)) {
    const testdb::Settings s = testdb::ReadSettings();
    const my_bool reconnect = relay != nullptr;
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "gbk");
    mysql_options(mysql_, MYSQL_OPT_RECONNECT, &reconnect);
    if (init) mysql_options(mysql_, MYSQL_INIT_COMMAND, init);
    if (!mysql_real_connect(mysql_, relay ? "127.0.0.1" : s.host.c_str(), s.user.c_str(), s.password.c_str(),
                            testdb::DatabaseName().c_str(), relay ? relay->port() : s.port, nullptr, 0)) {
      ADD_FAILURE() << "connect: " << mysql_error(mysql_);
    }
  }
  ~OwnConnection() { mysql_close(mysql_); }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;

  ConnectionHandle handle() const { return ConnectionHandle(reinterpret_cast<Handle>(mysql_)); }
  // The server's error number, 0 when the statement ran.
  unsigned Run(const std::string& sql) const {
    if (mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return mysql_errno(mysql_);
    if (MYSQL_RES* res = mysql_store_result(mysql_)) mysql_free_result(res);
    return 0;
  }
  // The first column of the first row; nullopt when the statement failed.
  std::optional<std::string> Value(const std::string& sql) const {
    if (mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return std::nullopt;
    MYSQL_RES* res = mysql_store_result(mysql_);
    if (!res) return std::nullopt;
    const MYSQL_ROW row = mysql_fetch_row(res);
    std::optional<std::string> value = row && row[0] ? std::optional<std::string>(row[0]) : std::nullopt;
    mysql_free_result(res);
    return value;
  }

 private:
  MYSQL* mysql_;
};

std::vector<std::string> JournalOf(const std::string& routine) {
  std::vector<std::string> lines;
  for (const std::string& line : testdb::Journal())
    if (line.rfind(routine + "\t", 0) == 0) lines.push_back(line);
  return lines;
}

class FallbackQuotingTest : public ::testing::Test {
 protected:
  void SetUp() override { testdb::Reset(); }
};

// Each text stored through the unasked literal on sessions with and without backslash escapes;
// bytes that are not GBK are refused by the server, never stored as something else.
TEST_F(FallbackQuotingTest, AnUnaskedLiteralStoresItsBytesInEitherMode) {
  for (const char* init : {static_cast<const char*>(nullptr), kNoBackslashes}) {
    SCOPED_TRACE(init ? "NO_BACKSLASH_ESCAPES" : "backslash escapes");
    const OwnConnection c(init);
    for (const Text& t : kTexts) {
      SCOPED_TRACE(t.name);
      testdb::Exec("delete from gxsz");
      ASSERT_EQ(c.Run("insert into gxsz values (" + db::Quoted(db::Session(), t.bytes) + ", '1')"), 0u);
      EXPECT_EQ(testdb::Value("select hex(`员工编号`) from gxsz"), HexOf(t.bytes));
    }
    testdb::Exec("delete from gxsz");
    for (const std::string bad : {"\x80", "a\xFF", "\xD5"}) {
      EXPECT_EQ(c.Run("insert into gxsz values (" + db::Quoted(db::Session(), bad) + ", '1')"), 1300u) << HexOf(bad);
    }
    EXPECT_EQ(testdb::Value("select count(*) from gxsz"), "0");
  }
}

// Every comparison the module makes with a text value answers for the unasked literal what it
// answers for the asked session's quoted one: equality and IN under the column's collation (case
// and trailing spaces), the membership test, a number column, information_schema's utf8 names.
TEST_F(FallbackQuotingTest, AnUnaskedLiteralComparesAsAQuotedOne) {
  testdb::Exec("insert into gxsz values ('a\\\\b', '1'), ('q''r', '1'), (X'D55C', '1'), ('E1', '1')");
  testdb::Exec("insert into zg_rc (`id`, `日志日期`) values (12, 'x')");
  testdb::Exec(testrows::InsertReminder(testrows::To(",A\\B,q'r,\xD5\x5C,e1,")));
  struct Value {
    std::string text;
    const char* count;  // what both literals must count
  };
  struct Case {
    const char* name;
    std::string (*count)(const db::Session&, const std::string&);  // a statement counting the matches
    std::vector<Value> values;
  };
  // clang-format off
  const Case cases[] = {
      {"equality", [](const db::Session& s, const std::string& v) {
         return "select count(*) from gxsz where `员工编号`=" + db::Quoted(s, v); },
       {{"a\\b", "1"}, {"A\\B", "1"}, {"a\\b ", "1"}, {"Q'R", "1"}, {"\xD5\x5C", "1"}, {"e1", "1"}, {"x", "0"}}},
      {"in", [](const db::Session& s, const std::string& v) {
         return "select count(*) from gxsz where `员工编号` in (" + db::Quoted(s, v) + "," + db::Quoted(s, "zz") + ")"; },
       {{"A\\B", "1"}, {"q'r ", "1"}, {"\xD5\x5C", "1"}, {"E1", "1"}, {"x", "0"}}},
      {"membership", [](const db::Session& s, const std::string& v) {
         return "select count(*) from dxx_ts where " + db::MemberCondition(s, "收件人", v) + ">0"; },
       {{"a\\b", "1"}, {"Q'R", "1"}, {"\xD5\x5C", "1"}, {"E1", "1"}, {"e1 ", "0"}}},
      {"number column", [](const db::Session& s, const std::string& v) {
         return "select count(*) from zg_rc where `id`=" + db::Quoted(s, v); },
       {{"12", "1"}, {"012", "1"}, {"13", "0"}}},
      {"information_schema", [](const db::Session& s, const std::string& v) {
         return "select count(*) from information_schema.`COLUMNS` where `TABLE_SCHEMA`=database() and `TABLE_NAME`=" +
                db::Quoted(s, v) + " and `COLUMN_NAME`=" + db::Quoted(s, "收件人"); },
       {{"dxx_ts", "1"}, {"gxsz_", "0"}}},
  };
  // clang-format on
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "NO_BACKSLASH_ESCAPES" : "backslash escapes");
    const OwnConnection c(plain ? kNoBackslashes : nullptr);
    const db::Session asked{true, db::Charset::Gbk, plain, 0};
    for (const Case& k : cases) {
      for (const Value& v : k.values) {
        SCOPED_TRACE(std::string(k.name) + " " + HexOf(v.text));
        EXPECT_EQ(c.Value(k.count(asked, v.text)), std::optional<std::string>(v.count)) << k.count(asked, v.text);
        EXPECT_EQ(c.Value(k.count(db::Session(), v.text)), std::optional<std::string>(v.count))
            << k.count(db::Session(), v.text);
      }
    }
  }
}

// The statement a routine sent whose text holds needle, or "".
std::string SentWith(const std::string& routine, const std::string& needle) {
  for (const std::string& line : JournalOf(routine))
    if (line.find(needle) != std::string::npos) return line;
  return "";
}

bool HasNoBackslashEscapes(const OwnConnection& c) {
  return c.Value("select @@sql_mode").value_or("").find("NO_BACKSLASH_ESCAPES") != std::string::npos;
}

// A post whose question is lost: the filter still finds the recipients by the column's collation,
// and the row holds every text as given on the reconnected NO_BACKSLASH_ESCAPES session.
TEST_F(FallbackQuotingTest, APostWhoseSessionQuestionFailedStoresItsTextsExactly) {
  CuttingRelay relay;
  const OwnConnection c(kNoBackslashes, &relay);
  testdb::Exec("insert into gxsz values (" + testrows::Lit("a\\b") + ",'1'), (" + testrows::Lit("q'r") + ",'1'), (" +
               testrows::Lit("\xD5\x5C") + ",'1'), ('off','0')");
  const std::string sender = "s\\'\xBF\x5C", menu = "M\\1'", content = "c\\'\xD5\x5C";
  relay.CutAtNextQuestion();
  EXPECT_EQ(posting::PostReminder(testdb::Routines(), c.handle(), sender, "A\\B,q'r,\xD5\x5C,off,nobody", "", content,
                                  "006", menu, 7),
            posting::kPosted);
  ASSERT_NE(SentWith("外部接口_执行语句", "insert into dxx_ts"), "");
  EXPECT_NE(SentWith("外部接口_执行语句", "insert into dxx_ts").find("_gbk X'"), std::string::npos)
      << "the session question did not fail";
  EXPECT_TRUE(HasNoBackslashEscapes(c));
  EXPECT_EQ(testdb::Row("select hex(`发送人`), hex(`收件人`), hex(`菜单编号`), hex(`内容`), `删除人员` from dxx_ts"),
            (std::vector<std::string>{HexOf(sender), HexOf(",A\\B,q'r,\xD5\x5C,"), HexOf(menu), HexOf(content), ""}));
}

// The window opened and 知道了 clicked, each after the question is lost: the membership test finds
// the row by the column's collation, and 删除人员 gets the employee's number as given.
TEST_F(FallbackQuotingTest, AWindowWhoseSessionQuestionFailedMatchesAndMarksExactly) {
  headless::Reset();
  CuttingRelay relay;
  const OwnConnection c(kNoBackslashes, &relay);
  const std::string employee = "e\\'\xD5\x5C";
  testdb::Exec(testrows::InsertReminder(testrows::To(",E\\'\xD5\x5C,z,")));
  testdb::FreshState fresh;
  relay.CutAtNextQuestion();
  const WindowHandle w(ExportRemind(c.handle().raw(), employee.c_str()));
  ASSERT_TRUE(w);
  EXPECT_NE(SentWith("外部接口_多项查询", "select `id` from dxx_ts").find("_gbk X'"), std::string::npos)
      << "the session question did not fail";
  relay.CutAtNextQuestion();
  ASSERT_TRUE(headless::Click(w, window::kAckButton));
  EXPECT_NE(SentWith("外部接口_执行语句", "update dxx_ts set").find("_gbk X'"), std::string::npos)
      << "the session question did not fail";
  EXPECT_TRUE(HasNoBackslashEscapes(c));
  EXPECT_EQ(testdb::Hex("select `删除人员` from dxx_ts"), HexOf("," + employee + ","));
  EXPECT_EQ(JournalOf("外部接口_信息框"), std::vector<std::string>{});
}

}  // namespace
