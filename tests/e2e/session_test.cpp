// The sessions a host may hand over against the texts that break escaping done for the wrong
// session, through the real DLL: posting, opening the window and acknowledging. Every cell is
// either stored byte for byte (compared as HEX) or refused with a clear error before anything is
// sent; never a statement that means something else. SET NAMES gbk leaves the client library
// believing another character set; the module asks the server, so that session is served.
#include <windows.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "support/hex.h"
#include "window/layout.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char kNoBackslashes[] = "sql_mode=CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')";

struct SessionKind {
  std::string name;
  const char* charset;  // for mysql_set_character_set; "none": the client library's default
  std::string init;  // sent after connecting
  const char* refusedCharset;  // nullptr: served
};

const SessionKind kSessions[] = {
    {"gbk", "gbk", "", nullptr},
    {"gbk, NO_BACKSLASH_ESCAPES", "gbk", std::string("SET ") + kNoBackslashes, nullptr},
    {"SET NAMES gbk", "none", "SET NAMES gbk", nullptr},
    {"SET NAMES gbk, NO_BACKSLASH_ESCAPES", "none", std::string("SET NAMES gbk, ") + kNoBackslashes, nullptr},
    {"latin1", "latin1", "", "latin1"},
    {"latin1, NO_BACKSLASH_ESCAPES", "latin1", std::string("SET ") + kNoBackslashes, "latin1"},
    {"utf8mb4", "utf8mb4", "", "utf8mb4"},
    {"utf8mb4, NO_BACKSLASH_ESCAPES", "utf8mb4", std::string("SET ") + kNoBackslashes, "utf8mb4"},
};

struct Text {
  const char* name;
  std::string bytes;  // what the host passes; a text argument ends at its first NUL
};

const Text kTexts[] = {
    {"quote", "q'x"},
    {"backslash", "b\\x"},
    {"D5 5C", "\xD5\x5C"},
    {"E0 5C quote", "\xE0\x5C' or 1=1 #"},
    {"NUL", std::string("n\0x", 3)},
};

// A connection of the given kind, opened by the stand-in host as such a host would open it.
class SessionConnection {
 public:
  explicit SessionConnection(const SessionKind& kind) {
    hostsim_set("connect.charset", kind.charset);
    hostsim_set("connect.init", kind.init.c_str());
    const testdb::Settings s = testdb::ReadSettings();
    handle_ = HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), e2e::DatabaseName().c_str());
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

std::string H(const std::string& bytes) { return HexOf(bytes); }
std::string Lit(const std::string& bytes) { return "X'" + HexOf(bytes) + "'"; }

Rows Stored() {
  return e2e::Rows("select hex(`发送人`),hex(`收件人`),hex(`类型`),hex(`菜单编号`),hex(`删除人员`),hex(`内容`) "
                   "from dxx_ts order by `id`");
}

class SessionE2e : public e2e::E2eTest {
 protected:
  // The employee (and sender) is the text as far as the host's texts carry it.
  void Seed(const std::string& employee) {
    e2e::Reset();
    e2e::Exec("insert into personnel_file values (" + Lit(employee) + ",'名字')");
    e2e::Exec("insert into gxsz values (" + Lit(employee) + ",'1')");
  }

  // The one message of a refused call names the session's character set; nothing reached the server.
  void ExpectRefused(Handle connection, const char* charset) {
    const std::vector<std::string> messages = e2e::JournalOf("外部接口_信息框");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("外部接口_信息框\t" + std::to_string(connection) + "\t001_002_00001\t", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find(std::string("字符集是") + charset), std::string::npos) << messages[0];
    EXPECT_EQ(hostsim_statement_count(), 0);
  }
};

TEST_F(SessionE2e, EveryTextOnEverySessionIsStoredByteForByteOrRefused) {
  for (const SessionKind& kind : kSessions) {
    const SessionConnection connection(kind);
    ASSERT_NE(connection.get(), 0) << kind.name;
    const Handle c = connection.get();
    for (const Text& text : kTexts) {
      SCOPED_TRACE(kind.name + " / " + text.name);
      const std::string v = text.bytes.c_str();
      const std::string list = "," + v + ",";

      // Posting: the text as sender, recipient, program, menu and content.
      Seed(v);
      const std::int32_t answer = dll().notify(c, v.c_str(), v.c_str(), "主题", text.bytes.c_str(), v.c_str(),
                                               v.c_str(), 7);
      if (kind.refusedCharset) {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Stored(), Rows{});
        ExpectRefused(c, kind.refusedCharset);
      } else {
        EXPECT_EQ(answer, 3);
        EXPECT_EQ(Stored(), (Rows{{H(v), H(list), H(v), H(v), "", H(v)}}));
      }

      // Opening the window: the text as the employee and the sender; a row for somebody else besides.
      Seed(v);
      e2e::Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values "
                "(" + Lit(v) + ",',z,','006',now(),'1','M1','',''),(" + Lit(v) +
                "," + Lit(list + "z,") + ",'006',now(),'1','M1',''," + Lit(text.bytes) + ")");
      const Rows before = Stored();
      e2e::ClearJournal();
      HWND window = reinterpret_cast<HWND>(dll().remind(c, v.c_str()));
      if (kind.refusedCharset) {
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(e2e::ReminderWindow(), nullptr);
        ExpectRefused(c, kind.refusedCharset);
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
}

}  // namespace
