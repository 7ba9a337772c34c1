#pragma once

// Loading a log: the header first (contest, mode, the station's location),
// then every record, the capacity checks and the tally pass. One sequence
// serves the interactive program, batch mode and the tests; what differs
// between them (what to do when a file operation fails, how the location
// question is answered, where progress goes) is the LoadHost's.

#include <optional>
#include <string>

#include "log/files/file_system.h"
#include "log/qso/context.h"
#include "log/qso/progress.h"

namespace korval {

enum class StationLocation { kInCalifornia, kOutsideCalifornia, kNotRecorded };

/// What the header says: contest, mode and (QSO party) the station location.
struct HeaderInfo {
  /// Whether the header's code is one of the contest table's; the old log
  /// format's is not.
  bool known = false;
  Contest contest = Contest::kOldFormat;
  bool isCw = false;  // WPX and Sweepstakes; the QSO party is both modes
  StationLocation location = StationLocation::kNotRecorded;
};

HeaderInfo detectContest(const LogHeader& header);

/// Sets the contest and mode from the header. inCalifornia is set true when
/// the location is not recorded; the caller then asks the operator.
void applyHeader(Context& context, const HeaderInfo& info);

/// Reads bytes of a file of records (header first) into the context:
/// headerBuffer, recordCount, logStore. A trailing partial record that
/// counts reads as zeros beyond the end.
void storeRecords(Context& context, const std::string& fileBytes);

/// Why a log cannot be processed although its header was recognised.
enum class CapacityError { kNone, kTooManyRecords, kTooManyPrefixes };
/// The capacity check of a stored log: its records, and for WPX its prefixes
/// (the non-blank exchanges).
CapacityError checkCapacity(const Context& context);
/// The log's own count of what the error is about (QSO records or prefixes).
int capacityCount(const Context& context, CapacityError error);
/// The one line that names the log's count and the limit, for the refusal
/// box and for standard error, e.g. "The log holds 2401 QSO records; KORVAL
/// handles at most 2400."; empty for kNone.
std::string capacityMessage(CapacityError error, int count);
std::string capacityMessage(const Context& context, CapacityError error);

/// How a load ended.
enum class LoadOutcome {
  kLoaded,
  kOldFormat,        // the header's contest code is not one of the three
  kLocationUnknown,  // QSO party, location not recorded and no answer given
  kTooManyRecords,
  kTooManyPrefixes,
  kFileError,  // a file operation failed and the host gave up on it
  kStartOver,  // the host asked to go back to the choice of log
  kQuit,       // the operator quit at the location question
  /// A Cabrillo or ADIF log that cannot be processed: LoadResult::message
  /// says why (no contest KORVAL reads, no country file for WPX, too big).
  kInputRefused,
  /// A Cabrillo or ADIF log with lines that cannot be read, and a host that
  /// does not take such a log (context.input.faults lists them).
  kBadLines,
};

/// What the host decides after a failed operation on the log.
enum class FileErrorDecision { kRetry, kStartOver, kGiveUp };

/// How the location question was answered.
enum class LocationAnswer { kInCalifornia, kOutsideCalifornia, kUnknown, kStartOver, kQuit };

class LoadHost {
 public:
  virtual ~LoadHost() = default;
  /// A file operation on the log failed; kRetry runs it again.
  virtual FileErrorDecision fileError(FileError error) = 0;
  /// The header is the QSO party's without the station's location.
  virtual LocationAnswer askLocation(const Context& context) = 0;
  /// True to open the log afresh for the header and again for the records,
  /// each time after a probe (an open and close that reports a missing file
  /// before anything is read), as the interactive program does; false to
  /// open it once for both.
  virtual bool reopensTheLog() const { return false; }
  /// The contest is known and accepted; the records are read next.
  virtual void contestKnown(const Context& context) { (void)context; }
  virtual Progress& progress() = 0;
  /// True to load a Cabrillo or ADIF log without the lines that cannot be
  /// read (the log check, which reports them); false to refuse it.
  virtual bool acceptsBadLines() const { return false; }
};

/// The host of a load nobody watches (batch and check mode, tests): no
/// failure is tried again, the location is the one given (unknown without
/// one), progress goes where it is told.
class UnattendedLoadHost final : public LoadHost {
 public:
  UnattendedLoadHost(std::optional<bool> inCalifornia, Progress& progress,
                     bool acceptsBadLines = false)
      : inCalifornia_(inCalifornia), progress_(progress), acceptsBadLines_(acceptsBadLines) {}
  bool acceptsBadLines() const override { return acceptsBadLines_; }
  FileErrorDecision fileError(FileError) override { return FileErrorDecision::kGiveUp; }
  LocationAnswer askLocation(const Context&) override {
    if (!inCalifornia_) return LocationAnswer::kUnknown;
    return *inCalifornia_ ? LocationAnswer::kInCalifornia : LocationAnswer::kOutsideCalifornia;
  }
  Progress& progress() override { return progress_; }

