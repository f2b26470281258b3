// The watch under Wine. A Windows program stopped by a signal or killed runs no handler of its own
// (Wine ends it as TerminateProcess does), so the watch is a Linux process: Wine starts a Linux
// program as one, here bash with tests/e2e/drop-when-closed, which waits for this process's Linux
// id to end and then drops the database. The id, read from /proc, also names the database: Wine's
// own process ids start again with every Wine session, and a watch must never find a later run's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/drop_watch.h"

namespace testdb {

namespace {

// The Linux id of this process: the first field of /proc/self/stat, which Wine reads as the process
// itself. 0 when it cannot be read.
unsigned long LinuxProcessId() {
  static const unsigned long id = [] {
    unsigned long read = 0;
    if (std::FILE* stat = std::fopen("Z:\\proc\\self\\stat", "rb")) {
      if (std::fscanf(stat, "%lu", &read) != 1) read = 0;
      std::fclose(stat);
    }
    return read;
  }();
  return id;
}

// The source tree's root, from the schema's path (<root>/hostsim/schema.sql).
std::string SourceRoot() {
  const std::string schema = REMIND_SCHEMA_SQL;
  return schema.substr(0, schema.rfind("/hostsim/"));
}

bool& Watching() {
  static bool watching = false;
  return watching;
}

}  // namespace

std::string ProcessNumber() {
  const unsigned long id = LinuxProcessId();
  return std::to_string(id ? id : GetCurrentProcessId());
}

void WatchDatabase(const Settings& s, const std::string& name) {
  const char* keep = std::getenv("REMIND_DB_KEEP");
  if (Watching() || LinuxProcessId() == 0 || (keep && std::string(keep) == "1")) return;
  std::string command = "Z:\\bin\\bash " + SourceRoot() + "/tests/e2e/drop-when-closed " +
                        std::to_string(LinuxProcessId()) + " " + s.host + " " + std::to_string(s.port) + " " + s.user +
                        " " + name;
  SetEnvironmentVariableA("MYSQL_PWD", s.password.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  Watching() = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                              &startup, &started);
  SetEnvironmentVariableA("MYSQL_PWD", nullptr);
  if (!Watching()) return;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

// The watch finds nothing left to drop.
void EndWatch() {}

}  // namespace testdb
