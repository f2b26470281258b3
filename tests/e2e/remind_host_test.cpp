// remind-host.exe run as a child process, the way a person runs it: each mistake in an argument or
// the connection gives its one-line reason and a non-zero status before anything is written, and
// the commands that work print their answers with what they mean.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_support.h"
#include "win32/code_page.h"

namespace {

using e2e::FirstLine;
using e2e::Outcome;
using e2e::ScopedVariable;

Outcome RemindHost(const std::vector<std::string>& args, const std::string& input = std::string()) {
  return e2e::RunProgram(L"remind-host.exe", args, input);
}

// The row the last post made: ids are read back, since a cluster steps them by its size.
std::string NewestId() { return e2e::Value("SELECT MAX(`id`) FROM dxx_ts"); }

class RemindHostTest : public e2e::E2eTest {
 protected:
  void SetUp() override {
    // Reset, run by the base SetUp, empties gxsz, so the opt-in rows have to come after it. They
    // make b and c reachable; a number without a row, such as nobody, is not.
    E2eTest::SetUp();
    e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1'),('c','1')");
  }
  // A post that would be written, with options replaced or added; --content-file replaces --content.
  std::vector<std::string> Post(const std::vector<std::string>& change) const {
    // The order matters to CommandLineFormsAndWhomAPostReached, which erases by position:
    // --database and its value are at 0 and 1, post at 2, --to and its value at 5 and 6.
    std::vector<std::string> args = {
        "--database", e2e::DatabaseName(), "post", "--sender", "a",  "--to", "b", "--subject", "s", "--content",
        "c",          "--program",         "006",  "--menu",   "M1", "--id", "42"};
    // Gives the index of an option, or args.size() when it is absent. The search stops before the
    // last element, so an option it finds has a value after it.
    auto named = [&args](const std::string& name) {
      for (size_t at = 0; at + 1 < args.size(); ++at)
        if (args[at] == name) return at;
      return args.size();
    };
    // A change that names --content itself keeps it beside --content-file, which is how the case
    // of content given twice gets both. Looking through the whole change first makes the order of
    // the pairs irrelevant.
    bool content = false;
    for (size_t i = 0; i + 1 < change.size(); i += 2) content = content || change[i] == "--content";
    for (size_t i = 0; i + 1 < change.size(); i += 2) {
      // Of the 17 default elements this takes out --content at 9 and its value at 10; appending
      // --content-file below makes them 17 again. The erase needs --content to be present, so a
      // change may name --content-file just once.
      if (change[i] == "--content-file" && !content)
        args.erase(args.begin() + named("--content"), args.begin() + named("--content") + 2);
      // Searched after the erase, which shifts the later options. An option already present gets
      // its new value in place; a new one goes to the end, so --to-file joins --to instead of
      // replacing it.
      const size_t at = named(change[i]);
      if (at < args.size())
        args[at + 1] = change[i + 1];
      else
        args.insert(args.end(), {change[i], change[i + 1]});
    }
    return args;
  }
};

TEST_F(RemindHostTest, EachMistakeGivesItsReasonAndWritesNothing) {
  const std::string bare = e2e::DatabaseName() + "_bare";
  // Without tables the connection succeeds and the post fails on the host's tables. IF NOT EXISTS
  // accepts a database left by a run that was cut short.
  e2e::Exec("CREATE DATABASE IF NOT EXISTS `" + bare + "`");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string reason;  // the start of the first line on standard error, after "remind-host: "
    const wchar_t* password;  // REMIND_DB_PASSWORD for the run, nullptr: as set
  };
  // Positions in the reasons count characters from 1, not bytes: after the two letters of ab, the
  // emoji is character 3.
  const std::vector<Case> cases = {
      {"wrong password", Post({}), "cannot connect to ", L"not-the-password"},
      {"server down", Post({"--port", "1"}), "cannot connect to ", nullptr},
      {"unknown database", Post({"--database", e2e::DatabaseName() + "_nosuch"}), "cannot connect to ", nullptr},
      {"no tables", Post({"--database", bare}), "database " + bare + " lacks the host's tables (error 1146", nullptr},
      {"port not a number", Post({"--port", "abc"}), "--port: not a whole number: abc", nullptr},
      {"port out of range", Post({"--port", "70000"}), "--port: out of range (1 to 65535): 70000", nullptr},
      {"id with letters", Post({"--id", "42abc"}), "--id: not a whole number: 42abc", nullptr},
      {"id too large", Post({"--id", "99999999999"}), "--id: out of range (-2147483648 to 2147483647): 99999999999",
       nullptr},
      {"emoji", Post({"--content", u8"ab\U0001F600"}), "--content: character 3 (U+1F600) has no GBK form", nullptr},
      {"Korean", Post({"--to", u8"b,안"}), "--to: character 3 (U+C548) has no GBK form", nullptr},
      {"missing content file", Post({"--content-file", "Z:\\no\\such\\file.txt"}),
       "--content-file: cannot read Z:\\no\\such\\file.txt: Windows error 3", nullptr},
      {"content twice", Post({"--content-file", "-", "--content", "c"}), "--content and --content-file: give only one",
       nullptr},
      {"unknown option", Post({"--colour", "red"}), "--colour: unknown option", nullptr},
      {"option of another command", Post({"--employee", "b"}), "--employee: post does not take it (show does)",
       nullptr},
      {"password on the command line", Post({"--password", "remind"}), "--password: not taken", nullptr},
      {"every missing option at once",
       {"post", "--sender", "a"},
       "post: --to or --to-file, --subject, --content or --content-file, --program, --menu and --id are required",
       nullptr},
      {"an unknown option before the command", {"--verbose", "list"}, "--verbose: unknown option", nullptr},
      {"a setting without =", Post({"--setting", "version_check"}), "--setting: not key=value: version_check", nullptr},
      {"an unknown setting", Post({"--setting", "colour=red"}), "--setting: unknown key colour", nullptr},
      {"an unwritable journal", Post({"--journal", "Z:\\no\\such\\folder\\journal.txt"}),
       "--journal: cannot write Z:\\no\\such\\folder\\journal.txt", nullptr},
      {"the euro sign, which Windows' 936 has and the server's gbk has not", Post({"--content", u8"\u20AC5"}),
       "--content: character 1 (U+20AC) has no GBK form", nullptr},
      {"both recipient forms", Post({"--to-file", "-"}), "--to and --to-file: give only one", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ScopedVariable> password;
    if (c.password) password.reset(new ScopedVariable(L"REMIND_DB_PASSWORD", c.password));
    const Outcome run = RemindHost(c.args);
    EXPECT_NE(run.status, 0u);
    // rfind from position 0 can match at the start alone, so this is a prefix test; the rest of
    // the line, such as the text after an error number, is left open.
    EXPECT_EQ(FirstLine(run.err).rfind("remind-host: " + c.reason, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    // The table is not emptied between the cases, so a row written by one of them fails this check
    // for the later ones too; the first trace names the case at fault.
    EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "0");
  }
  e2e::Exec("DROP DATABASE `" + bare + "`");
}

TEST_F(RemindHostTest, ConnectionFailuresCarryTheClientLibrarysNumber) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {Post({"--port", "1"}), "error 2002: "},
      {Post({"--database", e2e::DatabaseName() + "_nosuch"}), "error 1049: Unknown database"},
  };
  for (const auto& c : cases) EXPECT_NE(RemindHost(c.first).err.find(c.second), std::string::npos);
  // Set after the loop, because with a wrong password the unknown database would be refused with
  // 1045 rather than 1049.
  ScopedVariable password(L"REMIND_DB_PASSWORD", L"not-the-password");
  const Outcome run = RemindHost(Post({}));
  EXPECT_NE(run.err.find("error 1045: Access denied"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("not-the-password"), std::string::npos) << "the password is never printed";
}

TEST_F(RemindHostTest, ContentFromAFileOrStandardInputLongerThanACommandLine) {
  std::string content;
  // 40000 characters pass the 32767 that a Windows command line can hold; they are 120000 bytes in
  // UTF-8 and 80000 in GBK.
  for (int i = 0; i < 40000; ++i) content += u8"字";
  const std::wstring path = e2e::RunDirectory() + L"\\remind_host_test_content.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the child opens it.
  std::ofstream(path.c_str(), std::ios::binary) << "\xEF\xBB\xBF" << content;  // a BOM is dropped
  const Outcome fromFile = RemindHost(Post({"--content-file", hostsim::Narrow(path, CP_UTF8)}));
  DeleteFileW(path.c_str());
  // Read before the second post, whose row then has the highest id.
  const std::string fileRow = NewestId();
  const Outcome fromInput = RemindHost(Post({"--content-file", "-"}), content);
  EXPECT_EQ(fromFile.out, "answer: 3 posted\nreached: ,b, (row " + fileRow + ")\n");
  EXPECT_EQ(fromInput.out, "answer: 3 posted\nreached: ,b, (row " + NewestId() + ")\n");
  for (const Outcome& run : {fromFile, fromInput}) EXPECT_EQ(run.status, 0u) << run.err;
  // 字 is D7 D6 in GBK.
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts WHERE `内容` = REPEAT(X'D7D6', 40000)"), "2");
}

TEST_F(RemindHostTest, AnswersAndMessagesWithTheirMeaning) {
  // An empty value passes the command line's own checks and is refused by the module, so the
  // answer and its message go to standard output with status 1.
  Outcome run = RemindHost(Post({"--menu", ""}));
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(run.out, "answer: 1 failed\nmessage: 001_006_00049 the menu number is empty\n");
  run = RemindHost(Post({"--to", "nobody"}));
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.out, "answer: 2 nobody to notify\n");
  run = RemindHost({"--database", e2e::DatabaseName(), "show", "--employee", "9999"});
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.out, "answer: 0, no unread reminders for 9999\n");
}

