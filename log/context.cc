#include "log/context.h"

namespace korval {

Context::Context() : logStore(kMaxQsoRecords + 1) {
  // Start values of a run: every count and sum is zero (the members' own
  // initialisers), the log day starts at 1 and every worked flag is "N".
  tallies.wpxPrefixes.assign(kMaxWpxPrefixes + 1, std::string());
  tallies.dayNumber = 1;
  tables.multiplierWorked.fill('N');
  tables.sectionWorked.fill('N');
}

}  // namespace korval
