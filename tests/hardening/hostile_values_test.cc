// Hostile field values, cut logs and the capacity limits, for every contest:
// loading and every generator must complete, keep the line widths their
// formats promise and print out-of-range values the way the program chose
// (codes outside 1..16 as 6 m CW, long serials whole, dates and times that
// do not fit as "??/??/9?" and "????", Sweepstakes sections outside 1..77 as
// blanks).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/batch.h"
#include "fuzz/harness.h"
#include "hardening/hardening_support.h"
#include "support/fake_file_system.h"

namespace korval::hardening {
namespace {

struct ContestCase {
  const char* code;
  std::optional<bool> inCalifornia;
};

const ContestCase kContests[] = {
    {"KMRIN", std::nullopt}, {"KMROS", std::nullopt}, {"KMR  ", true},
    {"KMR  ", false},        {"WPXCW", std::nullopt}, {"WPXPH", std::nullopt},
    {"SS CW", std::nullopt}, {"SS PH", std::nullopt},
};

struct HostileRow {
  const char* name;
  std::function<void(QsoRecord&)> spoil;
  /// Text the record's ASCII line must hold at a 0-based offset (optional).
  std::size_t asciiOffset = 0;
  const char* asciiText = nullptr;
};

std::vector<HostileRow> hostileRows() {
  auto code = [](int c) {
    return [c](QsoRecord& r) { r.bandModeCode = static_cast<std::int16_t>(c); };
  };
  auto date = [](int d) { return [d](QsoRecord& r) { r.qsoDate = static_cast<std::int16_t>(d); }; };
  auto time = [](int t) { return [t](QsoRecord& r) { r.qsoTime = static_cast<std::int16_t>(t); }; };
  auto serials = [](int s) {
    return [s](QsoRecord& r) { r.sentSerial = r.rcvdSerial = static_cast<std::int16_t>(s); };
  };
  auto exchange = [](std::string_view text) {
    return [text](QsoRecord& r) { std::copy_n(text.begin(), 5, r.exchange.begin()); };
  };
  auto call = [](std::string_view text) {
    return [text](QsoRecord& r) { std::copy_n(text.begin(), 10, r.callSign.begin()); };
  };
  auto points = [](char p) { return [p](QsoRecord& r) { r.qsoPoints = p; }; };
  // ASCII columns: band at offset 10, mode at 15, time at 21 (0-based).
  return {
      {"band-mode code 0", code(0), 10, "6m   CW "},
      {"band-mode code 17", code(17), 10, "6m   CW "},
      {"band-mode code -1", code(-1), 10, "6m   CW "},
      {"band-mode code 32767", code(32767), 10, "6m   CW "},
      {"band-mode code -32768", code(-32768), 10, "6m   CW "},
      {"date -1", date(-1), 0, "?\?/?\?/9?"},
      {"date -32768", date(-32768), 0, "?\?/?\?/9?"},
      {"date 0", date(0), 0, "?\?/?\?/9?"},
      {"date of 3 digits", date(123), 0, "?\?/?\?/9?"},
      {"date 32767", date(32767), 0, "32/76/97"},
      {"time -1", time(-1), 21, "????"},
      {"time -32768", time(-32768), 21, "????"},
      {"time 0", time(0), 21, "0000"},
      {"time of 3 digits", time(123), 21, "0123"},
      {"time 2400", time(2400), 21, "2400"},
      {"time of 5 digits", time(12345), 21, "????"},
      {"time 32767", time(32767), 21, "????"},
      {"serials of 5 digits", serials(12345)},
      {"serials 32767", serials(32767)},
      {"serials -1", serials(-1)},
      {"serials -32768", serials(-32768)},
      {"exchange of control characters", exchange("\x01\r\n\x1b\x7f")},
      {"exchange of bytes 128-255", exchange("\x80\xff\xa0\xfe\x9b")},
      {"exchange of NULs", exchange(std::string_view("\0\0\0\0\0", 5))},
      {"exchange section 00", exchange("A7300")},
      {"exchange section 99", exchange("A7399")},
      {"exchange section -5", exchange("A73-5")},
      {"exchange number 58.5", exchange("58.5 ")},
      {"exchange number -58", exchange("-58  ")},
      {"exchange number 99999", exchange("99999")},
      {"call of control characters", call("\r\n\x01\x02\x03\x04\x05\x06\x07\x08")},
      {"call of bytes 128-255", call("\x80\x81\xfe\xff\xa0\xb0\xc0\xd0\xe0\xf0")},
      {"call of slashes", call("//////////")},
      {"call blank", call("          ")},
      {"call K6AAA/", call("K6AAA/    ")},
      {"call /K6AAA", call("/K6AAA    ")},
      {"call JA1/1234567", call("JA1/123456")},
      {"points A", points('A')},
      {"points blank", points(' ')},
      {"points NUL", points('\0')},
      {"points 0xFF", points('\xff')},
      {"points -", points('-')},
  };
}

std::vector<QsoRecord> logAround(const QsoRecord& hostile, std::string_view code) {
  // The hostile record first, between plain ones, and last: each position
  // meets other code (first-record special cases, gaps, the last line).
  std::vector<QsoRecord> records = plainRecords(4, code.substr(0, 3) == "WPX" ? 2 : 0);
  records.insert(records.begin(), hostile);
  records.insert(records.begin() + 3, hostile);
  records.push_back(hostile);
  return records;
}

std::string asciiLine(Context& context, int q) {
  SilentProgress progress;
  const OutputFiles files = buildOutputs(OutputId::kAscii, context, {}, progress);
  std::size_t at = 0;
  for (int k = 1; k < q; ++k) at = files[0].bytes.find("\r\n", at) + 2;
  return files[0].bytes.substr(at, files[0].bytes.find("\r\n", at) - at);
}

TEST(HostileValues, EveryRowInEveryContestThroughEveryGenerator) {
  int tried = 0;
  for (const HostileRow& row : hostileRows()) {
    for (const ContestCase& contest : kContests) {
      SCOPED_TRACE(std::string(row.name) + " in a " + contest.code + " log");
      QsoRecord hostile = plainRecord(7);
      row.spoil(hostile);
      Context context;
      SilentProgress progress;
      ASSERT_EQ(loadFromBytes(context, logBytes(contest.code, logAround(hostile, contest.code)),
                              contest.inCalifornia, progress),
                LoadOutcome::kLoaded);
      EXPECT_EQ(checkAllOutputs(context), "");
      if (row.asciiText != nullptr) {
        const std::string line = asciiLine(context, 1);
        EXPECT_EQ(line.substr(row.asciiOffset, std::string_view(row.asciiText).size()),
                  row.asciiText)
            << line;
      }
      ++tried;
    }
  }
  RecordProperty("hostile_cases", tried);
}

TEST(HostileValues, OutOfRangeCodesCountAndFileAs6mCw) {
  for (const ContestCase& contest : kContests) {
    SCOPED_TRACE(contest.code);
    std::vector<QsoRecord> records = plainRecords(3);
    for (int c : {0, 17, -1, 32767}) {
      QsoRecord r = plainRecord(c & 0xff);
      r.bandModeCode = static_cast<std::int16_t>(c);
      records.push_back(r);
    }
    Context context;
    SilentProgress progress;
    ASSERT_EQ(
        loadFromBytes(context, logBytes(contest.code, records), contest.inCalifornia, progress),
        LoadOutcome::kLoaded);
    EXPECT_EQ(context.tallies.qsosByBandMode[7], 4);
    if (context.isSweepstakes()) continue;
    const OutputFiles sheets = buildOutputs(OutputId::kDupes, context, {}, progress);
    const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                    [](const OutputFile& f) { return f.extension == ".6mC"; });
    ASSERT_NE(sheet, sheets.end());
    EXPECT_EQ(sheet->bytes.size(), 4u * 10 + 2);
  }
}

TEST(HostileValues, LongSerialsPrintWholeAndOutOfListSectionsAsBlanks) {
  QsoRecord r = plainRecord(1);
  r.sentSerial = 12345;
  r.rcvdSerial = -32768;
  setText(r.exchange, "A7399");
  Context context;
  SilentProgress progress;
  ASSERT_EQ(loadFromBytes(context, logBytes("SS CW", {r}), std::nullopt, progress),
            LoadOutcome::kLoaded);
  const std::string line = asciiLine(context, 1);
  EXPECT_NE(line.find("12345   -32768   A   73      "), std::string::npos) << line;
  EXPECT_EQ(context.tallies.multiplierCount, 0);
}

// The tallies' operating time is a sum of up to 2399 gaps of up to 59
// minutes: a log whose times zig-zag 00:00, 00:59, 00:00 ... reaches 70 800
// minutes, beyond a 16-bit count.
TEST(HostileValues, OperatingTimeOfAZigZagLogDoesNotWrap) {
  std::vector<QsoRecord> records = plainRecords(kMaxQsoRecords);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].qsoTime = i % 2 == 0 ? 0 : 59;
  Context context;
  SilentProgress progress;
  ASSERT_EQ(loadFromBytes(context, logBytes("WPXCW", records), std::nullopt, progress),
            LoadOutcome::kLoaded);
  EXPECT_EQ(context.tallies.operatingMinutes, 1200 * 59);
  EXPECT_EQ(checkAllOutputs(context), "");
  const OutputFiles summary = buildOutputs(OutputId::kSummary, context, {}, progress);
  EXPECT_NE(summary[0].bytes.find("1180:00"), std::string::npos);
}

