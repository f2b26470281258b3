// A cluster node killed (SIGKILL) while employees post and acknowledge on every node, each in a
// process of its own with its own connection: afterwards the surviving nodes hold every post and
// acknowledgement the module reported as done and nothing half-written, and what the module told
// the employees on the dead node's connection was a failure, never a success that did not happen.
// Runs only against a cluster: REMIND_DB_NODES (host:port,...) with REMIND_DB_NODE_PIDS (their
// pid files, in the same order), as scripts/test sets them. The last node is the one killed; it is
// started again with its own command line and must rejoin with the survivors' data, so that the
// tests after this one find the whole cluster.
#include <gtest/gtest.h>
#include <mysql.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/escape.h"
#include "headless_ui.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "window/layout.h"
#include "window/reminder_window.h"

namespace {

constexpr int kWorkersPerNode = 2;
// Each round a post and an acknowledgement, one every kPaceMs, for kRunMs or kRounds rounds;
// the node dies kKillAfterMs into the run, which leaves the survivors time to go on after their stall.
constexpr int kRounds = 400;
constexpr int kPaceMs = 20;
constexpr int kRunMs = 10000;
constexpr int kKillAfterMs = 2000;
constexpr int kWorkerSeconds = 120;  // a worker that outlives this stops itself

std::vector<std::string> Split(const char* text) {
  std::vector<std::string> items;
  std::stringstream in(text ? text : "");
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) items.push_back(item);
  return items;
}

using testdb::Node;

// The cluster's nodes with their pid files (REMIND_DB_NODE_PIDS, in the same order); empty
// unless both name at least three nodes.
struct Cluster {
  std::vector<Node> nodes;
  std::vector<std::string> pidFiles;
};

Cluster ClusterUnderTest() {
  Cluster c{testdb::ClusterNodes(), Split(std::getenv("REMIND_DB_NODE_PIDS"))};
  if (c.nodes.size() < 3 || c.pidFiles.size() != c.nodes.size()) return {};
  return c;
}

// What one worker saw: each post's answer with its content, each acknowledgement's outcome, and
// the longest single operation (the stall while the cluster evicts the node).
struct Outcome {
  std::vector<std::string> posted, notPosted;  // contents
  int acknowledged = 0, ackFailed = 0, inconsistent = 0;
  int untold = 0;  // clicks that failed without a message carrying the client's reason
  double longestMs = 0;
  std::vector<std::string> seen;  // what the host was asked in each inconsistent round
};

std::string Employee(char kind, int worker) { return std::string(1, kind) + std::to_string(worker); }

// Whether the journal holds a message with a reason in its extra text.
bool ToldWhy() {
  for (const std::string& line : testdb::Journal())
    if (line.rfind("外部接口_信息框", 0) == 0 && line.back() != '\t') return true;
  return false;
}

// The worker's loop, in the child process: post to p<k>, then acknowledge the reminder w<k> sees,
// by 知道了 and by the content click in turn.
Outcome Work(const Node& node, int worker, const std::string& database) {
  Outcome o;
  const testdb::Settings s = testdb::ReadSettings();
  const ConnectionHandle conn(
      HostsimConnect(node.host.c_str(), node.port, s.user.c_str(), s.password.c_str(), database.c_str()));
  if (!conn) {
    ++o.inconsistent;
    return o;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunMs);
  for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < end; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPaceMs));
    const auto t0 = std::chrono::steady_clock::now();
    const std::string content = Employee('p', worker) + "-" + std::to_string(round);
    const std::int32_t answer =
        posting::PostReminder(testdb::Routines(), conn, "s", Employee('p', worker), "主题", content, "006", "0601", 7);
    (answer == posting::kPosted ? o.posted : o.notPosted).push_back(content);
    if (answer != posting::kPosted && answer != posting::kFailed) ++o.inconsistent;

    testdb::FreshState fresh;
    fresh.get().connection = conn;
    fresh.get().employeeNo = Employee('w', worker);
    hostsim_journal_clear();
    const WindowHandle w = window::Load(fresh.get());
    bool messaged = false;
    for (const std::string& line : testdb::Journal()) messaged |= line.rfind("外部接口_信息框", 0) == 0;
    if (w && !messaged) {
      hostsim_journal_clear();
      if (round % 2 == 0)
        headless::Click(w, window::kAckButton);
      else
        headless::PressContent(w, 0, 0);
      for (const std::string& line : testdb::Journal()) messaged |= line.rfind("外部接口_信息框", 0) == 0;
      const headless::WindowState* state = headless::Window(w);
      const bool open = state && state->exists;
      // A click that failed keeps the window and tells the user why, with the client's reason.
      if (open) {
        ++o.ackFailed;
        o.untold += ToldWhy() ? 0 : 1;
      } else if (!messaged)
        ++o.acknowledged;
      else {  // closed as if done, yet told of a failure
        ++o.inconsistent;
        for (const std::string& line : testdb::Journal()) o.seen.push_back(line);
      }
    } else {
      ++o.ackFailed;  // the window could not load its rows: nothing acknowledged
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
    o.longestMs = std::max(o.longestMs, took.count());
  }
  HostsimDisconnect(conn.raw());
  return o;
}

