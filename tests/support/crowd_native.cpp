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

// In a child: whether it has told the parent it is ready. One that ends before (no connection, no
// window, an exception) tells it on its way out, or the parent would wait for it for ever.
bool readied = false;

bool Ready(int ready) {
  char byte = 1;
  readied = true;
  return write(ready, &byte, 1) == 1;
}

bool Released(int ready, int go) {
  char byte = 1;
  return Ready(ready) && read(go, &byte, 1) == 0;
}

int Direct(Handle connection, const std::string& id, const std::string& employee, int ready, int go) {
  if (!Released(ready, go)) return kNotReleased;
  for (const std::string& statement : DirectStatements(id, employee))
    testdb::ExecOn(reinterpret_cast<MYSQL*>(connection), statement);
  return kClosed;
}

int PostAll(Handle connection, const std::string& employee, int ready, int go) {
  if (!Released(ready, go)) return kNotReleased;
  constexpr std::int32_t kPosted = 3;
  return ExportNotify(connection, employee.c_str(), "*", "s", "to everybody", "006", "M1", 1) == kPosted ? kClosed
                                                                                                         : kMessage;
}

// directId: the row a kDirect worker writes, read by the parent, whose checker connection a
// child must never use.
int Work(const Worker& w, int index, const std::string& directId, const std::string& isolation, int ready, int go) {
  const Handle connection = Connect(index, isolation);
  if (connection == 0) return kNoConnection;
  testdb::FreshState fresh;
  hostsim_journal_clear();
  for (const auto& [key, value] : w.settings) hostsim_set(key.c_str(), value.c_str());
  if (w.action == Action::kDirect) return Direct(connection, directId, w.employee, ready, go);
  if (w.action == Action::kPostAll) return PostAll(connection, w.employee, ready, go);
  const WindowHandle window(ExportRemind(connection, w.employee.c_str()));
  if (!window) return kNoWindow;
  if (w.action == Action::kAckAll) headless::SetChecked(window, window::kAllCheck, true);
  if (!Released(ready, go)) return kNotReleased;
  if (w.action == Action::kContent) {
    headless::PressContent(window, 0, 0);
  } else {
    headless::Click(window, window::kAckButton);
  }
  if (MessagesShown() > 0) return kMessage;
  return headless::Window(window) && headless::Window(window)->exists ? kStillOpen : kClosed;
}

}  // namespace

Group::Group(const std::vector<Worker>& workers, const std::string& isolation) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return;
  std::vector<std::string> directIds(workers.size());
  for (std::size_t i = 0; i < workers.size(); ++i)
    if (workers[i].action == Action::kDirect)
      directIds[i] = testdb::Value("select `id` from dxx_ts where `目标id`='" +
                                   TagOf(Action::kDirect, static_cast<int>(i), static_cast<int>(workers.size())) + "'");
  for (std::size_t i = 0; i < workers.size(); ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      close(go[1]);
      int ending = kNoConnection;
      try {
        ending = Work(workers[i], static_cast<int>(i), directIds[i], isolation, ready[1], go[0]);
      } catch (...) {
      }
      if (!readied) Ready(ready[1]);
      _exit(ending);
    }
    children_.push_back(child);
  }
  close(ready[1]);
  close(go[0]);
  go_ = go[1];
  // Every window open before anyone acts.
  char byte;
  std::size_t opened = 0;
  while (opened < children_.size() && read(ready[0], &byte, 1) == 1) ++opened;
  close(ready[0]);
}

Group::~Group() {
  Release();
  Wait();
}

void Group::Release() {
  if (go_ >= 0) close(go_);
  go_ = -1;
}

std::vector<int> Group::Wait() {
  std::vector<int> endings;
  for (const int child : children_) {
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child) {
      endings.push_back(child <= 0 ? kNoConnection : -1);
      continue;
    }
    endings.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  children_.clear();
  return endings;
}

Tally RunNative(Action action, int workers, const std::string& isolation) {
  std::vector<Worker> crowd(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) crowd[static_cast<std::size_t>(i)] = Worker{action, Employee(i), {}};
  Group group(crowd, isolation);
  const auto start = std::chrono::steady_clock::now();
  group.Release();
  Tally tally;
  for (const int ending : group.Wait()) tally.Add(ending);
  tally.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return tally;
}

}  // namespace crowd
