#pragma once

// The California QSO Party: the exchange is a multiplier number 1..58 or a
// county name, read against where the station was (in California the
// multipliers are states and provinces, outside it counties); the sponsor
// gives CW QSOs 3 points and phone QSOs 2.

#include "log/contests/contest_behaviour.h"

namespace korval {

const ContestBehaviour* qsoPartyBehaviour();

}  // namespace korval
