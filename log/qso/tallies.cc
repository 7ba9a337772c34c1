#include "log/qso/tallies.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "log/contests/contest_behaviour.h"
#include "log/qso/contest_log.h"
#include "log/text/number_text.h"

namespace korval {
namespace {

constexpr std::string_view kSortingStage = "    Sorting WPX Prefixes...   ";

// Counts in the tallies are 16-bit like the log's own numbers; sums are
// formed in int and stored back.
void addTo(std::int16_t& count, int amount) { count = static_cast<std::int16_t>(count + amount); }

}  // namespace

void tallyPass(Context& context, Progress& progress) {
  LoadTallies& t = context.tallies;
  MultiplierTables& tables = context.tables;
  const ContestRules& rules = context.rules();
  const OffGapRule offGaps = rules.offGaps();
  t.offGaps.clear();
  const int count = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  context.qsos = count > 0
                     ? normaliseLog(context.logStore.data() + 1, count, rules.exchange, t.dayNumber)
                     : std::vector<Qso>{};
  // A Cabrillo or ADIF log's calls that the record's field cannot hold.
  for (const auto& [number, call] : context.input.longCalls) {
    if (number < 1 || number > count) continue;
    std::array<char, kLongestCall>& field =
        context.qsos[static_cast<std::size_t>(number - 1)].rawCall;
    std::copy_n(call.begin(), std::min(call.size(), field.size()), field.begin());
  }

  if (rules.multipliers == MultiplierList::kStatesOrCounties && !context.inCalifornia &&
      count > 0) {
    // Outside California the multipliers are the counties.
    for (int i = 1; i <= kMultiplierCount; ++i) tables.multiplierNames[i] = tables.countyNames[i];
  }

  for (const Qso& q : context.qsos) {
    progress.item(q.number);
    const int p = q.points;

    switch (rules.exchange) {
      case ExchangeKind::kWpxPrefix: {
        // Only the six HF bands have per-band WPX figures; records on other
        // codes still count in every other tally.
        const int w = wpxBand(q.code);
        const bool hasBand = w >= 1 && w <= kWpxBands;
        if (!q.wpxPrefix().empty()) {
          const int slot = t.wpxPrefixCount + 1;
          if (static_cast<int>(t.wpxPrefixes.size()) <= slot) t.wpxPrefixes.resize(slot + 1);
          t.wpxPrefixes[slot] = q.wpxPrefix();
          addTo(t.wpxPrefixCount, 1);
          if (hasBand) addTo(t.wpxBandPrefixes[w], 1);
        }
        if (hasBand) {
          addTo(t.wpxBandPoints[w], p);
          addTo(t.wpxBandQsos[w], 1);
        }
        break;
      }
      case ExchangeKind::kPartyMultiplier:
        if (q.partyMultiplierValid) {
          tables.multiplierWorked[q.partyMultiplier] = 'Y';
        } else if (context.inCalifornia && q.county > 0 && tables.californiaWorked() == 'N') {
          // A California station working a county earns the "CA" multiplier.
          tables.californiaWorked() = 'Y';
        }
        break;
      case ExchangeKind::kSweepstakes:
        if (q.sectionValid) tables.sectionWorked[q.section] = 'Y';
        break;
      case ExchangeKind::kNone:
        break;
    }

    addTo(t.qsosByBandMode[q.code], 1);
    if (q.isDupe) addTo(t.dupesByBandMode[q.code], 1);
    // The points the forms print: two a QSO that is no dupe where every
    // QSO is worth two, else the points digit.
    t.pointsByBandMode[q.code] += rules.twoPointsPerQso ? (q.isDupe ? 0 : 2) : p;
    if (context.isQsoParty()) {
      if (p == 2) addTo(t.partyPhoneQsos, 1);
      if (p == 3) addTo(t.partyCwQsos, 1);
      if (p == 0) addTo(t.partyDupesByBandMode[q.code], 1);
    } else if (context.isSweepstakes() && p == 0) {
      addTo(t.ssDupes, 1);
    }
    t.totalQsoPoints += p;

    if (q.number > 1) {
      const int gap = q.minuteStamp - context.qsos[q.number - 2].minuteStamp;
      if (offGaps.isOperating(gap)) t.operatingMinutes += gap;
      if (offGaps.isOff(gap)) {
        t.offGaps.push_back({q.number - 1, q.minuteStamp - gap, q.minuteStamp});
      }
    }

    const int h = std::clamp(floorDiv(q.minuteStamp - rules.hourOneStartMinute, 60) + 1, 1,
                             rules.lastTalliedHour);
    // QSO-party phone QSOs (2 points) and all others go to the one table;
    // the QSO party's CW QSOs to a table of their own.
    if (context.isQsoParty() && p != 2) {
      addTo(t.partyCwHourBandQsos[h][q.band], 1);
    } else {
      addTo(t.hourBandQsos[h][q.band], 1);
    }
    if (rules.exchange == ExchangeKind::kWpxPrefix) {
      addTo(t.wpxHourPoints[h], p);
      if (!q.wpxPrefix().empty()) addTo(t.wpxHourPrefixes[h], 1);
    }
  }

  switch (rules.multipliers) {
    case MultiplierList::kWpxPrefixes:
      // The points per QSO of each band that has contacts. Nothing reads
      // them during the pass, so they are worked out once from the sums.
      for (int band = 1; band <= kWpxBands; ++band) {
        if (t.wpxBandQsos[band] > 0) {
          t.wpxBandPointsPerQso[band] =
              static_cast<float>(static_cast<double>(t.wpxBandPoints[band]) /
                                 static_cast<double>(t.wpxBandQsos[band]));
        }
      }
      t.multiplierCount = t.wpxPrefixCount;
      progress.stage(kSortingStage);
      shellSortPrefixes(t);
      break;
    case MultiplierList::kStatesOrCounties:
      t.multiplierCount = static_cast<std::int16_t>(
          std::count(tables.multiplierWorked.begin() + 1, tables.multiplierWorked.end(), 'Y'));
      break;
    case MultiplierList::kSections:
      t.multiplierCount = static_cast<std::int16_t>(
          std::count(tables.sectionWorked.begin() + 1, tables.sectionWorked.end(), 'Y'));
      break;
    case MultiplierList::kNone:
      break;
  }

  if (rules.twoPointsPerQso) {
    // Every QSO record that is not a dupe is worth two points.
    t.totalQsoPoints = 2 * (count - t.ssDupes);
  }
  t.claimedScore = static_cast<std::int32_t>(rules.behaviour().claimedScore(t));

  progress.finish();
}

}  // namespace korval