TEST_F(RemindHostTest, ListShowsTheUnreadRemindersInTheWindowsOrder) {
  e2e::Exec("INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES ('a','张伟')");
  for (const char* to : {"b", "b,c", "c"}) ASSERT_EQ(RemindHost(Post({"--to", to})).status, 0u);
  ASSERT_EQ(RemindHost(Post({"--to", "b", "--program", "035", "--content", u8"合同"})).status, 0u);
  const std::vector<std::string> ids = e2e::Ids();
  ASSERT_EQ(ids.size(), 4u);
  // Marks the second row as removed by b. Of the three rows addressed to b, ids[0] and ids[3] stay
  // unread and are numbered 1/2 and 2/2; ids[2] is for c alone.
  e2e::Exec("UPDATE dxx_ts SET `删除人员`=',b,' WHERE `id`=" + ids[1]);
  const Outcome run = RemindHost({"--database", e2e::DatabaseName(), "list", "--employee", "b"});
  EXPECT_EQ(run.status, 0u) << run.err;
  const std::string time1 = e2e::Value("SELECT `时间` FROM dxx_ts WHERE `id`=" + ids[0]);
  const std::string time4 = e2e::Value("SELECT `时间` FROM dxx_ts WHERE `id`=" + ids[3]);
  EXPECT_EQ(run.out,
            u8"2 unread reminders for b\n"
            u8"1/2  id " +
                ids[0] + u8"  内部邮件 (006)  from 张伟 (a)  " + time1 + "\n    c\n" + u8"2/2  id " + ids[3] +
                u8"  035 (no title)  from 张伟 (a)  " + time4 + u8"\n    合同\n");
}

