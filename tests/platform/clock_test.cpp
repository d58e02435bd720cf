/*
 * Checks that ticks and calendar time share one virtual clock: an epoch of 1000 s and a sleep of
 * 2500 ms read as 1002 s, the half second dropped.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/headless_platform.h"

namespace {

using ClockTest = test::HeadlessTest;

TEST_F(ClockTest, HeadlessTimeIsVirtualAndStartsAtTheEpoch) {
  platform::Settings s = platform::settings();
  s.epoch_seconds = 1000;
  platform::configure(s);
  EXPECT_EQ(platform::ticks_ms(), 0u);
  EXPECT_EQ(platform::calendar_seconds(), 1000);
  platform::sleep_ms(2500);
  EXPECT_EQ(platform::ticks_ms(), 2500u);
  EXPECT_EQ(platform::calendar_seconds(), 1002);
}

}  // namespace
