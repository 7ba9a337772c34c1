/*
 * Loads a contest log into the Context, from a file or from bytes in memory. The first record is
 * read as a header: a known contest code leads to the fixed-size QSO records, and anything else is
 * read whole and told apart by its bytes as Cabrillo, ADIF or an older KMR log. Both ways fill
 * logStore and recordCount and end in the same tally pass. File errors, the location question and
 * bad lines are put to the LoadHost, whose answers may end the load early with a LoadResult. The
 * message functions turn results and leftover bytes into text for the operator.
 */
#include "log/qso/log_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "log/qso/contest_log.h"
#include "log/qso/input_loader.h"

namespace korval {

namespace {

// Record n of the file, bytes beyond the end read as zeros.
std::array<std::uint8_t, kRecordSize> fileRecord(const std::string& fileBytes, std::uint64_t n) {
  std::array<std::uint8_t, kRecordSize> bytes{};
  // Records count from 1, so n must not be 0: record 1, the header, starts at byte 0 and record 2
  // at kRecordSize.
  const std::uint64_t start = (n - 1) * kRecordSize;
  for (std::uint64_t i = 0; i < kRecordSize && start + i < fileBytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(fileBytes[start + i]);
  }
  return bytes;
}

bool isBlank(std::string_view text) { return trimRight(text).empty(); }

int countNonEmptyExchanges(const Context& context) {
  // Element 0 of the store is unused, so it holds one record fewer than its size; the smaller
  // count keeps the loop inside it.
  const int stored = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  int count = 0;
  for (int k = 1; k <= stored; ++k) {
    // Counts records, not distinct texts: the same exchange stored in two records counts twice.
    if (!isBlank(context.logStore[k].exchangeText())) ++count;
  }
  return count;
}

}  // namespace

// Matches the first three characters of the header's code against the contest rows and reads the
// next two by the kind of row found. When no row matches, known keeps its default and loadLog goes
// on to the other formats.
HeaderInfo detectContest(const LogHeader& header) {
  const std::string code = header.contestCode();
  const std::string_view contest = std::string_view(code).substr(0, 3);
  // The code must have at least three characters, since substr throws when its start lies beyond
  // the end.
  const std::string_view suffix = std::string_view(code).substr(3, 2);
  HeaderInfo info;
  for (const ContestRules& row : allContestRules()) {
    if (row.headerCode != contest) continue;
    info.known = true;
    info.contest = row.contest;
    if (row.hasLocation) {
      // The two characters say where the station was; the log holds both
      // modes.
      info.isCw = true;
      // Any suffix but IN and OS leaves the question open, and takeLocation then puts it to the
      // host.
      info.location = suffix == "IN"   ? StationLocation::kInCalifornia
                      : suffix == "OS" ? StationLocation::kOutsideCalifornia
                                       : StationLocation::kNotRecorded;
    } else {
      // Every suffix but CW, not just PH, makes the log a phone log.
      info.isCw = suffix == "CW";
    }
    break;
  }
  return info;
}

// Also run for an unknown header, so that contest and mode come from info's defaults and not from
// a log loaded before.
void applyHeader(Context& context, const HeaderInfo& info) {
  context.contest = info.contest;
  // The row of the contest and mode; a contest with one row for both modes
  // (the QSO party) holds both.
  const ContestRules& row =
      rulesFor(info.contest, info.isCw ? ContestMode::kCw : ContestMode::kPhone);
  context.mode = row.mode;
  if (row.hasLocation) {
    // An unrecorded location counts as California only for the moment; takeLocation replaces it
    // with the host's answer. For a contest without a location the field keeps its former value.
    context.inCalifornia = info.location != StationLocation::kOutsideCalifornia;
  }
}

// Takes the header from file record 1 and QSO k from file record k + 1. The store only grows, so
// records of an earlier, longer log may remain behind the last one; readers must stop at
// qsoCount().
void storeRecords(Context& context, const std::string& fileBytes) {
  context.headerBuffer.bytes = fileRecord(fileBytes, 1);
  context.recordCount = recordCountForLength(fileBytes.size());
  const int qsos = context.qsoCount();
  // The store is sized for the largest log that can be processed; a longer
  // file is still held whole so that the capacity check can report it and no
  // reader runs past the end.
  if (static_cast<int>(context.logStore.size()) < qsos + 1) context.logStore.resize(qsos + 1);
  const auto* data = reinterpret_cast<const std::uint8_t*>(fileBytes.data());
  // Counts the complete records, header included, but no more than the record count allows. With
  // five complete records and qsos = 4, whole is 5 and four QSOs are decoded in one go.
  const int whole = static_cast<int>(std::min<std::uint64_t>(fileBytes.size() / kRecordSize,
                                                             static_cast<std::uint64_t>(qsos) + 1));
  if (whole > 1) {
    decodeRecords(data + kRecordSize, static_cast<std::size_t>(whole - 1), &context.logStore[1]);
  }
  // A trailing partial record that counts.
  for (int k = std::max(whole, 1); k <= qsos; ++k) {
    const auto bytes = fileRecord(fileBytes, static_cast<std::uint64_t>(k) + 1);
    context.logStore[k] = QsoRecord::decode(bytes.data());
  }
}

// Needs applyHeader and storeRecords to have run, as it uses the contest's row and the stored
// exchanges. Too many records is reported ahead of too many prefixes.
CapacityError checkCapacity(const Context& context) {
  if (context.qsoCount() > kMaxQsoRecords) return CapacityError::kTooManyRecords;
  const int limit = context.rules().maxMultiplierExchanges;
  // A limit of 0 means the contest has none; a log exactly at its limit passes.
  if (limit > 0 && countNonEmptyExchanges(context) > limit) {
    return CapacityError::kTooManyPrefixes;
  }
  return CapacityError::kNone;
}

// Works the count out again from the context, so it must be called before the records change.
int capacityCount(const Context& context, CapacityError error) {
  switch (error) {
    case CapacityError::kNone:
      return 0;
    case CapacityError::kTooManyRecords:
      return context.qsoCount();
    case CapacityError::kTooManyPrefixes:
      return countNonEmptyExchanges(context);
  }
  return 0;
}

std::string capacityMessage(CapacityError error, int count) {
  switch (error) {
    case CapacityError::kNone:
      return "";
    case CapacityError::kTooManyRecords:
      return "The log holds " + std::to_string(count) + " QSO records; KORVAL handles at most " +
             std::to_string(kMaxQsoRecords) + ".";
    // The text names kMaxWpxPrefixes while checkCapacity compares with the row's
    // maxMultiplierExchanges, so a change to one concerns the other.
    case CapacityError::kTooManyPrefixes:
      return "The log holds " + std::to_string(count) + " WPX prefixes; KORVAL handles at most " +
             std::to_string(kMaxWpxPrefixes) + ".";
  }
  return "";
}

std::string capacityMessage(const Context& context, CapacityError error) {
  return capacityMessage(error, capacityCount(context, error));
}

// Uses the count kept in the result, as a log refused by its length alone never had its records
// stored.
std::string capacityMessage(const LoadResult& result) {
  switch (result.outcome) {
    case LoadOutcome::kTooManyRecords:
      return capacityMessage(CapacityError::kTooManyRecords, result.count);
    case LoadOutcome::kTooManyPrefixes:
      return capacityMessage(CapacityError::kTooManyPrefixes, result.count);
    default:
      return "";
  }
}

// Compares the record count with the number of complete records: if it is higher, the tail was
// taken as a record of its own. It relies on logLength, which loadRecords sets.
PartialRecord partialRecordOf(const Context& context) {
  const auto rest = static_cast<int>(context.logLength % kRecordSize);
  if (rest == 0) return {};
  return {rest, static_cast<std::uint64_t>(recordCountForLength(context.logLength)) >
                    context.logLength / kRecordSize};
}

std::string partialRecordText(const Context& context) {
  const PartialRecord partial = partialRecordOf(context);
  if (partial.bytes == 0) return "";
  return "the log ends with " + std::to_string(partial.bytes) +
         (partial.bytes == 1 ? " byte that is" : " bytes that are") + " no whole record";
}

std::string partialRecordFate(const Context& context) {
  const PartialRecord partial = partialRecordOf(context);
  if (partial.bytes == 0) return "";
  const std::string they = partial.bytes == 1 ? "it is" : "they are";
  if (!partial.readAsRecord) return they + " left out";
  const int missing = static_cast<int>(kRecordSize) - partial.bytes;
  // The tail is the last record counted, so its number is qsoCount(): with 57 QSOs it is QSO 57.
  // With no QSOs, the incomplete record is the header itself.
  return they + " read as " +
         (context.qsoCount() == 0 ? std::string("the header")
                                  : "QSO " + std::to_string(context.qsoCount())) +
         " with zeros for the " + std::to_string(missing) + (missing == 1 ? " byte" : " bytes") +
         " missing";
}

std::string shortFileReason(const LoadResult& result) {
  // shortFileBytes is set by loadOtherFormat only when the file ended inside its first record, so
  // an old-format log of full length gives no reason here.
  if (result.outcome != LoadOutcome::kOldFormat || !result.shortFileBytes) return "";
  const std::size_t bytes = *result.shortFileBytes;
  if (bytes == 0) return "is empty";
  return "is too short to be a log (" + std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)");
}

