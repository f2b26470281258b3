// remind-host doctor on a sound set-up and with one fault put in at a time: every check passes on
// the first, and each fault gives its own ✘ line with the reason and the fix, and a failing status.
// remind-doctor.exe, the bundle's doctor for an integrator's own host, against four hosts: the
// stand-in host and three that break one routine's contract each.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_support.h"

namespace {

// Outside the assertions, which spell their arguments out in GBK, where ✔ has no form.
const std::string kPassed = u8"✔ ";
const std::string kPost = u8"✔ dry post: answer 3, reached b";
const std::string kOpening = u8"✔ dry opening: the window opened for b";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A statement now and its undoing when the scope ends, so a broken table is mended for the next test.
class Altered {
 public:
  Altered(const std::string& change, std::string undo) : undo_(std::move(undo)) { e2e::Exec(change); }
  Altered(const Altered&) = delete;
  Altered& operator=(const Altered&) = delete;
  ~Altered() { e2e::Exec(undo_); }

 private:
  std::string undo_;
};

// A run directory of its own, with the host's libraries as copies and one of them replaced.
class RunDirectory {
 public:
  RunDirectory(const wchar_t* replaced, const wchar_t* by) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"doctor_run_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
    for (const wchar_t* name :
         {L"hostbase.dll", L"hostcommon.dll", L"hostutil.dll", L"hosttheme.dll", L"mod_remind.dll"}) {
      const std::wstring from = e2e::RunDirectory() + L"\\" + (std::wstring(name) == replaced ? by : name);
      CopyFileW(from.c_str(), (path_ + L"\\" + name).c_str(), FALSE);
      files_.push_back(path_ + L"\\" + name);
    }
  }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
  ~RunDirectory() {
    for (const std::wstring& f : files_) DeleteFileW(f.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  std::string utf8() const { return e2e::Gbk(path_); }  // the temporary folder's path is ASCII here

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
};

class DoctorTest : public e2e::E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1')");
  }
  static e2e::Outcome Doctor(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--database", e2e::DatabaseName(), "doctor"};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::RunProgram(L"remind-host.exe", args);
  }
};

TEST_F(DoctorTest, ASoundSetUpPassesEveryCheckAndKeepsNothing) {
  const e2e::Outcome run = Doctor();
  EXPECT_EQ(run.status, 0u) << run.out << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 1u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(kPassed, 0), 0u) << lines[i];
  EXPECT_EQ(lines.back().rfind("doctor: all ", 0), 0u) << lines.back();
  EXPECT_NE(run.out.find(kPost), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(kOpening), std::string::npos) << run.out;
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "0") << "the dry post is rolled back";
}

TEST_F(DoctorTest, EachFaultNamesItsFix) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string change, undo;  // a statement that breaks the database, and the one that mends it
    const wchar_t *replaced, *by;  // a host library swapped in a run directory of its own
    std::string line;  // the start of the ✘ line
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"version check answering 0", {"--setting", "version_check=0"}, "", "", nullptr, nullptr,
       u8"✘ version check: 外部接口_版本需求检查 answered 0"},
      {"a missing routine", {}, "", "", L"hostutil.dll", L"hostbase.dll", u8"✘ hostutil.dll: lacks 外部接口_取配置"},
      {"a server time that fails", {"--setting", "fail_match=NOW()"}, "", "", nullptr, nullptr,
       u8"✘ server time: 外部接口_取服务器时间 answered '{wrong}'"},
      {"a latin1 session", {"--setting", "connect.charset=latin1"}, "", "", nullptr, nullptr,
       u8"✘ session: character_set_client is latin1"},
      {"a table without a needed column", {}, "ALTER TABLE dxx_ts DROP COLUMN `菜单编号`",
       "ALTER TABLE dxx_ts ADD `菜单编号` VARCHAR(64) NOT NULL DEFAULT '' AFTER `目标id`", nullptr, nullptr,
       u8"✘ dxx_ts: lacks `菜单编号`. Fix: ALTER TABLE dxx_ts ADD `菜单编号` VARCHAR(64)"},
      {"gxsz without an index", {}, "ALTER TABLE gxsz DROP PRIMARY KEY", "ALTER TABLE gxsz ADD PRIMARY KEY (`员工编号`)",
       nullptr, nullptr, u8"✘ index gxsz(员工编号): none starts with the column, so every post scans gxsz"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Altered> altered;
    if (!c.change.empty()) altered.reset(new Altered(c.change, c.undo));
    std::unique_ptr<RunDirectory> dir;
    std::vector<std::string> args = c.args;
    if (c.replaced) {
      dir.reset(new RunDirectory(c.replaced, c.by));
      args.insert(args.end(), {"--run-dir", dir->utf8()});
    }
    const e2e::Outcome run = Doctor(args);
    EXPECT_EQ(run.status, 1u) << run.out << run.err;
    bool found = false;
    for (const std::string& line : Lines(run.out)) {
      if (line.rfind(c.line, 0) != 0) continue;
      found = true;
      EXPECT_NE(line.find(". Fix: "), std::string::npos) << line;
    }
    EXPECT_TRUE(found) << run.out;
    EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "0");
  }
}

