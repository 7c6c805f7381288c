#include "platform/services/log.h"
#include "support/process_guard.h"

#include <gtest/gtest.h>

namespace qz {

TEST(LogCapture, NestedCapturesEachSeeLinesWrittenWhileAlive) {
  test::ProcessGuard guard;
  LogCapture outer;
  Log::warning("before {}", 1);
  {
    LogCapture inner;
    Log::error("inside {}", "x");
    EXPECT_EQ(inner.lines().size(), 1u);
    EXPECT_TRUE(inner.contains("inside x"));
    EXPECT_FALSE(inner.contains("before"));
  }
  Log::debug("after");
  EXPECT_EQ(outer.count("before 1") + outer.count("inside x") + outer.count("after"), 3);
  EXPECT_EQ(outer.lines()[1].level, LogLevel::Error);
}

}  // namespace qz
