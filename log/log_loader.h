#pragma once

#include <optional>
#include <string>

#include "log/context.h"
#include "log/file_system.h"
#include "log/progress.h"

namespace korval {

enum class Contest { kQsoParty, kWpx, kSweepstakes, kOldFormat };
enum class StationLocation { kInCalifornia, kOutsideCalifornia, kNotRecorded };

/// What the header says: contest, mode and (QSO party) the station location.
struct HeaderInfo {
  Contest contest = Contest::kOldFormat;
  bool isCw = false;  // WPX and Sweepstakes; the QSO party is both modes
  StationLocation location = StationLocation::kNotRecorded;
};

HeaderInfo detectContest(const LogHeader& header);

/// Sets the contest and mode flags and the off-time threshold from the
/// header. inCalifornia is set true when the location is not recorded; the
/// caller then asks the operator.
void applyHeader(Context& context, const HeaderInfo& info);

/// Reads bytes of a file of records (header first) into the context:
/// headerBuffer, recordCount, logStore. A trailing partial record that
/// counts reads as zeros beyond the end.
void storeRecords(Context& context, const std::string& fileBytes);

/// Why a log cannot be processed although its header was recognised.
enum class CapacityError { kNone, kTooManyRecords, kTooManyPrefixes };
CapacityError checkCapacity(const Context& context);
/// One line naming the limit, for the refusal box and for standard error.
std::string capacityMessage(CapacityError error);
/// The same line with the log's own count of records or prefixes.
std::string capacityMessage(const Context& context, CapacityError error);

/// The load-time tallies over logStore(1 .. recordCount - 1). Shows each
/// record number at row 22, column 33, the WPX sort message, and blanks row
/// 22 from column 15 at the end.
void tallyPass(Context& context, Progress& progress);

}  // namespace korval

namespace korval {

/// How a load without a screen ended.
enum class LoadOutcome {
  kLoaded,
  kOldFormat,        // the header's contest code is not one of the three
  kLocationUnknown,  // QSO party, location not recorded and no answer given
  kTooManyRecords,
  kTooManyPrefixes,
};

/// Loads a whole log from the bytes of its file, as batch mode and tests do:
/// fills the tables on the first load, detects the contest, takes the
/// location answer when the header leaves it open, checks capacity, stores
/// the records and runs the tally pass.
LoadOutcome loadFromBytes(Context& context, const std::string& fileBytes,
                          std::optional<bool> inCalifornia, Progress& progress);

}  // namespace korval
