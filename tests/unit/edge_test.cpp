// The edge's funnel keeps what a caught failure said for the developer, on standard error in the
// native build, while the caller gets the body's failure answer; a state with no host routines
// stands for a host that takes no report, so only the developer's line is left to see.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "state/edge.h"

namespace {

TEST(Edge, ACaughtFailureKeepsItsReasonForTheDeveloper) {
  struct Case {
    const char* label;
    std::function<void()> fail;
    const char* employee;
    std::string line;
  } const cases[] = {
      {"a standard exception", [] { throw std::runtime_error("row 7 vanished"); }, "a",
       "mod_remind: caught at the edge (001_012提醒_2009_001, employee 'a'): row 7 vanished\n"},
      {"another thrown value", [] { throw 42; }, nullptr,
       "mod_remind: caught at the edge (001_012提醒_2009_001, employee ''): an exception of no standard type\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ModuleState state;
    testing::internal::CaptureStderr();
    const int answer = edge::Guarded(state, c.employee, -1, [&] {
      c.fail();
      return 1;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(answer, -1);
  }
}

}  // namespace
