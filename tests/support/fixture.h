#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "log/qso/contest_log.h"

namespace korval::testing {

/// The bytes of a log in the text form of tools/kmr_text.h. Fails the test
/// when the text is malformed.
std::string logBinary(std::string_view text);

/// A context loaded from a log in the text form of tools/kmr_text.h, the way
/// batch mode loads it. Fails the test when the text is malformed or the log
/// is refused.
Context loadFixture(std::string_view text, std::optional<bool> inCalifornia = std::nullopt);

/// Reads a file of the source tree (relative to the repository root).
std::string readSourceFile(const std::string& relativePath);

/// Compares bytes exactly; on a difference returns a readable diff (line by
/// line, with CR and LF shown) as the failure message.
::testing::AssertionResult bytesEqual(std::string_view expected, std::string_view actual);

}  // namespace korval::testing