// Every length from nothing to more than two records, for every contest:
// the log loads (or is refused for its header), holds the records its
// length rounds to, counts each in exactly one band-mode tally, and every
// generator completes.
TEST(HostileValues, LogCutAtEveryLengthUpTo60Bytes) {
  int tried = 0;
  for (const ContestCase& contest : kContests) {
    std::vector<QsoRecord> records = plainRecords(3, 3);
    records[1].bandModeCode = 0;
    const std::string whole = logBytes(contest.code, records);
    for (std::size_t length = 0; length <= 60; ++length) {
      SCOPED_TRACE(std::string(contest.code) + " cut to " + std::to_string(length) + " bytes");
      Context context;
      SilentProgress progress;
      const LoadOutcome outcome =
          loadFromBytes(context, whole.substr(0, length), contest.inCalifornia, progress);
      ++tried;
      // Without the whole contest code the header reads as zeros beyond the
      // end: no contest is recognised before byte 23.
      if (length < 23) {
        EXPECT_EQ(outcome, LoadOutcome::kOldFormat);
        continue;
      }
      // A QSO-party header cut inside its location reads as not recorded.
      if (length < 25 && !contest.inCalifornia && std::string_view(contest.code, 3) == "KMR") {
        EXPECT_EQ(outcome, LoadOutcome::kLocationUnknown);
        continue;
      }
      ASSERT_EQ(outcome, LoadOutcome::kLoaded);
      EXPECT_EQ(context.recordCount, recordCountForLength(length));
      EXPECT_EQ(context.qsoCount(), std::max(0, recordCountForLength(length) - 1));
      int tallied = 0;
      for (int code = 1; code <= 16; ++code) tallied += context.tallies.qsosByBandMode[code];
      EXPECT_EQ(tallied, context.qsoCount());
      EXPECT_EQ(checkAllOutputs(context), "");
    }
  }
  RecordProperty("cut_logs", tried);
}

