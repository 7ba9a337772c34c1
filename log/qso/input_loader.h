#pragma once

// Turning a Cabrillo or ADIF log into the log's records: what such a file
// does not carry (the QSO points, the dupe marks, the new-multiplier marks)
// is worked out by the contest's rules, and the records then go through the
// same tally pass as a KMR log's.

#include <string>
#include <string_view>

#include "log/input/log_input.h"
#include "log/qso/context.h"

namespace korval {

/// A Cabrillo or ADIF log may hold this many QSOs and WPX prefixes.
constexpr int kMaxInputQsos = 20000;
constexpr int kMaxInputPrefixes = 5000;

/// What building the records gave.
enum class InputOutcome {
  kBuilt,
  /// The log names no contest KORVAL reads (context.input.faults says why).
  kNoContest,
  /// A WPX log and no country file to work its points out with.
  kNoCountryFile,
  /// The QSO party, and neither the log nor its sent exchange says whether
  /// the station was in California.
  kLocationUnknown,
  kTooManyQsos,
  kTooManyPrefixes,
};

struct InputBuild {
  InputOutcome outcome = InputOutcome::kBuilt;
  /// kTooManyQsos, kTooManyPrefixes: the log's count; kNoCountryFile: the
  /// country file's own faults, one a line.
  int count = 0;
  std::string detail{};
};

/// Reads the log's bytes in its format and fills the context as the KMR
/// loader does (contest, mode, location, headerBuffer, logStore,
/// recordCount) and context.input. Lines that cannot be read are left out
/// and listed in context.input.faults. inCalifornia answers the location
/// question when the log does not answer it (kLocationUnknown without).
InputBuild buildInputLog(Context& context, std::string_view bytes, LogFormat format,
                         std::optional<bool> inCalifornia);

/// The one line a refusal names for an outcome other than kBuilt, e.g.
/// "a WPX log in Cabrillo or ADIF needs the country file cty.dat (Debian
/// package hamradio-files, or --cty=FILE)".
std::string inputRefusal(const InputBuild& build);

}  // namespace korval