namespace {

// Runs one file operation on the log, putting each failure to the host for
// as long as it asks for another try. Returns the failure given up on.
template <typename Operation>
std::optional<LoadResult> withRetry(Context& context, LoadHost& host, Operation operation) {
  // Each retry runs the whole operation again, so an operation must start afresh and keep nothing
  // from a failed try.
  for (;;) {
    const FileError error = operation();
    if (error == FileError::kNone) return std::nullopt;
    switch (host.fileError(error)) {
      case FileErrorDecision::kRetry:
        // Inside the switch this continues the enclosing loop, which runs the operation again.
        continue;
      case FileErrorDecision::kStartOver:
        context.startOver = true;
        return LoadResult{LoadOutcome::kStartOver, error, 0};
      case FileErrorDecision::kGiveUp:
        return LoadResult{LoadOutcome::kFileError, error, 0};
    }
  }
}

// The failure of an operation on the open log, with the system's reason.
FileFailure failureOf(const ReadableFile& file, FileError error) {
  const std::string reason = file.failureReason();
  // The system's own reason is preferred; the general text for the error stands in when there is
  // none.
  return FileFailure{error, reason.empty() ? failureText(error) : reason, file.hostPath()};
}

// Opens the log, closing the file opened before; notes the host path it was
// opened at and the extension it was found under. Each name of the lookup
// order is tried in turn; when none is there, the failure is the first
// name's. The typed spelling of the name is looked for first.
std::optional<LoadResult> openLog(Context& context, FileSystem& files, LoadHost& host,
                                  std::unique_ptr<ReadableFile>& file) {
  // logFileName() prefers openedExtension to the typed one, so one left from an earlier log would
  // change the name looked for here.
  context.openedExtension.clear();
  const std::vector<std::string> names = context.logFileCandidates();
  FileFailure last;
  std::string opened;
  auto failed = withRetry(context, host, [&] {
    std::optional<FileFailure> first;
    for (const std::string& name : names) {
      file.reset();
      const std::optional<FileFailure> failure = files.openFile(name, file);
      if (!failure) {
        opened = name;
        last = FileFailure{};
        return FileError::kNone;
      }
      if (!first) first = failure;
      // Only a missing file moves the search on. A .KMR file that is there but cannot be opened
      // ends it, so that a .LOG beside it is not loaded in its place.
      if (failure->error != FileError::kFileNotFound) break;
    }
    file.reset();
    // The list of names is never empty, so a first failure has been kept by now.
    last = *first;
    return first->error;
  });
  if (failed) {
    failed->failure = last;
    return failed;
  }
  // A single name means the extension was typed, and logFileName() has it from logExtension.
  // Otherwise the one found is noted: a log opened as X.LOG gives ".LOG", and logFileName() names
  // that file from then on.
  if (names.size() > 1) {
    std::string extension = opened.substr(opened.rfind('.'));
    for (char& c : extension) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    context.openedExtension = extension;
  }
  context.logHostPath = file->hostPath();
  return std::nullopt;
}

// Reads the first count bytes of the file, or as many as it has.
std::optional<LoadResult> readBytes(Context& context, LoadHost& host, ReadableFile& file,
                                    std::size_t count, std::string& bytes) {
  // The read writes straight into the string's buffer, so the string must have its full size
  // first; afterwards it is cut to the bytes received. A result shorter than count is how callers
  // notice a short file.
  bytes.assign(count, '\0');
  std::size_t got = 0;
  auto failed = withRetry(context, host, [&] {
    return file.read(0, count, reinterpret_cast<std::uint8_t*>(bytes.data()), got);
  });
  bytes.resize(got);
  if (failed) failed->failure = failureOf(file, failed->error);
  return failed;
}

// A Cabrillo or ADIF log: read, built into records, then tallied.
LoadResult loadInputLog(Context& context, const std::string& bytes, LogFormat format,
                        LoadHost& host) {
  // The location question is asked only when the log does not answer it.
  std::optional<bool> inCalifornia;
  InputBuild build = buildInputLog(context, bytes, format, inCalifornia);
  if (build.outcome == InputOutcome::kLocationUnknown) {
    switch (host.askLocation(context)) {
      case LocationAnswer::kInCalifornia:
        inCalifornia = true;
        break;
      case LocationAnswer::kOutsideCalifornia:
        inCalifornia = false;
        break;
      case LocationAnswer::kUnknown:
        return {LoadOutcome::kLocationUnknown};
      case LocationAnswer::kStartOver:
        context.startOver = true;
        return {LoadOutcome::kStartOver};
      case LocationAnswer::kQuit:
        return {LoadOutcome::kQuit};
    }
    // The bytes are read from the start a second time; buildInputLog clears context.input first,
    // so faults are not listed twice. With an answer given, the location can no longer be unknown.
    build = buildInputLog(context, bytes, format, inCalifornia);
  }
  // This comes before the question about bad lines, because without a contest there are no records
  // that accepting them could save.
  if (build.outcome == InputOutcome::kNoContest) return {LoadOutcome::kBadLines};
  if (build.outcome != InputOutcome::kBuilt) {
    LoadResult refused{LoadOutcome::kInputRefused};
    refused.message = inputRefusal(build);
    // For a missing country file, detail holds that file's own faults, one a line below the
    // refusal.
    if (!build.detail.empty()) refused.message += "\n" + build.detail;
    return refused;
  }
  if (!context.input.faults.empty() && !host.acceptsBadLines()) return {LoadOutcome::kBadLines};
  host.contestKnown(context);
  host.progress().stage(kLoadingStage);
  tallyPass(context, host.progress());
  return {LoadOutcome::kLoaded};
}

}  // namespace