// The forms a person types: --name=value, options after the command, -h, recipients from a file
// or standard input one a line, and a list with spaces, which is posted as typed but warned about.
TEST_F(RemindHostTest, CommandLineFormsAndWhomAPostReached) {
  Outcome run = RemindHost({"-h"});
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.out.rfind("usage: remind-host", 0), 0u) << run.out;

  std::vector<std::string> args = Post({});
  args.erase(args.begin(), args.begin() + 2);  // --database goes last, in its = form
  args.push_back("--database=" + e2e::DatabaseName());
  run = RemindHost(args);
  EXPECT_EQ(run.out, "answer: 3 posted\nreached: ,b, (row " + NewestId() + ")\n") << run.err;

  std::vector<std::string> fromInput = Post({"--to-file", "-"});
  // --to-file was appended at the end, so --to and b are still at 5 and 6; left in, they would be
  // refused as a second recipient form.
  fromInput.erase(fromInput.begin() + 5, fromInput.begin() + 7);  // --to b
  run = RemindHost(fromInput, "b\r\nc\n");
  EXPECT_EQ(run.out, "answer: 3 posted\nreached: ,b,c, (row " + NewestId() + ")\n") << run.err;

  // The list is split at the comma alone, so the second recipient is ' c' with its space, which
  // has no row in gxsz. Only b is reached, and the answer is still 3.
  run = RemindHost(Post({"--to", "b, c"}));
  EXPECT_EQ(run.out, "answer: 3 posted\nreached: ,b, (row " + NewestId() + ")\n");
  EXPECT_EQ(FirstLine(run.err),
            "remind-host: warning: the recipient ' c' holds a space, and the module takes it as "
            "typed (write 1002,1003 without spaces)");
}

TEST_F(RemindHostTest, AFailedPostGivesTheServersError) {
  // Both texts, of 100 and 70 characters, get past the command line and the module's argument
  // checks and are refused by the server, so the reason stands on a server line after the answer.
  for (const std::string& menu : {std::string(100, 'm'), std::string(70, '0')}) {  // 菜单编号 holds 64
    const Outcome run = RemindHost(Post({"--menu", menu}));
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.out.rfind("answer: 1 failed\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nserver: error 1406: Data too long"), std::string::npos) << run.out;
  }
}

}  // namespace