 private:
  std::optional<bool> inCalifornia_;
  Progress& progress_;
  bool acceptsBadLines_ = false;
};

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::kLoaded;
  /// kFileError: the failure the host gave up on.
  FileError error = FileError::kNone;
  /// kTooManyRecords, kTooManyPrefixes: the log's own count.
  int count = 0;
  /// The same failure with the system's reason and the host path concerned.
  FileFailure failure{};
  /// kInputRefused: the reason, lower case, for "korval: FILE: reason".
  std::string message{};
  /// kOldFormat: the length of a file shorter than one record (0 for an
  /// empty one); nothing when the header was whole.
  std::optional<std::size_t> shortFileBytes{};
};

/// The bytes at the end of a loaded log that are no whole record (the file's
/// length is no multiple of 26), and whether they were read as a record of
/// their own (missing bytes as zeros) or left out.
struct PartialRecord {
  int bytes = 0;  // 0: the log is whole records
  bool readAsRecord = false;
};
PartialRecord partialRecordOf(const Context& context);
/// "the log ends with 12 bytes that are no whole record"; empty for a log
/// of whole records.
std::string partialRecordText(const Context& context);
/// What became of those bytes: "they are left out", or "they are read as QSO
/// 37 with zeros for the 14 bytes missing" (the header, for a file shorter
/// than a record).
std::string partialRecordFate(const Context& context);
/// Why a file the header of which was not recognised is no log, when it is
/// too short to hold one: "is empty", "is too short to be a log (13
/// bytes)"; empty otherwise.
std::string shortFileReason(const LoadResult& result);

/// The one load sequence. Fills the reference tables on the first load;
/// opens the log (the first of context.logFileCandidates() that is there),
/// tells its format from its bytes (a Cabrillo or ADIF log is read by
/// buildInputLog and then tallied like a KMR log), reads and recognises the header,
/// asks the host for the location when needed, reads every record (a log
/// longer than the store is refused by its length before its records are
/// read), checks capacity and runs the tally pass. A failed open or read is
/// put to the host, and tried again while it answers kRetry.
LoadResult loadLog(Context& context, FileSystem& files, LoadHost& host);

/// The capacity refusal text of a result (empty for other outcomes).
std::string capacityMessage(const LoadResult& result);

/// Loads a whole log from the bytes of its file through loadLog, as tests
/// and benchmarks do: no failure is retried, and the location question is
/// answered by inCalifornia (kLocationUnknown when it is not given).
LoadResult loadLogBytes(Context& context, const std::string& fileBytes,
                        std::optional<bool> inCalifornia, Progress& progress);
/// The same, for callers that need only the outcome.
LoadOutcome loadFromBytes(Context& context, const std::string& fileBytes,
                          std::optional<bool> inCalifornia, Progress& progress);

}  // namespace korval