namespace {

// A log without a KMR header: a Cabrillo or ADIF log, told by its bytes,
// else a KMR log of an older format.
LoadResult loadOtherFormat(Context& context, FileSystem& files, LoadHost& host,
                           std::unique_ptr<ReadableFile>& file, const std::string& header,
                           bool reopen) {
  // When the host reopens the log, loadLog has closed the file after the header and file is null
  // here; otherwise the open one is read on from offset 0.
  if (reopen) {
    if (auto failed = openLog(context, files, host, file)) return *failed;
  }
  std::uint64_t length = 0;
  if (auto failed = withRetry(context, host, [&] { return file->length(length); })) {
    failed->failure = failureOf(*file, failed->error);
    return *failed;
  }
  // Far beyond a log of 20,000 QSOs in either format.
  constexpr std::uint64_t kLongestInputLog = std::uint64_t{64} << 20;
  std::string bytes;
  // The cap bounds the memory taken however long the file is; the part read still serves to tell
  // the format.
  if (auto failed = readBytes(context, host, *file,
                              static_cast<std::size_t>(std::min(length, kLongestInputLog)), bytes))
    return *failed;
  file.reset();
  const LogFormat format = formatOfBytes(bytes);
  // The header has already failed to name a contest, so this format means neither Cabrillo nor
  // ADIF was recognised. It is settled before the length check, so an old KMR log is reported as
  // such whatever its length.
  if (format == LogFormat::kKmr) {
    LoadResult result{LoadOutcome::kOldFormat};
    if (header.size() < kRecordSize) result.shortFileBytes = header.size();
    return result;
  }
  if (length > kLongestInputLog) {
    LoadResult refused{LoadOutcome::kInputRefused};
    refused.message = "too long for a log (over 64 MiB)";
    return refused;
  }
  return loadInputLog(context, bytes, format, host);
}

// Where the header does not say whether the station was in California, the
// host says it. Returns the outcome when the load ends there.
std::optional<LoadResult> takeLocation(Context& context, const HeaderInfo& info, LoadHost& host) {
  // Asks only when the row has a location and the header left it out; the answer replaces the
  // value applyHeader assumed.
  if (context.rules().hasLocation && info.location == StationLocation::kNotRecorded) {
    switch (host.askLocation(context)) {
      case LocationAnswer::kInCalifornia:
        context.inCalifornia = true;
        break;
      case LocationAnswer::kOutsideCalifornia:
        context.inCalifornia = false;
        break;
      case LocationAnswer::kUnknown:
        return LoadResult{LoadOutcome::kLocationUnknown};
      case LocationAnswer::kStartOver:
        context.startOver = true;
        return LoadResult{LoadOutcome::kStartOver};
      case LocationAnswer::kQuit:
        return LoadResult{LoadOutcome::kQuit};
    }
  }
  return std::nullopt;
}

// The QSO records after the header, stored and tallied.
LoadResult loadRecords(Context& context, FileSystem& files, LoadHost& host,
                       std::unique_ptr<ReadableFile>& file, bool reopen) {
  // The records, refused by the file's length alone when there are more
  // than the store holds.
  if (reopen) {
    if (auto failed = openLog(context, files, host, file)) return *failed;
    if (auto failed = openLog(context, files, host, file)) return *failed;
  }
  Progress& progress = host.progress();
  progress.stage(kLoadingStage);
  std::uint64_t length = 0;
  if (auto failed = withRetry(context, host, [&] { return file->length(length); })) {
    failed->failure = failureOf(*file, failed->error);
    return *failed;
  }
  context.logLength = length;
  const int records = recordCountForLength(length);
  // The count includes the header, hence the 1 taken off: kMaxQsoRecords + 1 records still pass.
  // Refusing here spares reading the file into memory.
  if (records - 1 > kMaxQsoRecords) return {LoadOutcome::kTooManyRecords, {}, records - 1};
  std::string bytes;
  // When an incomplete tail counts as a record, this asks for more bytes than the file has;
  // readBytes returns what is there and storeRecords fills in zeros.
  if (auto failed = readBytes(context, host, *file,
                              static_cast<std::size_t>(std::max(records, 0)) * kRecordSize, bytes))
    return *failed;
  file.reset();

  storeRecords(context, bytes);
  // The prefix limit can be checked only now that the exchanges are decoded, and it must hold
  // before the tally pass runs.
  switch (const CapacityError error = checkCapacity(context)) {
    case CapacityError::kTooManyRecords:
      return {LoadOutcome::kTooManyRecords, {}, capacityCount(context, error)};
    case CapacityError::kTooManyPrefixes:
      return {LoadOutcome::kTooManyPrefixes, {}, capacityCount(context, error)};
    case CapacityError::kNone:
      break;
  }
  tallyPass(context, progress);
  return {LoadOutcome::kLoaded};
}

}  // namespace

