#include "log/qso/log_loader.h"

#include <gtest/gtest.h>

#include "log/qso/contest_log.h"
#include "tests/support/fixture.h"
#include "tests/support/recording_progress.h"

namespace korval {
namespace {

using korval::testing::loadFixture;
using korval::testing::RecordingProgress;

LogHeader headerWithCode(std::string_view code) {
  LogHeader header;
  header.bytes.fill(' ');
  for (std::size_t i = 0; i < code.size(); ++i)
    header.bytes[20 + i] = static_cast<std::uint8_t>(code[i]);
  return header;
}

std::string binaryOf(std::string_view text) { return testing::logBinary(text); }

// A log of n identical QSO records after the given contest code; every
// record carries the same exchange.
std::string repeatedLog(std::string_view code, int n, std::string_view exchange = "") {
  std::string text = "header|" + std::string(code) + "\n";
  for (int i = 1; i <= n; ++i) {
    text += "10233|1200|3|K6AAA|" + std::to_string(i) + "|1|" + std::string(exchange) + "|3\n";
  }
  return binaryOf(text);
}

// What each contest code of the header means: the contest, the mode, the
// station's location, and what the context holds after the header is
// applied (flags and off-time threshold through the contest's rules).
TEST(ContestDetection, HeaderCodeToContestModeAndFlags) {
  struct Row {
    std::string_view code;
    Contest contest;
    bool isCw;
    StationLocation location;
    bool isPhone;
    bool inCalifornia;  // QSO party only
    int threshold;
  };
  const auto kNone = StationLocation::kNotRecorded;
  const auto kIn = StationLocation::kInCalifornia;
  const auto kOut = StationLocation::kOutsideCalifornia;
  const Row rows[] = {
      {"WPXCW", Contest::kWpx, true, kNone, false, false, 60},
      {"WPXPH", Contest::kWpx, false, kNone, true, false, 60},
      {"WPX  ", Contest::kWpx, false, kNone, true, false, 60},
      {"WPXcw", Contest::kWpx, false, kNone, true, false, 60},  // only "CW" means CW
      {"WPXC ", Contest::kWpx, false, kNone, true, false, 60},
      {"SS CW", Contest::kSweepstakes, true, kNone, false, false, 30},
      {"SS PH", Contest::kSweepstakes, false, kNone, true, false, 30},
      {"SS   ", Contest::kSweepstakes, false, kNone, true, false, 30},
      {"SS  ", Contest::kSweepstakes, false, kNone, true, false, 30},
      // The QSO party is both modes.
      {"KMRIN", Contest::kQsoParty, true, kIn, true, true, 15},
      {"KMROS", Contest::kQsoParty, true, kOut, true, false, 15},
      {"KMR  ", Contest::kQsoParty, true, kNone, true, true, 15},  // asked; YES is preset
      {"KMRin", Contest::kQsoParty, true, kNone, true, true, 15},
      {"KMRCW", Contest::kQsoParty, true, kNone, true, true, 15},
      {"SSXCW", Contest::kOldFormat, false, kNone, false, false, 0},  // "SS" needs the blank
      {"wpxCW", Contest::kOldFormat, false, kNone, false, false, 0},  // lower case is refused
      {"kmrIN", Contest::kOldFormat, false, kNone, false, false, 0},
      {"ss CW", Contest::kOldFormat, false, kNone, false, false, 0},
      {" WPXC", Contest::kOldFormat, false, kNone, false, false, 0},
      {"     ", Contest::kOldFormat, false, kNone, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("contest code \"" + std::string(row.code) + "\"");
    const HeaderInfo info = detectContest(headerWithCode(row.code));
    EXPECT_EQ(info.contest, row.contest);
    if (row.contest == Contest::kWpx || row.contest == Contest::kSweepstakes) {
      EXPECT_EQ(info.isCw, row.isCw);
    }
    if (row.contest == Contest::kQsoParty) {
      EXPECT_EQ(info.location, row.location);
    }

    Context context;
    applyHeader(context, info);
    EXPECT_EQ(context.contest, row.contest);
    EXPECT_EQ(context.isQsoParty(), row.contest == Contest::kQsoParty);
    EXPECT_EQ(context.isWpx(), row.contest == Contest::kWpx);
    EXPECT_EQ(context.isSweepstakes(), row.contest == Contest::kSweepstakes);
    EXPECT_EQ(context.isCw(), row.contest != Contest::kOldFormat && row.isCw);
    EXPECT_EQ(context.isPhone(), row.isPhone);
    if (row.contest == Contest::kQsoParty) {
      EXPECT_EQ(context.inCalifornia, row.inCalifornia);
    }
    EXPECT_EQ(context.offTimeThreshold(), row.threshold);
  }
}

TEST(StoreRecords, PartialRecordsReadZerosBeyondTheEnd) {
  const std::string full = binaryOf(
      "header|WPXCW\n"
      "10233|0005|3|K6AAA|1|7|K6|3\n"
      "10233|0010|3|W1XYZ|2|9|W1|2\n");
  ASSERT_EQ(full.size(), 78u);

  struct Row {
    std::size_t length;
    int recordCount;
  };
  // 52 + 13: two whole records (even) and half a record: not counted.
  // 52 + 14: the third record counts and lacks 12 bytes.
  const Row rows[] = {{78, 3}, {65, 2}, {66, 3}, {60, 2}, {52, 2}, {39, 2}, {40, 2}, {27, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE("length " + std::to_string(row.length));
    Context context;
    storeRecords(context, full.substr(0, row.length));
    EXPECT_EQ(context.recordCount, row.recordCount);
    EXPECT_EQ(context.headerBuffer.contestCode(), "WPXCW");
    for (int k = 1; k < row.recordCount; ++k) {
      std::array<std::uint8_t, kRecordSize> expected{};
      for (std::size_t i = 0; i < kRecordSize; ++i) {
        const std::size_t at = static_cast<std::size_t>(k) * kRecordSize + i;
        if (at < row.length) expected[i] = static_cast<std::uint8_t>(full[at]);
      }
      EXPECT_EQ(context.logStore[k].encode(), expected) << "record " << k;
    }
  }
  // 40 bytes: the second record keeps date, time, code and the first
  // eight characters of the call; the rest reads as zeros.
  Context context;
  storeRecords(context, full.substr(0, 40));
  const QsoRecord& r = context.logStore[1];
  EXPECT_EQ(r.qsoTime, 5);
  EXPECT_EQ(r.call(), std::string_view("K6AAA   \0\0", 10));
  EXPECT_EQ(r.rcvdSerial, 0);
  EXPECT_EQ(r.qsoPoints, '\0');
}

TEST(LoadFromBytes, HeaderOnlyLogHasAllFiguresZero) {
  RecordingProgress progress;
  Context context;
  ASSERT_EQ(loadFromBytes(context, binaryOf("header|SS CW\n"), std::nullopt, progress),
            LoadOutcome::kLoaded);
  EXPECT_EQ(context.recordCount, 1);
  EXPECT_EQ(context.qsoCount(), 0);
  EXPECT_EQ(context.tallies.totalQsoPoints, 0);
  EXPECT_EQ(context.tallies.claimedScore, 0);
  EXPECT_EQ(context.tallies.multiplierCount, 0);
  EXPECT_EQ(context.tallies.operatingMinutes, 0);
  EXPECT_EQ(context.tallies.dayNumber, 1);
  const std::vector<std::string> expected = {"stage:Loading record #", "finish"};
  EXPECT_EQ(progress.events, expected);
}

TEST(LoadFromBytes, ShortFilesAreRefusedUnlessTheCodeIsPresent) {
  const std::string header = binaryOf("header|WPXCW\n");
  struct Row {
    std::size_t length;
    LoadOutcome outcome;
  };
  // Bytes 20..22 ("WPX") are enough; missing bytes read as zeros, so the
  // mode then reads as phone.
  const Row rows[] = {{0, LoadOutcome::kOldFormat},  {10, LoadOutcome::kOldFormat},
                      {20, LoadOutcome::kOldFormat}, {22, LoadOutcome::kOldFormat},
                      {23, LoadOutcome::kLoaded},    {25, LoadOutcome::kLoaded}};
  for (const Row& row : rows) {
    SCOPED_TRACE("length " + std::to_string(row.length));
    Context context;
    SilentProgress progress;
    EXPECT_EQ(loadFromBytes(context, header.substr(0, row.length), std::nullopt, progress),
              row.outcome);
    if (row.outcome == LoadOutcome::kLoaded) {
      EXPECT_TRUE(context.isWpx());
      EXPECT_EQ(context.isCw(), row.length >= 25);
      EXPECT_EQ(context.qsoCount(), 0);
    }
  }
}

TEST(LoadFromBytes, OldFormatAndUnknownLocation) {
  Context context;
  SilentProgress progress;
  EXPECT_EQ(loadFromBytes(context, binaryOf("header|wpxcw\n"), std::nullopt, progress),
            LoadOutcome::kOldFormat);
  EXPECT_FALSE(context.isWpx() || context.isQsoParty() || context.isSweepstakes());

  const std::string party = binaryOf("header|KMR\n10233|1700|3|K6AAA|1|1|SF|3\n");
  EXPECT_EQ(loadFromBytes(context, party, std::nullopt, progress), LoadOutcome::kLocationUnknown);
  EXPECT_EQ(context.tallies.multiplierCount, 0);  // nothing tallied

  Context outside;
  ASSERT_EQ(loadFromBytes(outside, party, false, progress), LoadOutcome::kLoaded);
  EXPECT_FALSE(outside.inCalifornia);
  // A recorded location wins over an answer given beforehand.
  Context recorded;
  ASSERT_EQ(loadFromBytes(recorded, binaryOf("header|KMRIN\n"), false, progress),
            LoadOutcome::kLoaded);
  EXPECT_TRUE(recorded.inCalifornia);
}

// The operator starts over at the location question and loads again: the
// reference tables are filled once, and the second load tallies exactly as
// a fresh load of the same log does.
TEST(LoadFromBytes, ReloadingAfterAStartOverTalliesTheSameAsAFreshLoad) {
  const std::string party = binaryOf(
      "header|KMR\n"
      "10233|1700|3|K6AAA|1|1|SF|3\n"
      "10233|1730|11|W1AW|2|2|5|2\n"
      "10233|1731|11|W1AW|3|3|12|0\n");
  for (const bool inCalifornia : {true, false}) {
    SCOPED_TRACE(inCalifornia ? "in California" : "outside California");
    SilentProgress progress;
    Context reloaded;
    ASSERT_EQ(loadFromBytes(reloaded, party, std::nullopt, progress),
              LoadOutcome::kLocationUnknown);
    EXPECT_FALSE(reloaded.firstLoad);
    EXPECT_EQ(reloaded.tables.multiplierNames[1], "AL");  // filled already
    // Not filled again: a mark left in a table the QSO party does not use
    // stays.
    reloaded.tables.sectionNames[1] = "changed";
    ASSERT_EQ(loadFromBytes(reloaded, party, inCalifornia, progress), LoadOutcome::kLoaded);
    EXPECT_EQ(reloaded.tables.sectionNames[1], "changed");

    Context fresh;
    ASSERT_EQ(loadFromBytes(fresh, party, inCalifornia, progress), LoadOutcome::kLoaded);

    const LoadTallies& a = reloaded.tallies;
    const LoadTallies& b = fresh.tallies;
    EXPECT_EQ(a.qsosByBandMode, b.qsosByBandMode);
    EXPECT_EQ(a.partyDupesByBandMode, b.partyDupesByBandMode);
    EXPECT_EQ(a.partyCwQsos, b.partyCwQsos);
    EXPECT_EQ(a.partyPhoneQsos, b.partyPhoneQsos);
    EXPECT_EQ(a.totalQsoPoints, b.totalQsoPoints);
    EXPECT_EQ(a.multiplierCount, b.multiplierCount);
    EXPECT_EQ(a.operatingMinutes, b.operatingMinutes);
    EXPECT_EQ(a.dayNumber, b.dayNumber);
    EXPECT_EQ(a.hourBandQsos, b.hourBandQsos);
    EXPECT_EQ(a.partyCwHourBandQsos, b.partyCwHourBandQsos);
    EXPECT_EQ(reloaded.tables.multiplierWorked, fresh.tables.multiplierWorked);
    EXPECT_EQ(reloaded.tables.multiplierNames, fresh.tables.multiplierNames);
    EXPECT_EQ(reloaded.qsos.size(), fresh.qsos.size());
    EXPECT_EQ(reloaded.inCalifornia, inCalifornia);
    EXPECT_GT(a.multiplierCount, 0);
  }
}

// The limits of the store: 2400 QSO records, and for WPX 1000 prefixes (the
// same number of exchanges is no problem elsewhere). A refused log is
// refused before anything is tallied, with the one text naming its count.
TEST(Capacity, LimitsOfTheStore) {
  struct Row {
    const char* name;
    std::string_view code;
    int records;
    std::string_view exchange;
    LoadOutcome outcome;
    const char* message;
  };
  const Row rows[] = {
      {"records at the limit", "SS CW", 2400, "A7305", LoadOutcome::kLoaded, ""},
      {"one record more", "SS CW", 2401, "A7305", LoadOutcome::kTooManyRecords,
       "The log holds 2401 QSO records; KORVAL handles at most 2400."},
      {"prefixes at the limit", "WPXCW", 1000, "K6", LoadOutcome::kLoaded, ""},
      {"one prefix more", "WPXCW", 1001, "K6", LoadOutcome::kTooManyPrefixes,
       "The log holds 1001 WPX prefixes; KORVAL handles at most 1000."},
      {"as many exchanges outside WPX", "SS CW", 1001, "A7305", LoadOutcome::kLoaded, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Context context;
    SilentProgress progress;
    const LoadResult result = loadLogBytes(
        context, repeatedLog(row.code, row.records, row.exchange), std::nullopt, progress);
    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(capacityMessage(result), row.message);
    if (row.outcome == LoadOutcome::kLoaded) {
      EXPECT_EQ(context.qsoCount(), row.records);
      EXPECT_EQ(context.tallies.qsosByBandMode[3], row.records);
      if (context.isWpx()) {
        EXPECT_EQ(context.tallies.multiplierCount, row.records);
      }
    } else {
      EXPECT_EQ(context.tallies.qsosByBandMode[3], 0);
      EXPECT_TRUE(context.qsos.empty());
    }
  }
  // The check itself, on a store filled past the limit.
  Context context;
  storeRecords(context, repeatedLog("SS CW", 2401, "A7305"));
  EXPECT_EQ(checkCapacity(context), CapacityError::kTooManyRecords);
  EXPECT_EQ(capacityMessage(context, CapacityError::kTooManyRecords),
            "The log holds 2401 QSO records; KORVAL handles at most 2400.");
  EXPECT_EQ(capacityMessage(CapacityError::kNone, 0), "");
}

TEST(TallyPass, ReportsEachRecordAndTheSort) {
  RecordingProgress progress;
  Context context;
  ASSERT_EQ(loadFromBytes(context,
                          binaryOf("header|WPXCW\n10233|0005|3|K6AAA|1|1|K6|3\n"
                                   "10233|0006|3|K6BBB|2|1||3\n"),
                          std::nullopt, progress),
            LoadOutcome::kLoaded);
  const std::vector<std::string> expected = {"stage:Loading record #", "item#1", "item#2",
                                             "stage:Sorting WPX Prefixes...", "finish"};
  EXPECT_EQ(progress.events, expected);
}

}  // namespace
}  // namespace korval
