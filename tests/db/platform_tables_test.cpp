// Interface tables are filled slot by slot; a slot forgotten in one twin compiles and would crash
// only when called. Every table the native build and the stand-in host make has each slot set,
// and the check notices the one slot a copy left empty, wherever it is.
#include <gtest/gtest.h>

#include "headless_ui.h"
#include "hostsim_native.h"
#include "platform/system.h"
#include "support/db_fixture.h"
#include "window/reminder_window.h"

namespace {

TEST(PlatformTables, EveryTableOfTheNativeBuildAndTheStandInHostIsComplete) {
  EXPECT_TRUE(PlatformComplete(SystemPlatform()));
  EXPECT_TRUE(EverySlotFilled(HostsimDynLib()));
  EXPECT_TRUE(EverySlotFilled(HostsimFiles()));
}

TEST(PlatformTables, AnEmptySlotIsFoundFirstMiddleOrLast) {
  const Ui& ui = *SystemPlatform().ui;
  struct Case {
    const char* slot;
    void (*empty)(Ui&);
  };
  // clang-format off
  const Case cases[] = {
      {"load", [](Ui& u) { u.load = nullptr; }},
      {"show", [](Ui& u) { u.show = nullptr; }},
      {"setTooltip", [](Ui& u) { u.setTooltip = nullptr; }},
  };
  // clang-format on
  for (const Case& c : cases) {
    Ui copy = ui;
    c.empty(copy);
    EXPECT_FALSE(EverySlotFilled(copy)) << c.slot;
    Platform platform = SystemPlatform();
    platform.ui = &copy;
    EXPECT_FALSE(PlatformComplete(platform)) << c.slot;
  }
  Platform noScreen = SystemPlatform();
  noScreen.screen = nullptr;
  EXPECT_FALSE(EverySlotFilled(noScreen));
}

// The window's handlers are a table too, filled by the window when it loads.
TEST(PlatformTables, TheWindowFillsEveryEventSlot) {
  headless::Reset();
  testdb::FreshState fresh;
  window::Load(fresh.get());  // no connection: the start-up ends at once, the handlers are set all the same
  EXPECT_TRUE(EverySlotFilled(fresh.get().events));
}

}  // namespace