// Settles things in a fixed order: the header, then contest and mode, then the location, then the
// records. The host hears of the contest only once the location is known, so contestKnown sees a
// finished choice.
LoadResult loadLog(Context& context, FileSystem& files, LoadHost& host) {
  context.startOver = false;
  // The reference tables are filled once for each context; later loads with the same context keep
  // them.
  if (context.firstLoad) {
    context.tables.fill();
    context.firstLoad = false;
  }
  std::unique_ptr<ReadableFile> file;
  // Cleared so that a load that fails to open its log does not leave outputs pointing at the
  // directory of the one before.
  context.logHostPath.clear();

  const bool reopen = host.reopensTheLog();

  // The header.
  if (reopen) {
    if (auto failed = openLog(context, files, host, file)) return *failed;
  }
  if (auto failed = openLog(context, files, host, file)) return *failed;
  std::string header;
  if (auto failed = readBytes(context, host, *file, kRecordSize, header)) return *failed;
  // A host that reopens the log gets it closed between steps, and each later step opens it again;
  // otherwise this one open file serves the whole load.
  if (reopen) file.reset();
  // Reset first, because a short file overwrites only the header's front and the rest would keep
  // the previous log's bytes.
  context.headerBuffer = LogHeader{};
  std::memcpy(context.headerBuffer.bytes.data(), header.data(), header.size());

  // Undoes what an earlier Cabrillo or ADIF log left, since isInputLog() and decadeDigit() depend
  // on both fields.
  context.logFormat = LogFormat::kKmr;
  context.input = InputLogFacts{};
  const HeaderInfo info = detectContest(context.headerBuffer);
  applyHeader(context, info);
  if (!info.known) {
    return loadOtherFormat(context, files, host, file, header, reopen);
  }
  if (std::optional<LoadResult> ended = takeLocation(context, info, host)) return *ended;
  host.contestKnown(context);
  return loadRecords(context, files, host, file, reopen);
}

