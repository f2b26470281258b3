// The acknowledgement benchmark's cases, floors and figures, shared by the native benchmark and its
// Wine twin, which differ only in how the window is opened and clicked and how the crowd is started.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/crowd.h"

namespace bench {

struct AckTarget {
  std::function<void(const std::string& sql)> exec;  // on a connection of the benchmark's own
  std::function<std::string(const std::string& sql)> value;
  std::function<std::vector<std::vector<std::string>>(const std::string& sql)> rows;
  std::function<void(const std::string& sql)> hostExec;  // straight on the host's connection, every row fetched
  std::function<std::intptr_t(const std::string& employee)> open;  // the window, 0 when none opened
  std::function<void(std::intptr_t window, bool all)> acknowledge;  // "知道了", "全知道了" ticked when all
  std::function<void(std::intptr_t window)> dismiss;  // "关闭": the window destroyed, nothing acknowledged
  std::function<void()> close;  // the window, when one is left
  std::function<void()> clearJournal;  // and the stand-in host's statement count
  std::function<int()> statements;  // sent since the last clearJournal
  std::function<crowd::Tally(crowd::Action action, int workers)> crowd;  // started, released, ended
  std::function<void(int rows)> perRowHostCalls;  // what "全知道了" calls the host for each row
  std::function<void()> makeIndex;  // the unread index created and filled, as the integrator does it
};

// Runs every case without the unread index and then with it, and judges what the index adds.
// Prints every figure beside its floor; 1 when an acknowledgement was lost or a goal missed, else 0.
// crowdOnly: the one case the index is most likely to slow, 50 at once on one row, alone.
int RunAckBench(const AckTarget& target, bool crowdOnly = false);

}  // namespace bench
