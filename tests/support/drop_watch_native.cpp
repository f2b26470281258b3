// The watch of the native build: a process of its own, detached from the test's so that neither a
// Ctrl+C to the terminal's process group nor the test's own waits reach it, holding the read end of
// a pipe whose write end only the test process holds. The pipe ends when the test process does,
// by any path, even SIGKILL; unless the test said goodbye first, the watch drops the database.
#include <fcntl.h>
#include <mysql.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "support/drop_watch.h"

namespace testdb {

namespace {

constexpr char kGoodbye = 'd';

struct Watch {
  int pipe = -1;
  pid_t owner = 0;  // forked children share the pipe but must not end the watch
};
Watch& TheWatch() {
  static Watch watch;
  return watch;
}

[[noreturn]] void Watching(int readEnd, const Settings& s, const std::string& name) {
  setsid();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_IGN);
  // Only the pipe: a copy of the test's output would keep its reader waiting, and a copy of its
  // connections would keep their sessions open on the server after the test is gone.
  const int null = open("/dev/null", O_RDWR);
  for (int fd : {0, 1, 2}) dup2(null, fd);
  for (int fd = 3; fd < 4096; ++fd)
    if (fd != readEnd) close(fd);
  char said = 0;
  while (read(readEnd, &said, 1) < 0 && errno == EINTR) {
  }
  if (said != kGoodbye) {
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(), nullptr, s.port, nullptr, 0))
      mysql_query(mysql, ("DROP DATABASE IF EXISTS `" + name + "`").c_str());
    mysql_close(mysql);
  }
  _exit(0);
}

}  // namespace

std::string ProcessNumber() { return std::to_string(getpid()); }

void WatchDatabase(const Settings& settings, const std::string& name) {
  const char* keep = std::getenv("REMIND_DB_KEEP");
  if (TheWatch().pipe >= 0 || (keep && std::string(keep) == "1")) return;
  int ends[2];
  if (pipe(ends) != 0) return;
  std::fflush(nullptr);
  // Twice forked, so the watch is nobody's child to wait for.
  const pid_t middle = fork();
  if (middle == 0) {
    close(ends[1]);
    if (fork() == 0) Watching(ends[0], settings, name);
    _exit(0);
  }
  close(ends[0]);
  if (middle < 0) {
    close(ends[1]);
    return;
  }
  waitpid(middle, nullptr, 0);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);  // a program the tests start must not keep it open
  TheWatch() = {ends[1], getpid()};
}

void EndWatch() {
  Watch& watch = TheWatch();
  if (watch.pipe < 0 || watch.owner != getpid()) return;
  const ssize_t written = write(watch.pipe, &kGoodbye, 1);
  (void)written;
  close(watch.pipe);
  watch.pipe = -1;
}

}  // namespace testdb