namespace {

// The bytes of one log as a file system of one file.
class BytesFileSystem final : public FileSystem {
 public:
  explicit BytesFileSystem(const std::string& bytes) : bytes_(bytes) {}
  // The name is ignored, so the first name of the lookup order succeeds at once; each call gives a
  // new reader over the same bytes.
  FileError openForReading(const std::string&, std::unique_ptr<ReadableFile>& file) override {
    file = std::make_unique<File>(bytes_);
    return FileError::kNone;
  }
  std::optional<WriteFailure> replaceFile(const std::string&, std::string_view) override {
    // Writing is refused, as the bytes belong to the caller and are held as const.
    return WriteFailure{FileError::kOther, "read only"};
  }

 private:
  class File final : public ReadableFile {
   public:
    explicit File(const std::string& bytes) : bytes_(bytes) {}
    FileError length(std::uint64_t& bytes) override {
      bytes = bytes_.size();
      return FileError::kNone;
    }
    FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                   std::size_t& got) override {
      // Clips the read to what is left: of 100 bytes, asking for 20 at offset 90 gives 10. An
      // offset at or past the end gives 0, which also keeps the unsigned subtraction from
      // wrapping.
      got = offset >= bytes_.size() ? 0 : std::min<std::size_t>(count, bytes_.size() - offset);
      if (got > 0) std::memcpy(out, bytes_.data() + offset, got);
      return FileError::kNone;
    }

   private:
    const std::string& bytes_;
  };
  // A reference, not a copy: the caller's string must outlive this object and the files it opens.
  const std::string& bytes_;
};

}  // namespace

// Runs the same loadLog as a file on disk, with the bytes as its only file and an unattended host
// in place of the operator. Both live only for this call, and fileBytes must stay unchanged during
// it.
LoadResult loadLogBytes(Context& context, const std::string& fileBytes,
                        std::optional<bool> inCalifornia, Progress& progress) {
  BytesFileSystem files(fileBytes);
  UnattendedLoadHost host(inCalifornia, progress);
  return loadLog(context, files, host);
}

// Keeps just the outcome; a caller that needs the count, the message or the failure must use
// loadLogBytes.
LoadOutcome loadFromBytes(Context& context, const std::string& fileBytes,
                          std::optional<bool> inCalifornia, Progress& progress) {
  return loadLogBytes(context, fileBytes, inCalifornia, progress).outcome;
}

}  // namespace korval
