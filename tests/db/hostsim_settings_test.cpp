// The stand-in host's settings refuse a key it does not know, so a misspelt fault cannot make a
// test pass that injected nothing; and its files are the native build's own (a regular file only).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "hostsim_control.h"
#include "hostsim_native.h"
#include "posix_platform.h"
#include "support/db_fixture.h"
#include "support/temp_folder.h"

namespace {

TEST(HostsimSettings, AnUnknownKeyIsRefusedAloudAndStoresNothing) {
  struct Case {
    const char* key;
    bool taken;
    // clang-format off
  } const cases[] = {
      {"fail_match", true},       {"config.提醒窗口位置", true}, {"theme.picture5", true},
      {"sibling.present.mod_mail.dll", true},                    {"remind_on_position.answer", true},
      {"fail_mach", false},       {"Fail_match", false},       {"fail_match ", false},
      {"config.", false},         {"theme.picture6", false},   {"sibling.present.", false}, {"", false},
  };
  // clang-format on
  std::string refused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    testing::internal::CaptureStderr();
    EXPECT_EQ(hostsim_set(c.key, "x"), c.taken ? 1 : 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hostsim_get(c.key), std::string(c.taken ? "x" : ""));
    if (c.taken) {
      EXPECT_EQ(said, "");
      hostsim_set(c.key, "");
    } else {
      EXPECT_NE(said.find("unknown setting key '" + std::string(c.key) + "' refused"), std::string::npos) << said;
      refused += std::string(c.key) + "\n";
    }
  }
  EXPECT_EQ(hostsim_take_refused(), refused);
  EXPECT_STREQ(hostsim_take_refused(), "");
}

// A misspelt fault leaves the statement alone: the refusal is what tells the test.
TEST(HostsimSettings, AMisspeltFaultInjectsNothing) {
  testdb::Reset();
  testing::internal::CaptureStderr();
  EXPECT_EQ(hostsim_set("fail_mach", "select"), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testdb::Routines().r.singleQuery(testdb::HostConnection(), "select 7 as n", "n"), std::string("7"));
  EXPECT_EQ(hostsim_take_refused(), std::string("fail_mach\n"));
}

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testdb::TempFolder() + "/remind-files-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    std::FILE* f = std::fopen((dir_ + "/plain.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite("a\0b", 1, 3, f);
    std::fclose(f);
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
  }
  void TearDown() override {
    for (const char* name : {"/plain.txt", "/pipe"}) unlink((dir_ + name).c_str());
    rmdir((dir_ + "/folder").c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

// The stand-in host's table and the product's answer alike: only a regular file is one, so a
// FIFO never makes a read wait.
TEST_F(HostFiles, OnlyARegularFileExistsAndReadsWhole) {
  for (const Files* files : {&HostsimFiles(), &posix::PosixFiles()}) {
    EXPECT_TRUE(files->exists(dir_ + "\\plain.txt"));
    EXPECT_EQ(files->readAll(dir_ + "\\plain.txt"), std::string("a\0b", 3));
    for (const char* other : {"\\folder", "\\pipe", "\\absent"}) {
      SCOPED_TRACE(other);
      EXPECT_FALSE(files->exists(dir_ + other));
      EXPECT_EQ(files->readAll(dir_ + other), "");
    }
  }
}

}  // namespace
