#pragma once

// The per-QSO loop of the tally pass. It is written once, here, and
// compiled into each contest's own file with that contest's class, so the
// contest's tallies of a QSO are direct calls the compiler can inline
// instead of two virtual calls a QSO.
//
// A contest class passed as Contest has
//   void tallyQso(const Qso&, int h, LoadTallies&, MultiplierTables&, bool inCalifornia) const;
//   bool inSecondHourTable(const Qso&) const;

#include <algorithm>

#include "log/qso/context.h"
#include "log/qso/progress.h"
#include "log/qso/tallies.h"
#include "log/text/number_text.h"

namespace korval {

template <class Contest>
void tallyEachQso(Context& context, Progress& progress, const Contest& contest) {
  LoadTallies& t = context.tallies;
  MultiplierTables& tables = context.tables;
  const ContestRules& rules = context.rules();
  const OffGapRule offGaps = rules.offGaps();
  const int hourOneStart = rules.hourOneStartMinute;
  const int lastHour = rules.lastTalliedHour;
  const bool twoPointsPerQso = rules.twoPointsPerQso;
  const bool inCalifornia = context.inCalifornia;
  const Qso* previous = nullptr;
  for (const Qso& q : context.qsos) {
    progress.item(q.number);
    const int p = q.points;
    const int h = std::clamp(floorDiv(q.minuteStamp - hourOneStart, 60) + 1, 1, lastHour);
    contest.tallyQso(q, h, t, tables, inCalifornia);

    addToTally(t.qsosByBandMode[q.code], 1);
    if (q.isDupe) addToTally(t.dupesByBandMode[q.code], 1);
    // The points the forms print: two a QSO that is no dupe where every
    // QSO is worth two, else the points digit.
    t.pointsByBandMode[q.code] += twoPointsPerQso ? (q.isDupe ? 0 : 2) : p;
    t.totalQsoPoints += p;

    if (previous != nullptr) {
      const int gap = q.minuteStamp - previous->minuteStamp;
      if (offGaps.isOperating(gap)) t.operatingMinutes += gap;
      if (offGaps.isOff(gap)) {
        t.offGaps.push_back({q.number - 1, q.minuteStamp - gap, q.minuteStamp});
      }
    }
    previous = &q;
    HourBandTable& hours = contest.inSecondHourTable(q) ? t.partyCwHourBandQsos : t.hourBandQsos;
    addToTally(hours[h][q.band], 1);
    addToTally((q.isDupe ? t.hourCodeDupes : t.hourCodeQsos)[h][q.code], 1);
  }
}

}  // namespace korval
