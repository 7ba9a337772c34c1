#pragma once

// The ARRL November Sweepstakes: the exchange is precedence, check (two
// digits) and section number (1..77); every QSO that is not a dupe is worth
// two points and the multipliers are the sections.

#include "log/contests/contest_behaviour.h"

namespace korval {

const ContestBehaviour* sweepstakesBehaviour();

}  // namespace korval
