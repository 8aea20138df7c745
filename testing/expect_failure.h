// Expecting a call to fail with a Failure of one kind for one file.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "record_io/failure.h"

namespace exfor::testkit {

/// Runs `fn` and expects it to throw a Failure of `kind` for `file`; gives
/// that Failure for further checks, or nothing when `fn` did not fail.
template <typename Fn>
std::optional<Failure> expect_failure(Fn&& fn, FailureKind kind,
                                      std::string_view file) {
  try {
    fn();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kind) << failure.what();
    EXPECT_EQ(failure.file(), file);
    return failure;
  }
  ADD_FAILURE() << "no failure";
  return std::nullopt;
}

}  // namespace exfor::testkit
