/*
 * Rebuilds context.qsos from the stored log, then has the contest's behaviour start, count and
 * finish the tallies in that order. The claimed score comes last because it is computed from the
 * finished tallies.
 */
#include "log/qso/tallies.h"

#include <algorithm>
#include <array>

#include "log/contests/contest_behaviour.h"
#include "log/qso/context.h"
#include "log/qso/progress.h"

namespace korval {
void tallyPass(Context& context, Progress& progress) {
  LoadTallies& t = context.tallies;
  MultiplierTables& tables = context.tables;
  const ContestRules& rules = context.rules();
  const ContestBehaviour& behaviour = rules.behaviour();
  t.offGaps.clear();
  // Element 0 of logStore is no QSO record, so QSO n sits at index n.
  const int count = std::min(context.qsoCount(), static_cast<int>(context.logStore.size()) - 1);
  context.qsos = count > 0
                     ? normaliseLog(context.logStore.data() + 1, count, behaviour, t.dayNumber)
                     : std::vector<Qso>{};
  // A Cabrillo or ADIF log's calls that the record's field cannot hold.
  for (const auto& [number, call] : context.input.longCalls) {
    if (number < 1 || number > count) continue;
    std::array<char, kLongestCall>& field =
        context.qsos[static_cast<std::size_t>(number - 1)].rawCall;
    // A call longer than rawCall is cut to fit.
    std::copy_n(call.begin(), std::min(call.size(), field.size()), field.begin());
  }

  // An empty log skips this step but still runs the two below.
  if (count > 0) behaviour.startTallies(tables, context.inCalifornia);
  behaviour.tallyQsos(context, progress);
  behaviour.finishTallies(t, tables, progress);
  // 100 records with 4 dupes give 192.
  if (rules.twoPointsPerQso) {
    // Every QSO record that is not a dupe is worth two points.
    t.totalQsoPoints = 2 * (count - t.ssDupes);
  }
  t.claimedScore = static_cast<std::int32_t>(behaviour.claimedScore(t));

  progress.finish();
}

}  // namespace korval
