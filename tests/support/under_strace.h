#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/program.h"

// A test that runs the program under strace: skipped where strace is missing
// (failed instead where PENSTROKE_REQUIRE_STRACE asks for it) and on the
// Windows build, which Wine runs out of strace's sight.
class UnderStrace : public testing::Test {
 protected:
  void SetUp() override {
    if (testing_windows_build()) GTEST_SKIP() << "needs strace, a Linux tool";
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
      if (std::getenv("PENSTROKE_REQUIRE_STRACE")) FAIL() << "strace is required but missing";
      GTEST_SKIP() << "strace is not installed";
    }
    // LeakSanitizer cannot run under a tracer; the other checks still do.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  }
};
