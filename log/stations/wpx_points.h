#pragma once

// WPX QSO points from the continents and countries of the two stations:
// another continent 3 points on 10, 15 and 20 m and 6 on 40, 80 and 160 m;
// the same continent, another country 1 and 2; the same country 0 under the
// rules of the 1990s and 1 point on any band today, when QSOs between two
// North American countries also score 2 and 4.

#include "log/stations/country_file.h"

namespace korval {

/// band is the log's band index 1..8 (10, 15, 20, 40, 80, 160, 6, 2 m); the
/// VHF bands, which the contest does not have, score as the high bands.
/// sameCountryScoresZero selects the 1990s rules.
int wpxQsoPoints(const CallCountry& own, const CallCountry& worked, int band,
                 bool sameCountryScoresZero);

}  // namespace korval
