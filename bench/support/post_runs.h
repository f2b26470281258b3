// The post benchmark's cases, floors and figures, shared by the native benchmark and its Wine
// twin, which differ only in how a post reaches the module and how rows are written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct st_mysql;  // MYSQL

namespace bench {

struct PostTarget {
  std::function<void()> reset;  // empty tables, cleared host settings
  std::function<void(const std::string& sql)> exec;  // on a connection of the benchmark's own
  std::function<std::int32_t(const std::string& recipients)> post;  // from sender e0
  std::function<st_mysql*()> hostConnection;  // where the floor query is sent directly
};

// A post to 1,000 explicit recipients and to everybody among 10,000 and 100,000 employees, with
// and without a primary key on gxsz, then to everybody among 300,000 beside the set-based floor,
// without and with the unread index;
// prints statements, median, floor, ratio and the goal. 1 when a post did not answer 3 or a goal
// was missed, else 0.
int RunPostBench(const PostTarget& target);

}  // namespace bench
