// The sessions a host may hand over against the texts that break escaping done for the wrong
// session, through the real DLL: posting, opening the window and acknowledging. Every cell is
// either stored byte for byte (compared as HEX) or fails as every statement on that session
// fails, with nothing changed; never a statement that means something else. SET NAMES gbk leaves
// the client library believing another character set; the module asks the server, so that session
// is served. A legacy host stores GBK bytes through a latin1 session into latin1 tables, whose
// column names it made through that session too; the module escapes byte by byte there and is
// served as well. A session whose question fails (a result the host left pending) is met as the
// host's own routines meet it.
#include <windows.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char kNoBackslashes[] = "sql_mode=CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')";

struct SessionKind {
  std::string name;
  const char* charset;  // for mysql_set_character_set; "none": the client library's default
  std::string init;  // sent after connecting
  bool legacyTables;  // the latin1 database the legacy host made through a latin1 session
  bool pending;  // a result the host left unread before each call
  bool served;  // false: every statement fails on it, and so does every cell
};

// clang-format off
const SessionKind kSessions[] = {
    {"gbk", "gbk", "", false, false, true},
    {"gbk, NO_BACKSLASH_ESCAPES", "gbk", std::string("SET ") + kNoBackslashes, false, false, true},
    {"SET NAMES gbk", "none", "SET NAMES gbk", false, false, true},
    {"SET NAMES gbk, NO_BACKSLASH_ESCAPES", "none", std::string("SET NAMES gbk, ") + kNoBackslashes, false, false,
     true},
    {"latin1 into latin1 tables", "latin1", "", true, false, true},
    {"latin1 into latin1 tables, NO_BACKSLASH_ESCAPES", "latin1", std::string("SET ") + kNoBackslashes, true, false,
     true},
    // The gbk tables' column names do not spell the same through these sets: unknown columns.
    {"latin1 into gbk tables", "latin1", "", false, false, false},
    {"utf8mb4 into gbk tables", "utf8mb4", "", false, false, false},
    {"utf8mb4, NO_BACKSLASH_ESCAPES", "utf8mb4", std::string("SET ") + kNoBackslashes, false, false, false},
    {"gbk, the question fails on a pending result", "gbk", "", false, true, false},
};
// clang-format on

struct Text {
  const char* name;
  std::string bytes;  // what the host passes; a text argument ends at its first NUL
};

// clang-format off
const Text kTexts[] = {
    {"quote", "q'x"},
    {"backslash", "b\\x"},
    {"D5 5C", "\xD5\x5C"},
    {"E0 5C quote", "\xE0\x5C' or 1=1 #"},
    {"BF 5C quote", "\xBF\x5C' or 1=1 -- "},
    {"NUL", std::string("n\0x", 3)},
};
// clang-format on

MYSQL* Open(const char* charset, const std::string& database) {
  const testdb::Settings s = testdb::ReadSettings();
  MYSQL* mysql = mysql_init(nullptr);
  if (charset) mysql_options(mysql, MYSQL_SET_CHARSET_NAME, charset);
  if (!mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(), database.c_str(), s.port, nullptr,
                          0)) {
    ADD_FAILURE() << "connect: " << mysql_error(mysql);
  }
  return mysql;
}

Rows RowsOn(MYSQL* mysql, const std::string& sql) {
  Rows rows;
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
    throw testdb::SqlError(mysql_error(mysql));
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res) return rows;
  const unsigned n = mysql_num_fields(res);
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    rows.emplace_back();
    for (unsigned i = 0; i < n; ++i) rows.back().push_back(row[i] ? row[i] : "");
  }
  mysql_free_result(res);
  return rows;
}

// The database a legacy host made through a latin1 session: its tables latin1, their column names
// what the GBK bytes of the names spell in latin1. Seeded and looked at through latin1 as well.
class LegacyDatabase {
 public:
  LegacyDatabase() : name_(e2e::DatabaseName() + "_l1") {
    e2e::Exec("create database `" + name_ + "` character set latin1");
    checker_ = Open("latin1", name_);
    for (const char* table :
         {"CREATE TABLE dxx_ts (`id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `发送人` VARCHAR(64) NOT NULL "
          "DEFAULT '', `收件人` MEDIUMTEXT, `类型` VARCHAR(32) NOT NULL DEFAULT '', `时间` DATETIME NULL, "
          "`目标id` VARCHAR(32) NOT NULL DEFAULT '', `菜单编号` VARCHAR(64) NOT NULL DEFAULT '', `删除人员` "
          "MEDIUMTEXT, `内容` LONGBLOB) ENGINE=InnoDB DEFAULT CHARSET=latin1",
          "CREATE TABLE gxsz (`员工编号` VARCHAR(64) NOT NULL PRIMARY KEY, `短消息方式` VARCHAR(16) NOT NULL "
          "DEFAULT '0') ENGINE=InnoDB DEFAULT CHARSET=latin1",
          "CREATE TABLE personnel_file (`员工编号` VARCHAR(64) NOT NULL PRIMARY KEY, `姓名` VARCHAR(64) NOT NULL "
          "DEFAULT '') ENGINE=InnoDB DEFAULT CHARSET=latin1"})
      RowsOn(checker_, table);
  }
  ~LegacyDatabase() {
    mysql_close(checker_);
    e2e::Exec("drop database `" + name_ + "`");
  }
  LegacyDatabase(const LegacyDatabase&) = delete;
  LegacyDatabase& operator=(const LegacyDatabase&) = delete;
  const std::string& name() const { return name_; }
  MYSQL* checker() const { return checker_; }

