// How often a read on one cluster node, sent the moment a write on another node has committed,
// misses that write, with and without wsrep_sync_wait, while other processes write on the cluster;
// and what the wait costs. Floor: the same read on the node that wrote.
//   REMIND_DB_NODES=host:port,host:port[,...] sync_wait_bench [probes]      (default 200)
// The test database lives on REMIND_DB_HOST/PORT; the writes go to the first node, the reads to the second.
#include <mysql.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/db_fixture.h"

namespace {

constexpr int kLoadProcesses = 4;

using Clock = std::chrono::steady_clock;

using testdb::Node;

MYSQL* Connect(const Node& node) {
  const testdb::Settings s = testdb::ReadSettings();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql_real_connect(mysql, node.host.c_str(), s.user.c_str(), s.password.c_str(), testdb::DatabaseName().c_str(),
                          node.port, nullptr, 0) ||
      mysql_set_character_set(mysql, "gbk") != 0) {
    std::printf("connecting to %s:%u: %s\n", node.host.c_str(), node.port, mysql_error(mysql));
    std::exit(1);
  }
  return mysql;
}

void Run(MYSQL* mysql, const std::string& sql) {
  if (mysql_query(mysql, sql.c_str()) != 0) {
    std::printf("%s: %s\n", sql.c_str(), mysql_error(mysql));
    std::exit(1);
  }
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
}

// Whether the row is there, and how long asking took.
bool Present(MYSQL* mysql, const std::string& id, double& ms) {
  const auto t0 = Clock::now();
  bool found = false;
  if (mysql_query(mysql, ("select `id` from dxx_ts where `id`=" + id).c_str()) == 0)
    if (MYSQL_RES* result = mysql_store_result(mysql)) {
      found = mysql_fetch_row(result) != nullptr;
      mysql_free_result(result);
    }
  ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return found;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Writers that keep every node applying: each inserts and deletes rows of its own until killed.
std::vector<pid_t> StartLoad(const std::vector<Node>& nodes) {
  std::vector<pid_t> writers;
  std::fflush(nullptr);
  for (int k = 0; k < kLoadProcesses; ++k) {
    const pid_t child = fork();
    if (child == 0) {
      // _exit only: exit would run the parent's atexit, which drops the test database.
      alarm(300);
      const testdb::Settings s = testdb::ReadSettings();
      const Node& node = nodes[k % nodes.size()];
      MYSQL* mysql = mysql_init(nullptr);
      if (!mysql_real_connect(mysql, node.host.c_str(), s.user.c_str(), s.password.c_str(),
                              testdb::DatabaseName().c_str(), node.port, nullptr, 0) ||
          mysql_set_character_set(mysql, "gbk") != 0)
        _exit(1);
      const std::string name = "'load" + std::to_string(k) + "'";
      for (;;) {
        if (mysql_query(mysql, ("insert into gxsz values (" + name + ", '1')").c_str()) != 0 ||
            mysql_query(mysql, ("delete from gxsz where `员工编号`=" + name).c_str()) != 0)
          _exit(1);
      }
    }
    writers.push_back(child);
  }
  return writers;
}

void Probe(MYSQL* writer, MYSQL* reader, int probes, const char* label) {
  int missed = 0, missedAtHome = 0;
  std::vector<double> remote, home;
  for (int i = 0; i < probes; ++i) {
    Run(writer, "insert into dxx_ts (`发送人`,`收件人`,`内容`) values ('s',',a,','x')");
    const std::string id = std::to_string(mysql_insert_id(writer));
    double ms = 0;
    missed += !Present(reader, id, ms);
    remote.push_back(ms);
    missedAtHome += !Present(writer, id, ms);
    home.push_back(ms);
  }
  std::printf("%-22s missed %3d of %d, median read %6.2f ms   floor (read on the writing node): missed %d, %6.2f ms\n",
              label, missed, probes, Median(remote), missedAtHome, Median(home));
}

}  // namespace

int main(int argc, char** argv) {
  const int probes = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::vector<Node> nodes = testdb::ClusterNodes();
  if (nodes.size() < 2) {
    std::printf("REMIND_DB_NODES must name at least two cluster nodes\n");
    return 1;
  }
  try {
    testdb::Reset();
    MYSQL* writer = Connect(nodes[0]);
    MYSQL* reader = Connect(nodes[1]);
    const std::vector<pid_t> load = StartLoad(nodes);
    Run(reader, "set session wsrep_sync_wait=0");
    Probe(writer, reader, probes, "wsrep_sync_wait=0:");
    Run(reader, "set session wsrep_sync_wait=1");
    Probe(writer, reader, probes, "wsrep_sync_wait=1:");
    for (pid_t w : load) kill(w, SIGKILL);
    for (pid_t w : load) waitpid(w, nullptr, 0);
    mysql_close(reader);
    mysql_close(writer);
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
