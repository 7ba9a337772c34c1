#pragma once

// Full logs for the benchmarks: 2400 QSO records of one contest, made the way
// an operator's log looks (tools/sample_log.h, variant 0).
//
// Contest codes: "WPXCW", "WPXPH", "KMRIN", "KMROS", "SS CW", "SS PH".

#include <string>
#include <string_view>

#include "log/qso/context.h"

namespace korval::bench {

/// The log in the text form of tools/kmr_text.h. The same code always gives
/// the same log.
std::string fullLogText(std::string_view contestCode);

/// The bytes of the log file (made once per code).
const std::string& fullLogBytes(std::string_view contestCode);

/// The log written to a file in the temporary directory (once per code).
const std::string& fullLogPath(std::string_view contestCode);

/// A whole file read in one go, as the batch program reads a log.
std::string readFileBytes(const std::string& path);

/// A context with the log loaded and tallied, named C:\KMR\BENCH.KMR. Aborts
/// when the log is refused.
Context loadedLog(std::string_view contestCode);

/// The same, made once per code and kept.
const Context& sharedLoadedLog(std::string_view contestCode);

}  // namespace korval::bench
