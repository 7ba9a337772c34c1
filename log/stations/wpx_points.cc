/*
 * Scores one QSO by testing for the same country first, then for different continents, so the
 * later returns see two countries of one continent.
 */
#include "log/stations/wpx_points.h"

namespace korval {

int wpxQsoPoints(const CallCountry& own, const CallCountry& worked, int band,
                 bool sameCountryScoresZero) {
  const bool lowBand = band >= 4 && band <= 6;
  if (own.country == worked.country) return sameCountryScoresZero ? 0 : 1;
  if (own.continent != worked.continent) return lowBand ? 6 : 3;
  if (!sameCountryScoresZero && own.continent == Continent::kNorthAmerica) return lowBand ? 4 : 2;
  return lowBand ? 2 : 1;
}

}  // namespace korval
