/*
 * Exercises the assertion macro through its replaceable handler. The fixture installs one that
 * appends each failure to a shared vector and then returns, so the failed check yields false and
 * its caller takes the fallback. Since a handler stays installed until the next set, each test
 * puts back the one it found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/assert.h"
#include "tests/support/assert_capture.h"

namespace {

std::vector<engine::AssertFailure> recorded;

struct Assert : ::testing::Test {
  engine::AssertHandler previous = nullptr;
  void SetUp() override {
    recorded.clear();
    previous = engine::set_assert_handler([](const engine::AssertFailure& f) { recorded.push_back(f); });
  }
  void TearDown() override { engine::set_assert_handler(previous); }
};

int checked_index(int i, int n) {
  if (!SKY_ASSERT(i >= 0 && i < n, "index out of range")) return -1;
  return i;
}

TEST_F(Assert, FailureReachesTheHandlerWithWhereAndWhat) {
  EXPECT_EQ(checked_index(5, 3), -1) << "a returning handler lets the call take its fallback";
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_STREQ(recorded[0].expression, "i >= 0 && i < n");
  EXPECT_STREQ(recorded[0].message, "index out of range");
  EXPECT_NE(std::string(recorded[0].file).find("assert_test.cpp"), std::string::npos);
  EXPECT_GT(recorded[0].line, 0);
}

TEST_F(Assert, PassingCheckCallsNothingAndEvaluatesOnce) {
  int evaluations = 0;
  // A second evaluation of the condition would leave the counter at 2.
  EXPECT_TRUE(SKY_ASSERT(++evaluations == 1, "counted"));
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(checked_index(2, 3), 2);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(Assert, SettingReturnsThePreviousHandler) {
  const engine::AssertHandler mine = engine::set_assert_handler(nullptr);
  EXPECT_NE(mine, nullptr);
  EXPECT_EQ(engine::set_assert_handler(mine), &engine::default_assert_handler) << "nullptr means the default";
  // The -1 breaks the lower bound, and the single record shows that mine is installed again, not
  // merely returned.
  checked_index(-1, 3);
  EXPECT_EQ(recorded.size(), 1u);
}

TEST_F(Assert, ThrowingHandlerStopsTheCall) {
  // Takes the place of the recording handler, so the exception leaves checked_index before its
  // return and recorded stays empty.
  sky_test::ThrowOnAssert guard;
  EXPECT_THROW(checked_index(7, 3), sky_test::AssertFailed);
  EXPECT_TRUE(recorded.empty());
}

TEST(AssertDeathTest, DefaultHandlerLogsAndAborts) {
  // No fixture restores the handler here, so the test does it itself; the abort happens in the
  // death test's child process and the parent goes on.
  engine::AssertHandler previous = engine::set_assert_handler(nullptr);
  EXPECT_DEATH(checked_index(9, 3), "assertion failed: i >= 0 && i < n \\(index out of range\\)");
  engine::set_assert_handler(previous);
}

}  // namespace