TEST(HostileValues, RawHeadersOfEveryContestCode) {
  const char* codes[] = {
      "KMRIN", "KMROS", "KMR  ", "KMRin", "WPXCW", "WPXPH", "WPX  ",      "WPXcw",
      "SS CW", "SS PH", "SS   ", "SSCW ", "kmrin", "     ", "\0\0\0\0\0", "\xff\xff\xff\xff\xff"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    Context context;
    SilentProgress progress;
    const std::string bytes = logBytes(std::string_view(code, 5), plainRecords(5, 2));
    const LoadOutcome outcome = loadFromBytes(context, bytes, true, progress);
    const std::string_view contest(code, 3);
    const bool known = contest == "KMR" || contest == "WPX" || contest == "SS ";
    EXPECT_EQ(outcome, known ? LoadOutcome::kLoaded : LoadOutcome::kOldFormat);
    if (outcome == LoadOutcome::kLoaded) {
      EXPECT_EQ(checkAllOutputs(context), "");
    }
  }
}

// Batch mode's refusal, as the operator reads it.
std::string batchRefusal(const std::string& bytes, int& status) {
  testing::FakeFileSystem files;
  files.files["/LOGS/BIG.KMR"] = bytes;
  std::ostringstream out;
  std::ostringstream err;
  status = runBatch({"--batch", "/LOGS/BIG.KMR"}, files, out, err);
  return err.str();
}

// The store's limits in every contest: a log at the limit loads and every
// generator completes; one record (or WPX prefix) more is refused, and batch
// mode says so with the limit, exit status 2.
TEST(HostileValues, TheStoreHoldsItsLimitsAndRefusesOneMore) {
  struct Row {
    const char* code;
    int records;
    int prefixes;  // records with a prefix, WPX
    LoadOutcome outcome;
    const char* message;
  };
  const Row rows[] = {
      {"KMRIN", 2400, 0, LoadOutcome::kLoaded, nullptr},
      {"WPXCW", 2400, 0, LoadOutcome::kLoaded, nullptr},
      {"SS PH", 2400, 0, LoadOutcome::kLoaded, nullptr},
      {"KMRIN", 2401, 0, LoadOutcome::kTooManyRecords, "QSO records; KORVAL handles at most 2400."},
      {"WPXCW", 2401, 0, LoadOutcome::kTooManyRecords, "QSO records; KORVAL handles at most 2400."},
      {"SS PH", 2401, 0, LoadOutcome::kTooManyRecords, "QSO records; KORVAL handles at most 2400."},
      {"WPXPH", 1200, 1000, LoadOutcome::kLoaded, nullptr},
      {"WPXPH", 1200, 1001, LoadOutcome::kTooManyPrefixes,
       "WPX prefixes; KORVAL handles at most 1000."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.code) + ", " + std::to_string(row.records) + " records, " +
                 std::to_string(row.prefixes) + " prefixes");
    const std::string bytes = logBytes(row.code, plainRecords(row.records, row.prefixes));
    Context context;
    SilentProgress progress;
    ASSERT_EQ(loadFromBytes(context, bytes, std::nullopt, progress), row.outcome);
    if (row.outcome == LoadOutcome::kLoaded) {
      EXPECT_EQ(context.qsoCount(), row.records);
      if (row.prefixes > 0) {
        EXPECT_EQ(context.tallies.wpxPrefixCount, row.prefixes);
      }
      EXPECT_EQ(checkAllOutputs(context), "");
      continue;
    }
    int status = 0;
    const std::string message = batchRefusal(bytes, status);
    EXPECT_EQ(status, kExitUsage);
    EXPECT_NE(message.find(row.message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace korval::hardening
