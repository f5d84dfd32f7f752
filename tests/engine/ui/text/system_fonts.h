#pragma once
// A suite base holding one library of the system's fonts: fontconfig's scan is the slow part, so a
// suite shares it rather than building one per test.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text/font_library.h"

namespace engine {

class SystemFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log_ = new Log;
    fonts_ = new FontLibrary(*log_);
  }
  static void TearDownTestSuite() {
    delete fonts_;
    delete log_;
    fonts_ = nullptr;
    log_ = nullptr;
  }
  static inline Log* log_ = nullptr;
  static inline FontLibrary* fonts_ = nullptr;
};

}  // namespace engine
