#include "log/qso/tallies.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "log/contests/contest_behaviour.h"
#include "log/qso/context.h"
#include "log/qso/progress.h"
#include "log/text/number_text.h"

namespace korval {
namespace {

void addTo(std::int16_t& count, int amount) { addToTally(count, amount); }

}  // namespace

void tallyPass(Context& context, Progress& progress) {
  LoadTallies& t = context.tallies;
  MultiplierTables& tables = context.tables;
  const ContestRules& rules = context.rules();
  const ContestBehaviour& behaviour = rules.behaviour();
  const OffGapRule offGaps = rules.offGaps();
  t.offGaps.clear();
  const int count = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  context.qsos = count > 0
                     ? normaliseLog(context.logStore.data() + 1, count, behaviour, t.dayNumber)
                     : std::vector<Qso>{};
  // A Cabrillo or ADIF log's calls that the record's field cannot hold.
  for (const auto& [number, call] : context.input.longCalls) {
    if (number < 1 || number > count) continue;
    std::array<char, kLongestCall>& field =
        context.qsos[static_cast<std::size_t>(number - 1)].rawCall;
    std::copy_n(call.begin(), std::min(call.size(), field.size()), field.begin());
  }

  if (count > 0) behaviour.startTallies(tables, context.inCalifornia);

  for (const Qso& q : context.qsos) {
    progress.item(q.number);
    const int p = q.points;
    const int h = std::clamp(floorDiv(q.minuteStamp - rules.hourOneStartMinute, 60) + 1, 1,
                             rules.lastTalliedHour);
    behaviour.tallyQso(q, h, t, tables, context.inCalifornia);

    addTo(t.qsosByBandMode[q.code], 1);
    if (q.isDupe) addTo(t.dupesByBandMode[q.code], 1);
    // The points the forms print: two a QSO that is no dupe where every
    // QSO is worth two, else the points digit.
    t.pointsByBandMode[q.code] += rules.twoPointsPerQso ? (q.isDupe ? 0 : 2) : p;
    t.totalQsoPoints += p;

    if (q.number > 1) {
      const int gap = q.minuteStamp - context.qsos[q.number - 2].minuteStamp;
      if (offGaps.isOperating(gap)) t.operatingMinutes += gap;
      if (offGaps.isOff(gap)) {
        t.offGaps.push_back({q.number - 1, q.minuteStamp - gap, q.minuteStamp});
      }
    }
    HourBandTable& hours = behaviour.inSecondHourTable(q) ? t.partyCwHourBandQsos : t.hourBandQsos;
    addTo(hours[h][q.band], 1);
    addTo((q.isDupe ? t.hourCodeDupes : t.hourCodeQsos)[h][q.code], 1);
  }

  behaviour.finishTallies(t, tables, progress);
  if (rules.twoPointsPerQso) {
    // Every QSO record that is not a dupe is worth two points.
    t.totalQsoPoints = 2 * (count - t.ssDupes);
  }
  t.claimedScore = static_cast<std::int32_t>(behaviour.claimedScore(t));

  progress.finish();
}

}  // namespace korval
