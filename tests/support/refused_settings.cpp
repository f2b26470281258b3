// Fails the test program when any test set a key the stand-in host refused: the refusal's own
// message on standard error names the key inside the test that set it, and this makes the run
// fail rather than pass with a fault that was never injected.
#include <gtest/gtest.h>

#include <string>

#include "hostsim_control.h"

namespace {

class RefusedSettings : public ::testing::Environment {
 public:
  void TearDown() override {
    const std::string refused = hostsim_take_refused();
    EXPECT_EQ(refused, "") << "the stand-in host refused these setting keys";
  }
};

const ::testing::Environment* const kRegistered = ::testing::AddGlobalTestEnvironment(new RefusedSettings);

}  // namespace
