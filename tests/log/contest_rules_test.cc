#include "log/rules/contest_rules.h"

#include <gtest/gtest.h>

#include "log/contests/contest_behaviour.h"

namespace korval {
namespace {

TEST(ContestRules, OneRowPerContestAndMode) {
  struct Row {
    Contest contest;
    ContestMode mode;
    std::string_view name;
    int offTime, hourOne, lastHour, breakdownHours, bands;
  };
  const Row rows[] = {
      {Contest::kQsoParty, ContestMode::kBoth, "KMR", 15, 960, 30, 30, 8},
      {Contest::kWpx, ContestMode::kCw, "WPX", 60, 0, 48, 48, 6},
      {Contest::kWpx, ContestMode::kPhone, "WPX", 60, 0, 48, 48, 6},
      {Contest::kSweepstakes, ContestMode::kCw, "SS", 30, 1260, 48, 30, 6},
      {Contest::kSweepstakes, ContestMode::kPhone, "SS", 30, 1260, 48, 30, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " mode " + std::to_string(static_cast<int>(row.mode)));
    const ContestRules& rules = rulesFor(row.contest, row.mode);
    EXPECT_EQ(rules.contest, row.contest);
    EXPECT_EQ(rules.mode, row.mode);
    EXPECT_EQ(rules.name, row.name);
    EXPECT_EQ(rules.offTimeThreshold, row.offTime);
    EXPECT_EQ(rules.hourOneStartMinute, row.hourOne);
    EXPECT_EQ(rules.lastTalliedHour, row.lastHour);
    EXPECT_EQ(rules.breakdownHours, row.breakdownHours);
    EXPECT_EQ(rules.breakdownBands, row.bands);
  }
  EXPECT_EQ(allContestRules().size(), std::size(rows));
  // The QSO party has one row whatever mode is asked; an unknown contest
  // has no rules.
  EXPECT_EQ(&rulesFor(Contest::kQsoParty, ContestMode::kCw),
            &rulesFor(Contest::kQsoParty, ContestMode::kBoth));
  EXPECT_EQ(&rulesFor(Contest::kOldFormat, ContestMode::kNone).behaviour(), &noContestBehaviour());
  EXPECT_EQ(rulesFor(Contest::kWpx, ContestMode::kNone).contest, Contest::kOldFormat);
}

TEST(ContestRules, EveryRowHasOneIdAndItsOwnBehaviour) {
  for (const ContestRules& rules : allContestRules()) {
    SCOPED_TRACE(std::string(rules.id) + " " + std::string(rules.modeId));
    EXPECT_FALSE(rules.id.empty());
    EXPECT_FALSE(rules.title.empty());
    EXPECT_FALSE(rules.contestName.empty());
    EXPECT_NE(rules.behaviourOf, nullptr);
    // The id and mode id name this row and no other.
    EXPECT_EQ(rulesById(rules.id, rules.modeId), &rules);
    // The mode id says what the mode enumerator says.
    EXPECT_EQ(rules.modeId, rules.mode == ContestMode::kBoth ? "MIXED"
                            : rules.mode == ContestMode::kCw ? "CW"
                                                             : "PHONE");
    EXPECT_EQ(rules.hasOneMode(), rules.mode != ContestMode::kBoth);
  }
  EXPECT_EQ(rulesById("qso-party", "MIXED"), nullptr);
  EXPECT_EQ(rulesById("wpx", "MIXED"), nullptr);
  // A log of no known contest has a behaviour that does nothing.
  const ContestRules& none = rulesFor(Contest::kOldFormat, ContestMode::kNone);
  EXPECT_EQ(&none.behaviour(), &noContestBehaviour());
  EXPECT_TRUE(none.id.empty());
}

TEST(ContestRules, OffGapRuleLeavesAGapOfTheThresholdUncounted) {
  const OffGapRule rule = rulesFor(Contest::kWpx, ContestMode::kCw).offGaps();
  ASSERT_EQ(rule.threshold, 60);
  struct Row {
    int gap;
    bool operating, off;
  };
  for (const Row& row : {Row{0, false, false}, Row{-5, false, false}, Row{1, true, false},
                         Row{59, true, false}, Row{60, false, false}, Row{61, false, true}}) {
    SCOPED_TRACE(row.gap);
    EXPECT_EQ(rule.isOperating(row.gap), row.operating);
    EXPECT_EQ(rule.isOff(row.gap), row.off);
  }
}

// The Cabrillo reader takes a QSO line by its row's columns: frequency,
// mode, date and time, then two sides of as many columns, each its call
// first. A contest's behaviour is the same for each of its modes.
TEST(ContestRules, EveryQsoLineHasTwoSidesAlikeAndEachContestOneBehaviour) {
  for (const ContestRules& rules : allContestRules()) {
    SCOPED_TRACE(std::string(rules.title));
    const QsoLineLayout line = rules.cabrilloQsoLine;
    ASSERT_GE(line.size(), 6u);
    ASSERT_EQ((line.size() - 4) % 2, 0u);
    EXPECT_EQ(line[0].field, QsoField::kFrequency);
    EXPECT_EQ(line[1].field, QsoField::kMode);
    EXPECT_EQ(line[2].field, QsoField::kDate);
    EXPECT_EQ(line[3].field, QsoField::kTime);
    EXPECT_EQ(line[4].field, QsoField::kOwnCall);
    EXPECT_EQ(line[4 + (line.size() - 4) / 2].field, QsoField::kCall);
    EXPECT_EQ(&behaviourFor(rules.contest), &rules.behaviour());
  }
  EXPECT_EQ(&behaviourFor(Contest::kOldFormat), &noContestBehaviour());
}

}  // namespace
}  // namespace korval
