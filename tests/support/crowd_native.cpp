// Forked workers: a child never returns into the test, and leaves by _exit, so that the parent's
// connections and its exit handlers (which drop the database) stay the parent's.
#include "support/crowd_native.h"

#include <mysql.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "support/db_fixture.h"
#include "window/layout.h"

namespace crowd {

namespace {

// The isolation level is set for this session only, before the worker does anything else on it.
// Returns 0 when the connection fails, and Work then ends with kNoConnection.
Handle Connect(int worker, const std::string& isolation) {
  const testdb::Settings s = testdb::ReadSettings();
  const Node node = NodeOf(worker, s);
  const Handle connection =
      HostsimConnect(node.host.c_str(), node.port, s.user.c_str(), s.password.c_str(), testdb::DatabaseName().c_str());
  if (connection != 0 && !isolation.empty())
    testdb::ExecOn(reinterpret_cast<MYSQL*>(connection), "SET SESSION TRANSACTION ISOLATION LEVEL " + isolation);
  return connection;
}

int MessagesShown() {
  int shown = 0;
  // A journal line starts with the routine's name, so a match at position 0 counts calls of the
  // message box and not lines that merely have the name among their arguments.
  for (const std::string& line : testdb::Journal()) shown += line.rfind("外部接口_信息框", 0) == 0 ? 1 : 0;
  return shown;
}

int Direct(Handle connection, const std::string& id, int worker, int ready, int go) {
  char byte = 1;
  // Success for the read is 0, meaning end of file: no byte is ever sent through go, and the
  // parent releases everyone by closing its write end.
  if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 0) return kNotReleased;
  for (const std::string& statement : DirectStatements(id, Employee(worker)))
    testdb::ExecOn(reinterpret_cast<MYSQL*>(connection), statement);
  return kClosed;
}

// directId: the row a kDirect worker writes, read by the parent, whose checker connection a
// child must never use.
int Work(Action action, int worker, const std::string& directId, const std::string& isolation, int ready, int go) {
  const Handle connection = Connect(worker, isolation);
  if (connection == 0) return kNoConnection;
  if (action == Action::kDirect) return Direct(connection, directId, worker, ready, go);
  // Must stand before ExportRemind, because the exports act on this state while it lives. Its
  // destructor destroys the window on return, after the ending has been worked out.
  testdb::FreshState fresh;
  // The fork copied the parent's journal along with its memory; without this, old message lines
  // could count as this worker's. As it comes before the window opens, a message shown while
  // opening counts too.
  hostsim_journal_clear();
  const WindowHandle window(ExportRemind(connection, Employee(worker).c_str()));
  if (!window) return kNoWindow;
  if (action == Action::kAckAll) headless::SetChecked(window, window::kAllCheck, true);
  char byte = 1;
  if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 0) return kNotReleased;
  if (action == Action::kContent) {
    headless::PressContent(window, 0, 0);
  } else {
    headless::Click(window, window::kAckButton);
  }
  if (MessagesShown() > 0) return kMessage;
  return headless::Window(window) && headless::Window(window)->exists ? kStillOpen : kClosed;
}

}  // namespace

Tally RunNative(Action action, int workers, const std::string& isolation) {
  int ready[2], go[2];
  // Without pipes nobody is started, and all workers are counted under other.
  if (pipe(ready) != 0 || pipe(go) != 0) return Tally{0, 0, 0, workers};
  std::vector<std::string> directIds(static_cast<std::size_t>(workers));
  if (action == Action::kDirect)
    for (int worker = 0; worker < workers; ++worker)
      directIds[worker] =
          testdb::Value("select `id` from dxx_ts where `目标id`='" + TagOf(action, worker, workers) + "'");
  std::vector<pid_t> children;
  for (int worker = 0; worker < workers; ++worker) {
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      // Each child must give up its copy of the write end. One copy left open would keep every
      // read on go from seeing end of file, and no worker would be released.
      close(go[1]);
      // Stays the ending if Work throws, so an exception is counted under other.
      int ending = kNoConnection;
      try {
        ending = Work(action, worker, directIds[worker], isolation, ready[1], go[0]);
      } catch (...) {
      }
      _exit(ending);
    }
    if (child > 0) children.push_back(child);
  }
  close(ready[1]);
  close(go[0]);
  // Every window open before anyone acts; a worker that died early ends the wait with EOF.
  char byte;
  std::size_t opened = 0;
  while (opened < children.size() && read(ready[0], &byte, 1) == 1) ++opened;
  close(ready[0]);
  // Taken before the close, so the measured time includes the release itself.
  const auto start = std::chrono::steady_clock::now();
  // Closes the last write end, which wakes all waiting children at once, where writing a byte to
  // each would let them go one by one.
  close(go[1]);
  Tally tally;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status means something only after a normal exit; a child killed by a signal is
    // passed on as -1.
    tally.Add(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  // The children are awaited in starting order, but the loop can't finish before the slowest, so
  // this is the time of the last one.
  tally.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Forks that failed have no child to wait for. With 10 workers asked for and 8 started, 2 are
  // added here, so the four counts sum to workers.
  tally.other += workers - static_cast<int>(children.size());
  return tally;
}

}  // namespace crowd
