#pragma once
// Turns SKY_ASSERT failures into exceptions for the life of the object, so a test can expect one.
#include <stdexcept>
#include <string>

#include "engine/core/assert.h"

namespace sky_test {

struct AssertFailed : std::logic_error {
  explicit AssertFailed(const engine::AssertFailure& f)
      : std::logic_error(std::string(f.message) + " (" + f.expression + ")") {}
};

class ThrowOnAssert {
 public:
  ThrowOnAssert()
      : previous_(engine::set_assert_handler([](const engine::AssertFailure& f) { throw AssertFailed(f); })) {
  }
  ~ThrowOnAssert() { engine::set_assert_handler(previous_); }
  ThrowOnAssert(const ThrowOnAssert&) = delete;
  ThrowOnAssert& operator=(const ThrowOnAssert&) = delete;

 private:
  engine::AssertHandler previous_;
};

}  // namespace sky_test
