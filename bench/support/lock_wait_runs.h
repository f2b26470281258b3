// The lock-wait benchmark's cases, shared by the native benchmark and its Wine twin: how long a
// click takes to answer while another connection holds its row, at two server lock timeouts,
// beside the bound a click keeps and the database's own refusal of the same bounded read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace bench {

enum class Click { kAck, kAckAll, kContent };

struct LockWaitTarget {
  std::function<void(const std::string& sql)> exec;  // on a connection of the benchmark's own: the holder
  std::function<std::string(const std::string& sql)> value;
  std::function<void(const std::string& sql)> hostExec;  // straight on the host's connection
  std::function<std::intptr_t(const std::string& employee)> open;  // the window, 0 when none opened
  std::function<void(std::intptr_t window, Click click)> click;
  std::function<int()> messages;  // shown since the last clearJournal
  std::function<std::string()> lastMessageExtra;
  std::function<void()> clearJournal;
  std::function<void()> close;  // the window, when one is left
};

// Prints every figure beside its floor and the bound; 1 when a click missed the bound or was
// not told that another user holds the row, else 0.
int RunLockWaitBench(const LockWaitTarget& target);

}  // namespace bench
