// How every benchmark states a goal and ends. Each verdict it prints comes from Goal, which
// remembers a miss, and its exit code from ExitCode, so a printed "NOT met" never ends in 0.
// Standard output is unbuffered from before main: redirected to a file, a run that takes
// minutes shows each line as it is printed.
#pragma once
#include <cstdio>

namespace bench {

inline const bool kOutputUnbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;

inline bool& GoalMissed() {
  static bool missed = false;
  return missed;
}

// metWord when met, else "NOT met", remembered for the exit code.
inline const char* Goal(bool met, const char* metWord = "met") {
  if (!met) GoalMissed() = true;
  return met ? metWord : "NOT met";
}

// failed (non-zero: something went wrong outright), else 1 when a goal was missed, else 0.
inline int ExitCode(int failed) {
  if (failed) return failed;
  if (GoalMissed()) std::printf("a goal was missed: exit code 1\n");
  return GoalMissed() ? 1 : 0;
}

}  // namespace bench
