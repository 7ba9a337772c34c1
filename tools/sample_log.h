#pragma once

// Logs made the way an operator's log looks (two days with off times, band
// and mode changes, repeated stations and dupes, each contest's own exchange
// and points), in the text form of tools/kmr_text.h, for benchmarks and
// fixtures.
//
// Contest codes: "WPXCW", "WPXPH", "KMRIN", "KMROS", "SS CW", "SS PH".

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

/// Whether sampleLogText knows the contest code.
bool isSampleContestCode(std::string_view contestCode);

/// A log of qsoCount QSO records. The same arguments always give the same
/// log; another variant gives another log of the same contest (other calls,
/// times and bands). Empty for an unknown code.
std::string sampleLogText(std::string_view contestCode, int qsoCount, std::uint64_t variant = 0);

}  // namespace korval

namespace korval {

/// A Cabrillo 3.0 log of qsoCount QSOs of ARRL-SS-CW ("SS CW") or CQ-WPX-CW
/// ("WPXCW"), every call different, spread over the contest weekend of
/// 2024: the large logs of today's loggers, for benchmarks and the tests of
/// size. WPX calls give up to 5000 prefixes (all USA). Empty for
/// another code.
std::string sampleCabrilloText(std::string_view contestCode, int qsoCount);

}  // namespace korval