// The bundle's doctor on the stand-in host, made into a faulty one by a settings file that the
// child's stand-in host reads at its start (HOSTSIM_SETTINGS). The bundle's own stripped copy when
// scripts/test has unpacked it, put in the run directory for the run (where its client library is),
// else the build's.
class IntegratorDoctorTest : public DoctorTest {
 protected:
  static void SetUpTestSuite() {
    const char* unpacked = std::getenv("REMIND_PACKAGE_DIR");
    if (!unpacked || !*unpacked) return;
    std::wstring from = L"Z:" + std::wstring(unpacked, unpacked + std::strlen(unpacked)) + L"\\remind-doctor.exe";
    for (wchar_t& c : from)
      if (c == L'/') c = L'\\';
    if (CopyFileW(from.c_str(), BundledCopy().c_str(), FALSE)) program_ = kBundled;
  }
  static void TearDownTestSuite() {
    if (program_ == kBundled) DeleteFileW(BundledCopy().c_str());
    program_ = L"remind-doctor.exe";
  }
  static std::wstring BundledCopy() { return e2e::RunDirectory() + L"\\" + kBundled; }

  static e2e::Outcome Doctor(const std::string& settings) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"doctor_settings_" + std::to_wstring(GetCurrentProcessId());
    std::ofstream(file.c_str(), std::ios::binary) << settings << "\n";
    const e2e::ScopedVariable faulty(L"HOSTSIM_SETTINGS", file.c_str());
    e2e::Outcome run = e2e::RunProgram(program_, {"--database", e2e::DatabaseName()});
    DeleteFileW(file.c_str());
    return run;
  }

  static constexpr const wchar_t* kBundled = L"bundled-remind-doctor.exe";
  static inline std::wstring program_ = L"remind-doctor.exe";
};

TEST_F(IntegratorDoctorTest, TheStandInHostPassesEveryCheck) {
  const char* unpacked = std::getenv("REMIND_PACKAGE_DIR");
  if (unpacked && *unpacked) {
    EXPECT_EQ(program_, kBundled) << "the bundle's doctor could not be copied from " << unpacked;
  }
  const e2e::Outcome run = Doctor("");
  EXPECT_EQ(run.status, 0u) << run.out << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 1u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(kPassed, 0), 0u) << lines[i];
  for (const char* routine : {u8"✔ 外部接口_多项查询: ", u8"✔ 外部接口_单项查询: ",
                              u8"✔ 外部接口_保存事务 leaves a refused commit's error", kPost.c_str(), kOpening.c_str()})
    EXPECT_NE(run.out.find(routine), std::string::npos) << routine << "\n" << run.out;
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "0") << "the probes and the dry post leave nothing";
}

TEST_F(IntegratorDoctorTest, AHostThatBreaksARoutinesContractIsNamed) {
  struct Case {
    const char* setting;
    std::string line;  // the one ✘ line
  };
  // clang-format off
  const Case cases[] = {
      {"prefetch_row=1", u8"✘ 外部接口_多项查询: handed back its result with the cursor on row 2 of 3"},
      {"swallow_commit_error=1", u8"✘ 外部接口_保存事务 leaves a refused commit's error on the connection: the "
                                 u8"server refused its COMMIT (error 1399), but mysql_errno"},
      {"null_as_wrong=1", u8"✘ 外部接口_单项查询: a NULL value answered '{wrong}'"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const e2e::Outcome run = Doctor(c.setting);
    EXPECT_EQ(run.status, 1u) << run.out << run.err;
    std::vector<std::string> failed;
    for (const std::string& line : Lines(run.out))
      if (line.rfind(u8"✘ ", 0) == 0) failed.push_back(line);
    ASSERT_EQ(failed.size(), 1u) << run.out;
    EXPECT_EQ(failed[0].rfind(c.line, 0), 0u) << failed[0];
    EXPECT_NE(failed[0].find(". Fix: "), std::string::npos) << failed[0];
    EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts"), "0");
  }
}

}  // namespace
