#include "log/rules/contest_rules.h"

#include <array>

namespace korval {
namespace {

constexpr ContestRules kOldFormatRules{};

constexpr std::array<ContestRules, 5> kRules{{
    {
        .contest = Contest::kQsoParty,
        .mode = ContestMode::kBoth,
        .name = "KMR",
        .exchange = ExchangeKind::kPartyMultiplier,
        .multipliers = MultiplierList::kStatesOrCounties,
        .offTimeThreshold = 15,
        .hourOneStartMinute = 16 * 60,
        .lastTalliedHour = 30,
        .breakdownHours = 30,
        .breakdownBands = 8,
        .cabrilloContest = "CA-QSO-PARTY",
        .adifContestId = "CA-QSO-PARTY",
        .cabrilloQsoLine = kPartyQsoLine,
        .cabrilloTakesVhf = true,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kCw,
        .name = "WPX",
        .exchange = ExchangeKind::kWpxPrefix,
        .multipliers = MultiplierList::kWpxPrefixes,
        .offTimeThreshold = 60,
        .hourOneStartMinute = 0,
        .lastTalliedHour = 48,
        .breakdownHours = 48,
        .breakdownBands = 6,
        .cabrilloContest = "CQ-WPX-CW",
        .adifContestId = "CQ-WPX-CW",
        .cabrilloQsoLine = kWpxQsoLine,
        .exchangesRst = true,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kPhone,
        .name = "WPX",
        .exchange = ExchangeKind::kWpxPrefix,
        .multipliers = MultiplierList::kWpxPrefixes,
        .offTimeThreshold = 60,
        .hourOneStartMinute = 0,
        .lastTalliedHour = 48,
        .breakdownHours = 48,
        .breakdownBands = 6,
        .cabrilloContest = "CQ-WPX-SSB",
        .adifContestId = "CQ-WPX-SSB",
        .cabrilloQsoLine = kWpxQsoLine,
        .exchangesRst = true,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kCw,
        .name = "SS",
        .exchange = ExchangeKind::kSweepstakes,
        .multipliers = MultiplierList::kSections,
        .offTimeThreshold = 30,
        .hourOneStartMinute = 21 * 60,
        .lastTalliedHour = 48,
        .breakdownHours = 30,
        .breakdownBands = 6,
        .twoPointsPerQso = true,
        .cabrilloContest = "ARRL-SS-CW",
        .adifContestId = "ARRL-SS-CW",
        .cabrilloQsoLine = kSweepstakesQsoLine,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kPhone,
        .name = "SS",
        .exchange = ExchangeKind::kSweepstakes,
        .multipliers = MultiplierList::kSections,
        .offTimeThreshold = 30,
        .hourOneStartMinute = 21 * 60,
        .lastTalliedHour = 48,
        .breakdownHours = 30,
        .breakdownBands = 6,
        .twoPointsPerQso = true,
        .cabrilloContest = "ARRL-SS-SSB",
        .adifContestId = "ARRL-SS-SSB",
        .cabrilloQsoLine = kSweepstakesQsoLine,
    },
}};

}  // namespace

const ContestRules& rulesFor(Contest contest, ContestMode mode) {
  for (const ContestRules& rules : kRules) {
    if (rules.contest == contest && (rules.mode == mode || contest == Contest::kQsoParty)) {
      return rules;
    }
  }
  return kOldFormatRules;
}

std::span<const ContestRules> allContestRules() { return kRules; }

}  // namespace korval