void Write(const std::string& path, const Outcome& o) {
  std::ofstream out(path);
  out << o.acknowledged << ' ' << o.ackFailed << ' ' << o.inconsistent << ' ' << o.untold << ' ' << o.longestMs << '\n';
  for (const std::string& c : o.posted) out << "posted " << c << '\n';
  for (const std::string& c : o.notPosted) out << "failed " << c << '\n';
  for (const std::string& line : o.seen) out << "seen " << line << '\n';
}

bool Read(const std::string& path, Outcome& o) {
  std::ifstream in(path);
  if (!(in >> o.acknowledged >> o.ackFailed >> o.inconsistent >> o.untold >> o.longestMs)) return false;
  for (std::string kind, content; in >> kind && std::getline(in >> std::ws, content);)
    (kind == "posted" ? o.posted : kind == "failed" ? o.notPosted : o.seen).push_back(content);
  return true;
}

pid_t ServerPid(const std::string& pidFile) {
  std::ifstream in(pidFile);
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return 0;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  return comm >> name && name == "mariadbd" ? static_cast<pid_t>(pid) : 0;
}

// CHECKSUM TABLE dxx_ts on one node, after it has applied everything the cluster committed.
std::string Checksum(const Node& node) {
  const testdb::Settings s = testdb::ReadSettings();
  MYSQL* mysql = mysql_init(nullptr);
  std::string sum;
  if (mysql_real_connect(mysql, node.host.c_str(), s.user.c_str(), s.password.c_str(), testdb::DatabaseName().c_str(),
                         node.port, nullptr, 0)) {
    testdb::ExecOn(mysql, "set session wsrep_sync_wait=1");
    if (mysql_query(mysql, "checksum table dxx_ts") == 0)
      if (MYSQL_RES* result = mysql_store_result(mysql)) {
        if (MYSQL_ROW row = mysql_fetch_row(result)) sum = row[1] ? row[1] : "";
        mysql_free_result(result);
      }
  }
  mysql_close(mysql);
  return sum;
}

std::vector<std::string> CommandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> args;
  for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
  return args;
}

// Starts the server again, detached (it outlives the test), with the arguments it had.
void Relaunch(const std::vector<std::string>& args) {
  std::fflush(nullptr);  // or the child's freopen writes the parent's pending output once more
  const pid_t child = fork();
  if (child == 0) {
    if (fork() == 0) {
      setsid();
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      freopen("/dev/null", "r", stdin);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execvp(argv[0], argv.data());
    }
    _exit(0);
  }
  waitpid(child, nullptr, 0);
}

std::set<std::string> Contents(const std::string& recipient) {
  std::set<std::string> contents;
  for (const auto& row : testdb::Rows("select `内容` from dxx_ts where `收件人`='," + recipient + ",' and `内容`<>''"))
    contents.insert(row[0]);
  return contents;
}

