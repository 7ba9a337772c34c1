/*
 * Turns the raw bytes of a record file into a loaded context with its statistics. loadFromBytes
 * runs the stages in order: the header picks the contest and sets the mode flags, the records are
 * decoded into the log store, the limits are checked, and one pass over the store builds the
 * tallies, multiplier marks and score. The stages pass their results on through the shared
 * Context, so each relies on the ones before it. A refusal at any stage returns early, before any
 * tally is touched. QSO numbers are 1-based throughout: QSO k sits in store slot k and in file
 * record k + 1, behind the header.
 */
#include "log/log_loader.h"

#include <algorithm>
#include <string_view>

#include "log/contest_log.h"

namespace korval {

namespace {

constexpr int kProgressRow = 22;
constexpr int kMessageColumn = 15;
constexpr int kRecordNumberColumn = 33;

// Minutes into the first log day at which contest hour 1 begins.
constexpr int kWpxStartMinute = 0;
constexpr int kSweepstakesStartMinute = 21 * 60;
constexpr int kPartyStartMinute = 16 * 60;

// Rounds towards minus infinity where plain division rounds towards zero: -30 / 60 gives 0, but
// floorDiv(-30, 60) gives -1. The hour calculation in tallyPass needs this for QSOs stamped before
// the contest start.
int floorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Counts in the tallies are 16-bit like the log's own numbers; sums are
// formed in int and stored back.
void addTo(std::int16_t& count, int amount) { count = static_cast<std::int16_t>(count + amount); }

// Record n of the file, bytes beyond the end read as zeros.
std::array<std::uint8_t, kRecordSize> fileRecord(const std::string& fileBytes, std::uint64_t n) {
  std::array<std::uint8_t, kRecordSize> bytes{};
  // n counts from 1, and record 1 is the header; 0 would wrap the unsigned subtraction.
  const std::uint64_t start = (n - 1) * kRecordSize;
  for (std::uint64_t i = 0; i < kRecordSize && start + i < fileBytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(fileBytes[start + i]);
  }
  return bytes;
}

bool isBlank(std::string_view text) { return trimRight(text).empty(); }

// Uses the same test as tallyPass, a non-blank exchange, so the result is the number of prefixes
// that pass will add to a WPX log. Repeated prefixes are counted each time.
int countNonEmptyExchanges(const Context& context) {
  const int stored = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  int count = 0;
  for (int k = 1; k <= stored; ++k) {
    if (!isBlank(context.logStore[k].exchangeText())) ++count;
  }
  return count;
}

}  // namespace

// Splits the code into three characters of contest and two of suffix. The code must have at least
// three characters, because substr(3, 2) throws std::out_of_range on a shorter one.
HeaderInfo detectContest(const LogHeader& header) {
  const std::string code = header.contestCode();
  const std::string_view contest = std::string_view(code).substr(0, 3);
  const std::string_view suffix = std::string_view(code).substr(3, 2);
  HeaderInfo info;
  // Here the suffix gives the station location instead of the mode; any suffix but IN and OS
  // leaves the location open.
  if (contest == "KMR") {
    info.contest = Contest::kQsoParty;
    info.isCw = true;
    if (suffix == "IN") {
      info.location = StationLocation::kInCalifornia;
    } else if (suffix == "OS") {
      info.location = StationLocation::kOutsideCalifornia;
    } else {
      info.location = StationLocation::kNotRecorded;
    }
  } else if (contest == "WPX" || contest == "SS ") {
    // The blank in "SS " is part of the comparison: "SS CW" splits into "SS " and "CW". Any suffix
    // other than CW makes the log a phone log.
    info.contest = contest == "WPX" ? Contest::kWpx : Contest::kSweepstakes;
    info.isCw = suffix == "CW";
  }
  // An unmatched code keeps the default contest, kOldFormat, which loadFromBytes refuses.
  return info;
}

void applyHeader(Context& context, const HeaderInfo& info) {
  context.isQsoParty = info.contest == Contest::kQsoParty;
  context.isWpx = info.contest == Contest::kWpx;
  context.isSweepstakes = info.contest == Contest::kSweepstakes;
  if (context.isQsoParty) {
    // A QSO-party log holds both modes.
    context.isCw = true;
    context.isPhone = true;
    context.inCalifornia = info.location != StationLocation::kOutsideCalifornia;
    // Thresholds are in minutes and exclusive: tallyPass adds a gap to the operating time only
    // when it is shorter than this.
    context.offTimeThreshold = 15;
  } else if (context.isWpx || context.isSweepstakes) {
    context.isCw = info.isCw;
    context.isPhone = !info.isCw;
    context.offTimeThreshold = context.isWpx ? 60 : 30;
  } else {
    context.isCw = false;
    context.isPhone = false;
    // With a threshold of 0 no gap can count as operating time.
    context.offTimeThreshold = 0;
  }
}

void storeRecords(Context& context, const std::string& fileBytes) {
  context.headerBuffer.bytes = fileRecord(fileBytes, 1);
  context.recordCount = recordCountForLength(fileBytes.size());
  const int qsos = context.qsoCount();
  // The store is sized for the largest log that can be processed; a longer
  // file is still held whole so that the capacity check can report it and no
  // reader runs past the end.
  if (static_cast<int>(context.logStore.size()) < qsos + 1) context.logStore.resize(qsos + 1);
  const auto* data = reinterpret_cast<const std::uint8_t*>(fileBytes.data());
  // Complete records in the file, header included, capped so that decoding cannot write past slot
  // qsos. For a file of three and a half records this is 3: records 2 and 3 go to slots 1 and 2,
  // and if qsos is 3 the loop below fills slot 3 from the half record.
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

// Needs storeRecords to have run, since it reads the record count and the stored exchanges. Both
// limits are inclusive: a log of exactly kMaxQsoRecords passes.
CapacityError checkCapacity(const Context& context) {
  if (context.qsoCount() > kMaxQsoRecords) return CapacityError::kTooManyRecords;
  if (context.isWpx && countNonEmptyExchanges(context) > kMaxWpxPrefixes) {
    return CapacityError::kTooManyPrefixes;
  }
  return CapacityError::kNone;
}

std::string capacityMessage(CapacityError error) {
  switch (error) {
    case CapacityError::kNone:
      return "";
    case CapacityError::kTooManyRecords:
      return "The log holds more than " + std::to_string(kMaxQsoRecords) +
             " QSO records; KORVAL handles at most " + std::to_string(kMaxQsoRecords) + ".";
    case CapacityError::kTooManyPrefixes:
      return "The log holds more than " + std::to_string(kMaxWpxPrefixes) +
             " WPX prefixes; KORVAL handles at most " + std::to_string(kMaxWpxPrefixes) + ".";
  }
  return "";
}

// Counts the prefixes again from the store, so the refused log must still be in the context when
// the message is made.
std::string capacityMessage(const Context& context, CapacityError error) {
  switch (error) {
    case CapacityError::kNone:
      return "";
    case CapacityError::kTooManyRecords:
      return "The log holds " + std::to_string(context.qsoCount()) +
             " QSO records; KORVAL handles at most " + std::to_string(kMaxQsoRecords) + ".";
    case CapacityError::kTooManyPrefixes:
      return "The log holds " + std::to_string(countNonEmptyExchanges(context)) +
             " WPX prefixes; KORVAL handles at most " + std::to_string(kMaxWpxPrefixes) + ".";
  }
  return "";
}

// Counts are added to what context.tallies already holds and nothing is cleared here, so a second
// pass over the same context would count its QSOs twice.
void tallyPass(Context& context, Progress& progress) {
  LoadTallies& t = context.tallies;
  MultiplierTables& tables = context.tables;
  const int qsos = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  if (static_cast<int>(t.minuteStamp.size()) < qsos + 1) t.minuteStamp.resize(qsos + 1);
  const int hourLimit = context.isQsoParty ? kPartyContestHours : kMaxContestHours;
  const int hourStart = context.isWpx           ? kWpxStartMinute
                        : context.isSweepstakes ? kSweepstakesStartMinute
                                                : kPartyStartMinute;

  for (int q = 1; q <= qsos; ++q) {
    const QsoRecord& r = context.logStore[q];
    progress.showNumber(kProgressRow, kRecordNumberColumn, q);

    const std::string_view x = trimRight(r.exchangeText());
    const int p = pointsValue(r.qsoPoints);

    if (context.isWpx) {
      // Only the six HF bands have per-band WPX figures; records on other
      // codes still count in every other tally.
      const int w = wpxBand(r.bandModeCode);
      const bool hasBand = w >= 1 && w <= kWpxBands;
      if (!x.empty()) {
        // Prefixes fill slots from 1 on, leaving slot 0 unused. Every non-empty exchange takes a
        // slot, without a search for duplicates.
        const int slot = t.wpxPrefixCount + 1;
        if (static_cast<int>(t.wpxPrefixes.size()) <= slot) t.wpxPrefixes.resize(slot + 1);
        t.wpxPrefixes[slot].assign(x);
        addTo(t.wpxPrefixCount, 1);
        if (hasBand) addTo(t.wpxBandPrefixes[w], 1);
      }
      if (hasBand) {
        addTo(t.wpxBandPoints[w], p);
        addTo(t.wpxBandQsos[w], 1);
      }
    } else if (context.isQsoParty) {
      // Done inside the loop on the first QSO, so a log without QSOs leaves the names as they
      // were.
      if (!context.inCalifornia && q == 1) {
        // Outside California the multipliers are the counties.
        for (int i = 1; i <= kMultiplierCount; ++i)
          tables.multiplierNames[i] = tables.countyNames[i];
      }
      const int m = readNumber(x);
      if (m >= 1 && m <= kMultiplierCount) {
        // A mark, not a count, so working the same multiplier again changes nothing; the marks are
        // counted after the loop.
        tables.multiplierWorked[m] = 'Y';
      } else if (context.inCalifornia && !x.empty() && tables.californiaWorked() == 'N' &&
                 tables.isCounty(x)) {
        // A California station working a county earns the "CA" multiplier.
        tables.californiaWorked() = 'Y';
      }
    } else if (context.isSweepstakes) {
      const int n = sectionNumber(r);
      if (n >= 1 && n <= kSectionCount) tables.sectionWorked[n] = 'Y';
    }

    const BandModeCode code = clampedCode(r.bandModeCode);
    addTo(t.qsosByBandMode[code], 1);

    if (context.isQsoParty) {
      // In the QSO party the points tell the records apart: 2 is phone, 3 is CW and 0 is a dupe.
      if (p == 2) addTo(t.partyPhoneQsos, 1);
      if (p == 3) addTo(t.partyCwQsos, 1);
      if (p == 0) addTo(t.partyDupesByBandMode[code], 1);
    } else if (context.isSweepstakes && p == 0) {
      addTo(t.ssDupes, 1);
    }

    t.totalQsoPoints += p;

    const int time = r.qsoTime;
    // Turns HHMM into minutes of the day: 1345 gives 13 * 60 + 45 = 825.
    int stamp = floorDiv(time, 100) * 60 + (time - floorDiv(time, 100) * 100);
    if (q > 1) {
      // Any change of date from the previous record moves on by one day, however far apart the
      // dates are. Once dayNumber reaches kMaxLogDays, later records stay on that last day.
      if (r.qsoDate != context.logStore[q - 1].qsoDate && t.dayNumber < kMaxLogDays) {
        addTo(t.dayNumber, 1);
      }
      // Makes stamps comparable across midnight: 0130 on day 2 becomes 90 + 1440 = 1530.
      stamp += (t.dayNumber - 1) * 1440;
    }
    t.minuteStamp[q] = static_cast<std::int16_t>(stamp);

    if (q > 1) {
      const int gap = t.minuteStamp[q] - t.minuteStamp[q - 1];
      // With the Sweepstakes threshold of 30, a gap of 29 minutes adds 29 and a gap of 30 adds
      // nothing. A record stamped earlier than the one before it gives a negative gap and is
      // skipped too.
      if (gap > 0 && gap < context.offTimeThreshold) t.operatingMinutes += gap;
    }

    const int b = bandIndex(code);
    // Hours count from 1. In Sweepstakes, which starts at minute 1260, a QSO at 2130 on the first
    // day gives floorDiv(30, 60) + 1 = 1, and one at 0130 the next day gives floorDiv(270, 60) + 1
    // = 5. One at 2030 on the first day gives 0, which the clamp lifts to 1, so early and late
    // QSOs land in the first and last hour and the index stays in range.
    const int h = std::clamp(floorDiv(t.minuteStamp[q] - hourStart, 60) + 1, 1, hourLimit);

    if (context.isQsoParty) {
      if (p == 2) {
        addTo(t.hourBandQsos[h][b], 1);
      } else {
        addTo(t.partyCwHourBandQsos[h][b], 1);
      }
    } else {
      addTo(t.hourBandQsos[h][b], 1);
    }

    if (context.isWpx) {
      addTo(t.wpxHourPoints[h], p);
      if (!x.empty()) addTo(t.wpxHourPrefixes[h], 1);
    }
  }

  if (context.isWpx) {
    // The points per QSO of each band that has contacts. Nothing reads them
    // during the pass, so they are worked out once from the final sums.
    for (int band = 1; band <= kWpxBands; ++band) {
      if (t.wpxBandQsos[band] > 0) {
        t.wpxBandPointsPerQso[band] = static_cast<float>(
            static_cast<double>(t.wpxBandPoints[band]) / static_cast<double>(t.wpxBandQsos[band]));
      }
    }
    t.multiplierCount = t.wpxPrefixCount;
  } else if (context.isQsoParty) {
    // Starts at slot 1 because multiplier numbers are 1-based.
    t.multiplierCount = static_cast<std::int16_t>(
        std::count(tables.multiplierWorked.begin() + 1, tables.multiplierWorked.end(), 'Y'));
  } else if (context.isSweepstakes) {
    t.multiplierCount = static_cast<std::int16_t>(
        std::count(tables.sectionWorked.begin() + 1, tables.sectionWorked.end(), 'Y'));
  }

  if (context.isWpx) {
    progress.show(kProgressRow, kMessageColumn, "    Sorting WPX Prefixes...   ");
    // Has to wait until the loop is over, since the loop appends each prefix at the end of the
    // list.
    shellSortPrefixes(t);
  }

  // The QSO party has no branch here, so this pass leaves its claimedScore alone.
  if (context.isSweepstakes) {
    // Every QSO record that is not a dupe is worth two points.
    t.totalQsoPoints = 2 * (qsos - t.ssDupes);
    t.claimedScore = t.totalQsoPoints * t.multiplierCount;
  } else if (context.isWpx) {
    t.claimedScore = t.totalQsoPoints * t.multiplierCount;
  }

  // 35 blanks from column 15 reach column 49, covering both the message and the record number at
  // column 33.
  progress.show(kProgressRow, kMessageColumn, std::string(35, ' '));
}

// After a refusal the context is partly changed: the header and contest flags are always set, and
// for the two capacity outcomes the records are stored as well, which lets capacityMessage give
// the log's own count.
LoadOutcome loadFromBytes(Context& context, const std::string& fileBytes,
                          std::optional<bool> inCalifornia, Progress& progress) {
  context.startOver = false;
  if (context.firstLoad) {
    context.tables.fill();
    context.firstLoad = false;
  }

  LogHeader header;
  header.bytes = fileRecord(fileBytes, 1);
  context.headerBuffer = header;
  const HeaderInfo info = detectContest(header);
  applyHeader(context, info);
  if (info.contest == Contest::kOldFormat) return LoadOutcome::kOldFormat;
  if (info.contest == Contest::kQsoParty && info.location == StationLocation::kNotRecorded) {
    if (!inCalifornia.has_value()) return LoadOutcome::kLocationUnknown;
    // Replaces the provisional true from applyHeader. The caller's answer is used only here; a
    // location recorded in the header wins over it.
    context.inCalifornia = *inCalifornia;
  }

  storeRecords(context, fileBytes);
  // Comes after storeRecords, whose records it counts, and before tallyPass, so an oversized log
  // never reaches the 16-bit tallies.
  switch (checkCapacity(context)) {
    case CapacityError::kTooManyRecords:
      return LoadOutcome::kTooManyRecords;
    case CapacityError::kTooManyPrefixes:
      return LoadOutcome::kTooManyPrefixes;
    case CapacityError::kNone:
      break;
  }

  progress.show(kProgressRow, kMessageColumn, " Loading record #");
  tallyPass(context, progress);
  return LoadOutcome::kLoaded;
}

}  // namespace korval
