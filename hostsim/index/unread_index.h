// The unread index, dxx_ts_unread: the integrator's table beside dxx_ts with one row per reminder
// and recipient who has not acknowledged it, kept exact by triggers on dxx_ts for every writer.
// Creating, filling, checking and dropping it are remind-host's commands; tests and benchmarks
// call the same code on their own connections (a gbk session on the host's database).
#pragma once
#include <mysql.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace unread_index {

// The server's refusal of one of the statements, with the statement's purpose.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The table (marked "being filled", which the module does not read yet), the fill's procedures and the
// triggers that keep it. Refused when it exists already or 收件人 and 删除人员 differ in collation.
void Create(MYSQL* mysql);
// Everything Create made; nothing when there is nothing.
void Drop(MYSQL* mysql);

// Called after each batch with the rows of dxx_ts done and the rows there are.
using Progress = std::function<void(std::int64_t done, std::int64_t total)>;
// Rebuilds the index rows of every row of dxx_ts, batchRows rows a transaction, then marks the
// table complete; run again after an interruption, it starts over and ends the same. A table
// marked complete stays in use meanwhile: each batch swaps exact rows for exact rows.
void Fill(MYSQL* mysql, std::int64_t batchRows, const Progress& progress = {});

// One difference between the index and what the scan decides.
struct Difference {
  std::string employee;  // as stored, in the table's character set
  std::int32_t id = 0;
  bool extra = false;  // in the index, not unread by the scan; else missing from the index
};
// Compares the index with the scan for the rows of dxx_ts with ids in [fromId, toId] (all rows
// by default), batchRows at a time, each batch in a transaction that is rolled back.
std::vector<Difference> Check(MYSQL* mysql, std::int64_t batchRows = 1000, std::int32_t fromId = INT32_MIN,
                              std::int32_t toId = INT32_MAX);

// What exists of it: the table, whether it is marked complete, and how many of the three triggers.
struct Status {
  bool table = false;
  bool complete = false;
  int triggers = 0;
};
Status Inspect(MYSQL* mysql);
inline constexpr int kTriggers = 3;

}  // namespace unread_index
