// A sibling type is a row of the contract, and the window must be able to title it: a row added
// to the contract alone would open its module's reminders under the previous row's title.
#include <gtest/gtest.h>

#include "contract/contract.h"
#include "window/window_routines.h"

namespace {

TEST(SiblingRows, EveryTypeWithAModuleHasAWindowTitle) {
#define SIBLING_TYPE(type, file, name, symbol, fourth, third, reportsAfter) type,
  const char* const types[] = {REMIND_SIBLING_ROUTINES(SIBLING_TYPE)};
#undef SIBLING_TYPE
  for (const char* type : types) EXPECT_NE(window::ModuleNameOfType(type), nullptr) << type;
}

}  // namespace
