// remind-host.exe run as a child process, the way a person runs it: each mistake in an argument or
// the connection gives its one-line reason and a non-zero status before anything is written, and
// the commands that work print their answers with what they mean.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "win32/code_page.h"

namespace {

struct Outcome {
  DWORD status;
  std::string out, err;  // UTF-8, as remind-host writes them
};

class OwnedHandle {
 public:
  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Close(); }
  HANDLE* out() { return &h_; }
  HANDLE get() const { return h_; }
  void Close() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// Sets an environment variable for the children started while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[1024];
    const DWORD n = GetEnvironmentVariableW(name, old, 1024);
    had_ = n > 0 && n < 1024;
    if (had_) old_.assign(old, n);
    SetEnvironmentVariableW(name, value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::wstring old_;
  bool had_ = false;
};

std::wstring Wide(const std::string& utf8) { return hostsim::Widen(utf8, CP_UTF8); }

// Each output is read on a thread of its own, so a child that fills one pipe cannot stall.
DWORD WINAPI Drain(void* arg) {
  auto* pipe = static_cast<std::pair<HANDLE, std::string*>*>(arg);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe->first, chunk, sizeof chunk, &got, nullptr) && got > 0) pipe->second->append(chunk, got);
  return 0;
}

Outcome RemindHost(const std::vector<std::string>& args, const std::string& input = std::string()) {
  std::wstring commandLine = L"\"" + e2e::RunDirectory() + L"\\remind-host.exe\"";
  for (const std::string& a : args) commandLine += L" \"" + Wide(a) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  OwnedHandle outRead, outWrite, errRead, errWrite, inRead, inWrite;
  if (!CreatePipe(outRead.out(), outWrite.out(), &inherit, 0) || !CreatePipe(errRead.out(), errWrite.out(), &inherit, 0) ||
      !CreatePipe(inRead.out(), inWrite.out(), &inherit, 0))
    throw e2e::SqlError("CreatePipe failed");
  for (HANDLE ours : {outRead.get(), errRead.get(), inWrite.get()}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead.get();
  si.hStdOutput = outWrite.get();
  si.hStdError = errWrite.get();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, e2e::RunDirectory().c_str(), &si, &pi))
    throw e2e::SqlError("cannot start remind-host.exe, error " + std::to_string(GetLastError()));
  OwnedHandle process, thread;
  *process.out() = pi.hProcess;
  *thread.out() = pi.hThread;
  outWrite.Close();
  errWrite.Close();
  inRead.Close();
  Outcome run{};
  std::pair<HANDLE, std::string*> outPipe{outRead.get(), &run.out}, errPipe{errRead.get(), &run.err};
  OwnedHandle outThread, errThread;
  *outThread.out() = CreateThread(nullptr, 0, Drain, &outPipe, 0, nullptr);
  *errThread.out() = CreateThread(nullptr, 0, Drain, &errPipe, 0, nullptr);
  DWORD written = 0;
  if (!input.empty()) WriteFile(inWrite.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  inWrite.Close();
  if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 99);
  HANDLE drains[] = {outThread.get(), errThread.get()};
  WaitForMultipleObjects(2, drains, TRUE, 10000);
  GetExitCodeProcess(process.get(), &run.status);
  return run;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class RemindHostTest : public e2e::E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1'),('c','1')");
  }
  // A post that would be written, with options replaced or added; --content-file replaces --content.
  std::vector<std::string> Post(const std::vector<std::string>& change) const {
    std::vector<std::string> args = {"--database", e2e::DatabaseName(), "post", "--sender", "a", "--to", "b",
                                     "--subject", "s", "--content", "c", "--program", "006", "--menu", "M1",
                                     "--id", "42"};
    auto named = [&args](const std::string& name) {
      for (size_t at = 0; at + 1 < args.size(); ++at)
        if (args[at] == name) return at;
      return args.size();
    };
    bool content = false;
    for (size_t i = 0; i + 1 < change.size(); i += 2) content = content || change[i] == "--content";
    for (size_t i = 0; i + 1 < change.size(); i += 2) {
      if (change[i] == "--content-file" && !content) args.erase(args.begin() + named("--content"), args.begin() + named("--content") + 2);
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
  e2e::Exec("CREATE DATABASE IF NOT EXISTS `" + bare + "`");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string reason;  // the start of the first line on standard error, after "remind-host: "
    const wchar_t* password;  // REMIND_DB_PASSWORD for the run, nullptr: as set
  };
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
      {"option of another command", Post({"--employee", "b"}), "--employee: post does not take it (show does)", nullptr},
      {"password on the command line", Post({"--password", "remind"}), "--password: not taken", nullptr},
      {"missing option", {"post", "--sender", "a"}, "post: --to is required", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ScopedVariable> password;
    if (c.password) password.reset(new ScopedVariable(L"REMIND_DB_PASSWORD", c.password));
    const Outcome run = RemindHost(c.args);
    EXPECT_NE(run.status, 0u);
    EXPECT_EQ(FirstLine(run.err).rfind("remind-host: " + c.reason, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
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
  ScopedVariable password(L"REMIND_DB_PASSWORD", L"not-the-password");
  const Outcome run = RemindHost(Post({}));
  EXPECT_NE(run.err.find("error 1045: Access denied"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("not-the-password"), std::string::npos) << "the password is never printed";
}

TEST_F(RemindHostTest, ContentFromAFileOrStandardInputLongerThanACommandLine) {
  std::string content;
  for (int i = 0; i < 40000; ++i) content += u8"字";
  const std::wstring path = e2e::RunDirectory() + L"\\remind_host_test_content.txt";
  std::ofstream(path.c_str(), std::ios::binary) << "\xEF\xBB\xBF" << content;  // a BOM is dropped
  const Outcome fromFile = RemindHost(Post({"--content-file", hostsim::Narrow(path, CP_UTF8)}));
  DeleteFileW(path.c_str());
  const Outcome fromInput = RemindHost(Post({"--content-file", "-"}), content);
  for (const Outcome& run : {fromFile, fromInput}) {
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.out, "answer: 3 posted\n");
  }
  // 字 is D7 D6 in GBK.
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts WHERE `内容` = REPEAT(X'D7D6', 40000)"), "2");
}

TEST_F(RemindHostTest, AnswersAndMessagesWithTheirMeaning) {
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
  e2e::Exec("UPDATE dxx_ts SET `删除人员`=',b,' WHERE `id`=" + ids[1]);
  const Outcome run = RemindHost({"--database", e2e::DatabaseName(), "list", "--employee", "b"});
  EXPECT_EQ(run.status, 0u) << run.err;
  const std::string time1 = e2e::Value("SELECT `时间` FROM dxx_ts WHERE `id`=" + ids[0]);
  const std::string time4 = e2e::Value("SELECT `时间` FROM dxx_ts WHERE `id`=" + ids[3]);
  EXPECT_EQ(run.out, u8"2 unread reminders for b\n"
                     u8"1/2  id " + ids[0] + u8"  内部邮件 (006)  from 张伟 (a)  " + time1 + "\n    c\n" +
                     u8"2/2  id " + ids[3] + u8"  035 (no title)  from 张伟 (a)  " + time4 + u8"\n    合同\n");
}

}  // namespace