TEST(NodeLossTest, SurvivorsHoldEverySuccessAndTheDeadNodesAnswersAreFailures) {
  const Cluster cluster = ClusterUnderTest();
  const std::vector<Node>& nodes = cluster.nodes;
  if (nodes.empty()) GTEST_SKIP() << "not a cluster: REMIND_DB_NODES and REMIND_DB_NODE_PIDS unset";
  const pid_t victim = ServerPid(cluster.pidFiles.back());
  ASSERT_NE(victim, 0) << "no running mariadbd in " << cluster.pidFiles.back();
  const std::vector<std::string> victimCommand = CommandLine(victim);
  ASSERT_FALSE(victimCommand.empty());

  testdb::Reset();
  const int workers = kWorkersPerNode * static_cast<int>(nodes.size());
  for (int k = 0; k < workers; ++k) {
    testdb::Exec("insert into gxsz values ('" + Employee('p', k) + "','1')");
    std::string rows;
    for (int round = 0; round < kRounds; ++round)
      rows += std::string(round ? "," : "") + "('s',',x," + Employee('w', k) +
              ",','006','2007-01-16 09:00:00','42','M1','','hello')";
    testdb::Exec("insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values " +
                 rows);
  }

  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const std::string dir = "/tmp/remind-node-loss-" + std::to_string(getpid());
  ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
  std::vector<pid_t> children;
  std::fflush(nullptr);
  for (int k = 0; k < workers; ++k) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The parent's connections are shared after fork: the child touches only its own, and
      // leaves by _exit so that nothing of the parent's (the test database's drop) runs here.
      alarm(kWorkerSeconds);
      close(ready[0]);
      close(release[1]);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 0) _exit(2);
      Write(dir + "/" + std::to_string(k), Work(nodes[k % nodes.size()], k, testdb::DatabaseName()));
      _exit(0);
    }
    children.push_back(child);
  }
  close(ready[1]);
  close(release[0]);
  for (int k = 0; k < workers; ++k) {
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
  }
  close(release[1]);  // every worker is waiting: go
  std::this_thread::sleep_for(std::chrono::milliseconds(kKillAfterMs));
  ASSERT_EQ(kill(victim, SIGKILL), 0);
  struct Rejoin {  // however the test ends
    const std::vector<std::string>& command;
    ~Rejoin() { Relaunch(command); }
  } rejoin{victimCommand};
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << child << " status " << status;
  }
  close(ready[0]);

  // What the survivors hold, asked of node 1 once it has applied everything; node 2 must agree.
  EXPECT_EQ(Checksum(nodes[1]), testdb::Row("checksum table dxx_ts").at(1));

  int deadFailures = 0;
  for (int k = 0; k < workers; ++k) {
    SCOPED_TRACE("worker " + std::to_string(k) + " on node " + std::to_string(k % nodes.size() + 1));
    Outcome o;
    ASSERT_TRUE(Read(dir + "/" + std::to_string(k), o));
    const bool onDeadNode = k % nodes.size() == nodes.size() - 1;
    const std::set<std::string> held = Contents(Employee('p', k));
    // A post is one statement: not even the one in flight when the node died leaves a row
    // without its content.
    const int halfWritten = std::stoi(testdb::Value("select count(*) from dxx_ts where `收件人`='," + Employee('p', k) +
                                                    ",' and (`内容` is null or `内容`='')"));
    const int acks = std::stoi(testdb::Value("select count(*) from dxx_ts where `收件人`=',x," + Employee('w', k) +
                                             ",' and `删除人员`='," + Employee('w', k) + ",'"));
    std::printf(
        "worker %d (node %zu): %zu posted, %zu not, %d half-written; %d acknowledged, %d failed; longest %.0f ms\n", k,
        k % nodes.size() + 1, o.posted.size(), o.notPosted.size(), halfWritten, o.acknowledged, o.ackFailed,
        o.longestMs);
    EXPECT_EQ(o.inconsistent, 0);
    EXPECT_EQ(o.untold, 0) << "clicks that failed without the client's reason";
    for (const std::string& line : o.seen) std::printf("  %s\n", line.c_str());
    for (const std::string& c : o.posted) EXPECT_EQ(held.count(c), 1u) << "reported posted, missing: " << c;
    const std::size_t extra = held.size() - std::min(held.size(), o.posted.size());
    EXPECT_GE(acks, o.acknowledged) << "reported acknowledged, not held";
    EXPECT_EQ(halfWritten, 0);
    if (onDeadNode) {
      // At most the one operation in flight when the node died may have landed unreported.
      EXPECT_LE(extra, 1u);
      EXPECT_LE(acks, o.acknowledged + 1);
      deadFailures += static_cast<int>(o.notPosted.size()) + o.ackFailed;
    } else {
      EXPECT_EQ(extra, 0u);
      EXPECT_EQ(acks, o.acknowledged);
      EXPECT_TRUE(o.notPosted.empty());
      EXPECT_EQ(o.ackFailed, 0);
    }
  }
  EXPECT_GT(deadFailures, 0) << "the dead node's workers were never refused: was the node killed mid-run?";
  system(("rm -rf " + dir).c_str());
}

// After the run above the killed node is back: it has the survivors' data.
TEST(NodeLossTest, TheKilledNodeRejoinsWithTheSurvivorsData) {
  const Cluster cluster = ClusterUnderTest();
  const std::vector<Node>& nodes = cluster.nodes;
  if (nodes.empty()) GTEST_SKIP() << "not a cluster: REMIND_DB_NODES and REMIND_DB_NODE_PIDS unset";
  std::string sum;
  for (int tries = 0; tries < 600 && sum.empty(); ++tries) {  // a state transfer takes seconds
    sum = Checksum(nodes.back());
    if (sum.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(sum.empty()) << "node " << nodes.size() << " did not come back within 120 s";
  EXPECT_EQ(sum, testdb::Row("checksum table dxx_ts").at(1));
}

}  // namespace
