// Nothing is left in the temporary folder: the stand-in host's run directory is one a process,
// shared by the children it forks, and removed when its maker ends by exit or by a stopping
// signal. 572 folders were once left by forked children that each made their own and ended with
// _exit, which runs no exit handler. scripts/test checks the whole run's temporary folder besides.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hostsim_native.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(dir);
  }
  return names;
}

// Run by the test below in a process of its own, which has made no run directory yet: children
// that use the host's files and end with _exit, then the end that REMIND_TEMP_END names.
TEST(TempFolder, DISABLED_AProcessWithForkedChildren) {
  std::vector<pid_t> children;
  for (int i = 0; i < 3; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(HostsimFiles().readAll(HostsimFiles().runDirectory() + "\\theme\\x").empty() ? 0 : 1);
    children.push_back(child);
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  const std::string end = std::getenv("REMIND_TEMP_END") ? std::getenv("REMIND_TEMP_END") : "";
  if (end == "SIGTERM") raise(SIGTERM);
  if (end == "abort") std::abort();
}

TEST(TempFolder, AProcessAndItsForkedChildrenLeaveNothing) {
  std::string folder = testdb::TempFolder() + "/remind-temp-test-XXXXXX";
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  for (const char* end : {"exit", "SIGTERM", "abort"}) {
    SCOPED_TRACE(end);
    const std::string command = "TMPDIR=" + folder + " REMIND_TEMP_END=" + end +
                                " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=TempFolder.DISABLED_AProcessWithForkedChildren >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(std::string(end) == "exit" ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : status != 0) << status;
    EXPECT_EQ(Entries(folder), std::vector<std::string>{});
  }
  EXPECT_EQ(rmdir(folder.c_str()), 0);
}

}  // namespace