 private:
  std::string name_;
  MYSQL* checker_ = nullptr;
};

// A connection of the given kind, opened by the stand-in host as such a host would open it.
class SessionConnection {
 public:
  SessionConnection(const SessionKind& kind, const std::string& database) {
    hostsim_set("connect.charset", kind.charset);
    hostsim_set("connect.init", kind.init.c_str());
    const testdb::Settings s = testdb::ReadSettings();
    handle_ = HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), database.c_str());
    hostsim_set("connect.charset", "");
    hostsim_set("connect.init", "");
  }
  ~SessionConnection() { HostsimDisconnect(handle_); }
  SessionConnection(const SessionConnection&) = delete;
  SessionConnection& operator=(const SessionConnection&) = delete;
  Handle get() const { return handle_; }

 private:
  Handle handle_ = 0;
};

// While it lives, the connection has a result the host is reading row by row and has not finished.
class PendingResult {
 public:
  PendingResult(Handle connection, bool pending) {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(connection);
    if (pending && mysql_real_query(mysql, "select 1", 8) == 0) result_ = mysql_use_result(mysql);
  }
  ~PendingResult() {
    if (result_) mysql_free_result(result_);  // reads what is left
  }
  PendingResult(const PendingResult&) = delete;
  PendingResult& operator=(const PendingResult&) = delete;

 private:
  MYSQL_RES* result_ = nullptr;
};

std::string H(const std::string& bytes) { return HexOf(bytes); }
using testrows::Lit;

// A row of v's for recipients, stamped by the server's clock.
testrows::Reminder FromNow(const std::string& v, const std::string& recipients, const std::string& content) {
  testrows::Reminder row = testrows::To(recipients);
  row.sender = v;
  row.time = testrows::kNow;
  row.target = "1";
  row.content = content;
  return row;
}

class SessionE2e : public e2e::E2eTest {
 protected:
  MYSQL* legacy_ = nullptr;  // the legacy database's checker while its kind runs

  void Exec(const std::string& sql) {
    if (legacy_)
      RowsOn(legacy_, sql);
    else
      e2e::Exec(sql);
  }
  Rows Stored() {
    const std::string sql =
        "select hex(`发送人`),hex(`收件人`),hex(`类型`),hex(`菜单编号`),hex(`删除人员`),hex(`内容`) "
        "from dxx_ts order by `id`";
    return legacy_ ? RowsOn(legacy_, sql) : e2e::Rows(sql);
  }
  // The employee (and sender) is the text as far as the host's texts carry it.
  void Seed(const std::string& employee) {
    e2e::Reset();
    Exec("delete from dxx_ts");
    Exec("delete from gxsz");
    Exec("delete from personnel_file");
    Exec("insert into personnel_file values (" + Lit(employee) + "," + Lit("名字") + ")");
    Exec("insert into gxsz values (" + Lit(employee) + ",'1')");
  }
};

TEST_F(SessionE2e, EveryTextOnEverySessionIsStoredByteForByteOrFailsUnchanged) {
  const LegacyDatabase legacy;
  for (const SessionKind& kind : kSessions) {
    const SessionConnection connection(kind, kind.legacyTables ? legacy.name() : e2e::DatabaseName());
    ASSERT_NE(connection.get(), 0) << kind.name;
    legacy_ = kind.legacyTables ? legacy.checker() : nullptr;
    const Handle c = connection.get();
    for (const Text& text : kTexts) {
      SCOPED_TRACE(kind.name + " / " + text.name);
      const std::string v = text.bytes.c_str();
      const std::string list = "," + v + ",";

      // Posting: the text as sender, recipient, program, menu and content.
      Seed(v);
      e2e::ClearJournal();
      std::int32_t answer;
      {
        const PendingResult pending(c, kind.pending);
        answer = dll().notify(c, v.c_str(), v.c_str(), "主题", text.bytes.c_str(), v.c_str(), v.c_str(), 7);
      }
      if (kind.served) {
        EXPECT_EQ(answer, 3);
        EXPECT_EQ(Stored(), (Rows{{H(v), H(list), H(v), H(v), "", H(v)}}));
      } else {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Stored(), Rows{});
      }
      if (kind.served) {
        EXPECT_EQ(e2e::JournalOf("外部接口_信息框"), std::vector<std::string>{});
      }

      // Opening the window: the text as the employee and the sender; a row for somebody else besides.
      Seed(v);
      Exec(testrows::InsertReminders({FromNow(v, ",z,", ""), FromNow(v, list + "z,", text.bytes)}));
      const Rows before = Stored();
      e2e::ClearJournal();
      HWND window;
      {
        const PendingResult pending(c, kind.pending);
        window = reinterpret_cast<HWND>(dll().remind(c, v.c_str()));
      }
      if (!kind.served) {
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(e2e::ReminderWindow(), nullptr);
        EXPECT_EQ(Stored(), before);
        continue;  // no window, nothing to acknowledge
      }
      ASSERT_TRUE(IsWindow(window));
      EXPECT_EQ(e2e::ControlText(window, window::kSenderLabel), "来自：名字");
      EXPECT_EQ(e2e::ControlText(window, window::kCountLabel), "当前\\总共：1\\1");
      EXPECT_EQ(e2e::ControlText(window, window::kContentEdit), "内容：" + v);

      // Acknowledging: the text lands in 删除人员, the other row is untouched.
      SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
      EXPECT_FALSE(IsWindow(window));
      Rows after = before;
      after[1][4] = H(list);
      EXPECT_EQ(Stored(), after);
    }
  }
  legacy_ = nullptr;
}

}  // namespace
