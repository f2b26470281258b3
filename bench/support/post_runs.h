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

// A post to 1,000 explicit recipients and to everybody among 10,000 employees, with and without
// a primary key on gxsz; prints statements, median, floor and ratio. 1 when a post did not
// answer 3, else 0.
int RunPostBench(const PostTarget& target);

}  // namespace bench
