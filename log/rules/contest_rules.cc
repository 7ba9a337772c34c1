/*
 * Holds the constant table of contest rules and the lookups that pick a row from it by contest and
 * mode, by contest alone, or by the two text ids. Each lookup walks the table from the top and
 * takes the first match, so row order matters where rows share a key. When nothing matches, the
 * two lookups by enum fall back to a row of defaults, while the lookup by id gives null. The rows
 * are constants that live as long as the program, so callers may keep the references and pointers
 * they get.
 */
#include "log/rules/contest_rules.h"

#include <array>

#include "log/contests/qso_party.h"
#include "log/contests/sweepstakes.h"
#include "log/contests/wpx.h"
#include "log/format/log_format.h"

namespace korval {
namespace {

// Every field keeps its default here: no names, no off-time threshold and a null behaviourOf. It
// stands outside kRules, so neither allContestRules nor rulesById ever gives it out.
constexpr ContestRules kOldFormatRules{};

// How each sponsor scores the cross-check's findings, for its reports.
constexpr std::string_view kCqScoring =
    "CQ: a busted call or a QSO not in the other log is removed and its point value taken "
    "again; a busted exchange is removed without a further penalty; dupes are removed; "
    "unverified and unique QSOs are kept";
// These texts are only words for the reports; the penalty itself is the crossPenalty of a row, and
// nothing ties the two together, so a change to one needs the same change in the other. For a
// Sweepstakes row, a busted call by this wording costs the QSO's own two points and two more, four
// in all.
constexpr std::string_view kArrlScoring =
    "ARRL: a busted call or a QSO not in the other log is removed and one more QSO taken; a "
    "busted exchange is removed without a further penalty (the practice of ARRL's checking "
    "reports); dupes are removed; unverified and unique QSOs are kept";
// Goes with kHalfCredit in the party row. The limit of 10 for a unique call's serial is written
// out here and has no field in the row.
constexpr std::string_view kPartyScoring =
    "the QSO party: one wrong item (call, serial or QTH) gives half credit, two or more none; a "
    "QSO not in the other log gets none, and a unique call with a received serial of 10 or more "
    "none; no further penalty; multipliers by the QTH the other station sent";

// The initialisers must follow the order in which ContestRules declares its members, or the row
// does not compile. The array size must equal the number of rows: a size too large would add
// default rows that allContestRules hands out. The tally loop takes its hours from here: with hour
// 1 at 16 * 60 = 960, a party QSO at minute 1085 gives floorDiv(125, 60) + 1 = hour 3, and QSOs
// before the start or past lastTalliedHour are clamped into the first or last hour. In the party
// row, a gap of 14 minutes is operating time, 15 is neither and 16 is off time.
constexpr std::array<ContestRules, 5> kRules{{
    {
        .contest = Contest::kQsoParty,
        .mode = ContestMode::kBoth,
        .name = "KMR",
        .headerCode = "KMR",
        .id = "qso_party",
        .modeId = "MIXED",
        .contestName = "California QSO Party",
        .title = "California QSO Party",
        .multiplierNoun = "multiplier",
        .multipliersNoun = "multipliers",
        .hasLocation = true,
        .summaryForm = SummaryForm::kPartyForm,
        .dupeSheets = DupeSheets::kPerBandMode,
        .offTimeThreshold = 15,
        .hourOneStartMinute = 16 * 60,
        .lastTalliedHour = 30,
        .breakdownHours = 30,
        .breakdownBands = 8,
        .cabrilloContest = "CA-QSO-PARTY",
        .adifContestId = "CA-QSO-PARTY",
        .cabrilloQsoLine = kPartyQsoLine,
        .cabrilloTakesVhf = true,
        .crossWindowMinutes = 15,
        .crossSerialSlack = 1,
        .crossPenalty = CrossPenalty::kHalfCredit,
        .crossFields = {"serial", "qth"},
        .crossScoringText = kPartyScoring,
        .behaviourOf = qsoPartyBehaviour,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kCw,
        .name = "WPX",
        .headerCode = "WPX",
        .maxMultiplierExchanges = kMaxWpxPrefixes,
        .id = "wpx",
        .modeId = "CW",
        .contestName = "CQ WPX",
        .title = "CQ WPX CW",
        .multiplierNoun = "prefix",
        .multipliersNoun = "prefixes",
        .summaryForm = SummaryForm::kPrefixForm,
        .dupeSheets = DupeSheets::kPerBandMode,
        .prefixSheet = true,
        .pointsByCountry = true,
        .usaByZeroPoints = true,
        .offTimeThreshold = 60,
        .hourOneStartMinute = 0,
        .lastTalliedHour = 48,
        .breakdownHours = 48,
        .breakdownBands = 6,
        .cabrilloContest = "CQ-WPX-CW",
        .adifContestId = "CQ-WPX-CW",
        .cabrilloQsoLine = kWpxQsoLine,
        .exchangesRst = true,
        .serialDigits = 3,
        .crossPenalty = CrossPenalty::kPointsAgain,
        .crossScoringText = kCqScoring,
        .behaviourOf = wpxBehaviour,
    },
    {
        .contest = Contest::kWpx,
        .mode = ContestMode::kPhone,
        .name = "WPX",
        .headerCode = "WPX",
        .maxMultiplierExchanges = kMaxWpxPrefixes,
        .id = "wpx",
        .modeId = "PHONE",
        .contestName = "CQ WPX",
        .title = "CQ WPX SSB",
        .multiplierNoun = "prefix",
        .multipliersNoun = "prefixes",
        .summaryForm = SummaryForm::kPrefixForm,
        .dupeSheets = DupeSheets::kPerBandMode,
        .prefixSheet = true,
        .pointsByCountry = true,
        .usaByZeroPoints = true,
        .offTimeThreshold = 60,
        .hourOneStartMinute = 0,
        .lastTalliedHour = 48,
        .breakdownHours = 48,
        .breakdownBands = 6,
        .cabrilloContest = "CQ-WPX-SSB",
        .adifContestId = "CQ-WPX-SSB",
        .cabrilloQsoLine = kWpxQsoLine,
        .exchangesRst = true,
        .serialDigits = 3,
        .crossPenalty = CrossPenalty::kPointsAgain,
        .crossScoringText = kCqScoring,
        .behaviourOf = wpxBehaviour,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kCw,
        .name = "SS",
        .headerCode = "SS ",
        .id = "sweepstakes",
        .modeId = "CW",
        .contestName = "ARRL November Sweepstakes",
        .title = "ARRL Sweepstakes CW",
        .multiplierNoun = "section",
        .multipliersNoun = "sections",
        .summaryForm = SummaryForm::kSectionForm,
        .dupeSheets = DupeSheets::kOneSheet,
        .offTimeThreshold = 30,
        .hourOneStartMinute = 21 * 60,
        .lastTalliedHour = 48,
        .breakdownHours = 30,
        .breakdownBands = 6,
        .twoPointsPerQso = true,
        .cabrilloContest = "ARRL-SS-CW",
        .adifContestId = "ARRL-SS-CW",
        .cabrilloQsoLine = kSweepstakesQsoLine,
        .crossPenalty = CrossPenalty::kOneQso,
        .crossFields = {"serial", "precedence", "check", "section"},
        .crossScoringText = kArrlScoring,
        .behaviourOf = sweepstakesBehaviour,
    },
    {
        .contest = Contest::kSweepstakes,
        .mode = ContestMode::kPhone,
        .name = "SS",
        .headerCode = "SS ",
        .id = "sweepstakes",
        .modeId = "PHONE",
        .contestName = "ARRL November Sweepstakes",
        .title = "ARRL Sweepstakes Phone",
        .multiplierNoun = "section",
        .multipliersNoun = "sections",
        .summaryForm = SummaryForm::kSectionForm,
        .dupeSheets = DupeSheets::kOneSheet,
        .offTimeThreshold = 30,
        .hourOneStartMinute = 21 * 60,
        .lastTalliedHour = 48,
        .breakdownHours = 30,
        .breakdownBands = 6,
        .twoPointsPerQso = true,
        .cabrilloContest = "ARRL-SS-SSB",
        .adifContestId = "ARRL-SS-SSB",
        .cabrilloQsoLine = kSweepstakesQsoLine,
        .crossPenalty = CrossPenalty::kOneQso,
        .crossFields = {"serial", "precedence", "check", "section"},
        .crossScoringText = kArrlScoring,
        .behaviourOf = sweepstakesBehaviour,
    },
}};

}  // namespace

// A known contest can also end at the default row: kWpx with kBoth matches no row, since WPX has
// one for CW and one for phone. Callers that need real rules must pass the log's own mode.
const ContestRules& rulesFor(Contest contest, ContestMode mode) {
  for (const ContestRules& rules : kRules) {
    // The party's single row is marked kBoth, so its mode is left out of the test; otherwise a
    // lookup with kCw or kPhone would miss it.
    if (rules.contest == contest && (rules.mode == mode || contest == Contest::kQsoParty)) {
      return rules;
    }
  }
  return kOldFormatRules;
}

const ContestBehaviour& behaviourFor(Contest contest) {
  for (const ContestRules& rules : kRules) {
    // The first row of the contest answers for all its modes, so the rows of one contest must name
    // the same behaviourOf.
    if (rules.contest == contest) return rules.behaviour();
  }
  return kOldFormatRules.behaviour();
}

std::span<const ContestRules> allContestRules() { return kRules; }

const ContestRules* rulesById(std::string_view id, std::string_view modeId) {
  for (const ContestRules& rules : kRules) {
    // Both ids must match exactly, case included, because "wpx" alone fits two rows. The party
    // answers only to "MIXED" here: "qso_party" with "CW" gives null, although rulesFor accepts
    // kCw for it.
    if (rules.id == id && rules.modeId == modeId) return &rules;
  }
  return nullptr;
}

}  // namespace korval
