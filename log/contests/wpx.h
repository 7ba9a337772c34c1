#pragma once

// The CQ WPX contest: the exchange field holds the new prefix (or blanks),
// the multipliers are the prefixes worked, QSO points are as logged and the
// RST is part of the exchange.

#include "log/contests/contest_behaviour.h"

namespace korval {

const ContestBehaviour* wpxBehaviour();

}  // namespace korval
