/*
 * Tests the checking of contest logs against each other, from the edit distance between calls up
 * to the final scores. Most tests build a simulated contest, put known faults into it and hand it
 * to expectFound, which runs crossCheck and compares each QSO with what the simulation says should
 * be found. The tests of operating suffixes and scores use small logs written by hand instead, so
 * that their results can be worked out on paper. Seeds are fixed, so a failure can be repeated.
 */
#include "log/crosscheck/cross_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "log/crosscheck/close_calls.h"
#include "tools/simulated_contest.h"

namespace korval {
namespace {

// The tests tell contests apart by comparing these addresses, so a plan must be given one of these
// pointers and not the address of a copied row.
const ContestRules* const kWpxCw = &rulesFor(Contest::kWpx, ContestMode::kCw);
const ContestRules* const kSsCw = &rulesFor(Contest::kSweepstakes, ContestMode::kCw);
const ContestRules* const kSsPhone = &rulesFor(Contest::kSweepstakes, ContestMode::kPhone);
const ContestRules* const kParty = &rulesFor(Contest::kQsoParty, ContestMode::kBoth);

TEST(CallDistance, CountsEachEditOnce) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  };
  // Replacing, adding or dropping a character costs one, and so does swapping two neighbours:
  // W1ABC to W1BAC is 1, not 2. W1BCA is 2, as the A is taken out and put back at the end.
  const Case cases[] = {
      {"W1ABC", "W1ABC", 0}, {"W1ABC", "W1ABD", 1}, {"W1ABC", "W1AB", 1},    {"W1ABC", "W1ABCD", 1},
      {"W1ABC", "W1BAC", 1}, {"W1ABC", "W1BCA", 2}, {"W1ABC", "K1ABD", 2},   {"W1ABC", "K2ABD", 3},
      {"W1ABC", "W1", 3},    {"", "AB", 2},         {"DL1ABC", "LD1ABC", 1}, {"K1AB", "K1BA", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    // The distance must not depend on which call comes first.
    EXPECT_EQ(callDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(CloseCallIndex, FindsWhatComparingEveryCallFinds) {
  std::mt19937_64 random(7);
  // So few letters, in calls of three to six characters, make near matches and repeated calls
  // common, which is what the index has to cope with.
  const std::string letters = "ABCKW1";
  std::vector<std::string> calls;
  for (int i = 0; i < 400; ++i) {
    std::string call;
    const std::size_t length = 3 + random() % 4;
    for (std::size_t k = 0; k < length; ++k) call += letters[random() % letters.size()];
    calls.push_back(call);
  }
  const CloseCallIndex index(calls);
  std::vector<CloseCallIndex::Match> found;
  for (int q = 0; q < 200; ++q) {
    // Every third probe gets an extra letter, so that calls that may not be in the list are looked
    // up too.
    const std::string& probe = calls[random() % calls.size()] + (q % 3 == 0 ? "K" : "");
    index.find(probe, found);
    // The order counts: all matches at distance 1 come first, then those at 2, each group by
    // rising index. An equal call, at distance 0, is left out, and a call listed twice is found
    // twice. As the same vector serves each probe, find must replace what it held.
    std::vector<CloseCallIndex::Match> expected;
    for (int d = 1; d <= 2; ++d) {
      for (std::size_t k = 0; k < calls.size(); ++k) {
        if (callDistance(probe, calls[k]) == d) expected.push_back({static_cast<int>(k), d});
      }
    }
    EXPECT_EQ(found, expected) << probe;
  }
}

// Runs the check on a simulated contest and compares every QSO's status,
// the call worked and the wrong fields with what the faults put in.
void expectFound(const SimulatedContest& contest, const CrossSettings& settings = {}) {
  // The logs, the expected outcomes and the results run in parallel, by log and then by QSO, so
  // one pair of indexes serves all three.
  const std::vector<CrossLog> logs = contest.logs();
  const auto expected = contest.expected();
  const CrossCheckResult result = crossCheck(logs, settings);
  ASSERT_EQ(result.logs.size(), logs.size());
  for (std::size_t l = 0; l < logs.size(); ++l) {
    EXPECT_EQ(result.logs[l].clockOffset, contest.expectedOffsets()[l]) << logs[l].call;
    ASSERT_EQ(result.logs[l].outcomes.size(), expected[l].size());
    for (std::size_t k = 0; k < expected[l].size(); ++k) {
      const CrossOutcome& got = result.logs[l].outcomes[k];
      const ExpectedOutcome& want = expected[l][k];
      const std::string where =
          logs[l].call + " QSO " + std::to_string(k + 1) + " with " + logs[l].qsos[k].call;
      EXPECT_EQ(crossStatusName(got.status), crossStatusName(want.status)) << where;
      // Names the station really worked. A busted call left without a partner is skipped here,
      // since the index would be negative, and is reported by the pairing check below.
      if (want.status == CrossStatus::kBustedCall && got.otherLog >= 0) {
        EXPECT_EQ(logs[static_cast<std::size_t>(got.otherLog)].call, want.worked) << where;
      }
      if (want.status == CrossStatus::kBustedExchange) {
        EXPECT_EQ(got.wrongFields, want.wrongFields) << where;
      }
      // These three statuses need the other station's QSO as evidence. For any other status a
      // partner is as much an error as a missing one is here.
      const bool shouldPair = want.status == CrossStatus::kConfirmed ||
                              want.status == CrossStatus::kBustedCall ||
                              want.status == CrossStatus::kBustedExchange;
      EXPECT_EQ(got.otherLog >= 0, shouldPair) << where;
    }
  }
}

SimulationPlan smallContest(const ContestRules* contest, std::uint64_t seed) {
  SimulationPlan plan;
  plan.contest = contest;
  // The Sweepstakes works each station once: more stations, fewer QSOs, so
  // that each log has stations it did not work.
  const bool once = contest == kSsPhone;
  plan.entrants = once ? 30 : 12;
  plan.nonEntrants = 12;
  plan.qsosPerLog = once ? 20 : 60;
  // Three pairs take up entrants 0 to 5, so a test that wants no similar calls in the way uses
  // logs from 6 on.
  plan.closeCallPairs = 3;
  plan.seed = seed;
  return plan;
}

const ContestRules* const kContests[] = {kWpxCw, kSsPhone, kParty};

TEST(CrossCheck, AContestWithoutFaultsIsConfirmedExceptCallsWithoutALog) {
  for (const ContestRules* c : kContests) {
    SCOPED_TRACE(std::string(c->title));
    SimulatedContest contest(smallContest(c, 3));
    expectFound(contest);
  }
}

// Each kind of fault, alone and several times over, in each contest.
TEST(CrossCheck, FindsExactlyTheFaultsPutIn) {
  struct Case {
    const char* name;
    // Returns false when the fault could not be put in; the test asserts on it, so a case cannot
    // pass without having tested anything.
    std::function<bool(SimulatedContest&, int log)> fault;
    bool exchangeField = false;  // WPX exchanges nothing besides the serial
  };
  // The two time rows stand on either side of the five-minute window: a shift of 5 still matches,
  // one of 6 does not. For a bust onto another entrant, logs 6 to 11 are reduced to 0, 1 and 2,
  // twice each.
  const Case cases[] = {
      {"busted call", [](SimulatedContest& s, int l) { return s.bustCall(l); }},
      {"both sides busted", [](SimulatedContest& s, int l) { return s.bustBothCalls(l); }},
      {"busted call on another entrant",
       [](SimulatedContest& s, int l) { return s.bustOntoEntrant(l % 3); }},
      {"busted serial", [](SimulatedContest& s, int l) { return s.bustExchange(l, 0); }},
      {"busted precedence", [](SimulatedContest& s, int l) { return s.bustExchange(l, 1); }, true},
      {"busted check", [](SimulatedContest& s, int l) { return s.bustExchange(l, 2); }, true},
      {"busted section", [](SimulatedContest& s, int l) { return s.bustExchange(l, 3); }, true},
      {"not in log", [](SimulatedContest& s, int l) { return s.dropOtherSide(l); }},
      {"dupe", [](SimulatedContest& s, int l) { return s.addDupe(l); }},
      {"time at the window's edge", [](SimulatedContest& s, int l) { return s.moveTime(l, 5, 5); }},
      {"time past the window", [](SimulatedContest& s, int l) { return s.moveTime(l, -6, 5); }},
  };
  for (const ContestRules* c : {kWpxCw, kSsPhone}) {
    for (const Case& fault : cases) {
      if (fault.exchangeField && c == kWpxCw) continue;
      SCOPED_TRACE(std::string(c->title) + ": " + fault.name);
      // A fresh contest from the same seed for each kind of fault, so that six faults of one kind
      // are checked with no others mixed in.
      SimulatedContest contest(smallContest(c, 11));
      // Logs outside the close pairs (entrants 0 to 5).
      for (int l = 6; l < 12; ++l) ASSERT_TRUE(fault.fault(contest, l));
      expectFound(contest);
    }
  }
}

TEST(CrossCheck, QsoPartyFaultsAndItsWiderWindow) {
  // Each fault goes into a log of its own. The window is 15 minutes here, so the shift of 15 still
  // matches and the one of 16 does not.
  SimulatedContest contest(smallContest(kParty, 5));
  ASSERT_TRUE(contest.bustCall(2));
  ASSERT_TRUE(contest.bustBothCalls(10));
  ASSERT_TRUE(contest.bustExchange(4, 0));
  ASSERT_TRUE(contest.bustExchange(5, 1));
  ASSERT_TRUE(contest.dropOtherSide(6));
  ASSERT_TRUE(contest.addDupe(7));
  ASSERT_TRUE(contest.moveTime(8, 15, 15));
  ASSERT_TRUE(contest.moveTime(9, -16, 15));
  expectFound(contest);
}

TEST(CrossCheck, AllFaultsTogetherAndASlowClock) {
  for (const ContestRules* c : kContests) {
    SCOPED_TRACE(std::string(c->title));
    SimulatedContest contest(smallContest(c, 17));
    // Seven minutes is more than the five-minute window of WPX and Sweepstakes, so there the slow
    // log pairs properly only if its offset is found first.
    contest.slowClock(3, 7);
    for (int l = 0; l < 12; ++l) {
      ASSERT_TRUE(contest.bustCall(l));
      ASSERT_TRUE(contest.bustExchange(l));
      ASSERT_TRUE(contest.dropOtherSide(l));
      ASSERT_TRUE(contest.addDupe(l));
    }
    ASSERT_TRUE(contest.bustOntoEntrant(0));
    expectFound(contest);
  }
}

TEST(CrossCheck, TheWindowOptionWidensTheMatch) {
  SimulatedContest contest(smallContest(kWpxCw, 23));
  // Nine minutes lies outside the usual five for this contest but inside the ten set below.
  ASSERT_TRUE(contest.moveTime(4, 9, 10));
  CrossSettings settings;
  settings.windowMinutes = 10;
  expectFound(contest, settings);
  EXPECT_EQ(crossCheck(contest.logs(), settings).windowMinutes, 10);
}

TEST(CrossCheck, ACallTheSuperCheckPartialListKnowsIsNotUnique) {
  SimulatedContest contest(smallContest(kWpxCw, 29));
  const std::vector<CrossLog> logs = contest.logs();
  CrossSettings settings;
  // Every call counts as known, so no QSO may be called unique. The sum of unverified ones must be
  // above zero, or the test would also pass with nothing to classify.
  settings.knownCall = [](std::string_view) { return true; };
  const CrossCheckResult result = crossCheck(logs, settings);
  int unique = 0;
  int unverified = 0;
  for (const CrossLogResult& r : result.logs) {
    unique += r.total(CrossStatus::kUnique);
    unverified += r.total(CrossStatus::kUnverified);
  }
  EXPECT_EQ(unique, 0);
  EXPECT_GT(unverified, 0);
}

// Two logs written by hand, for the scores.
CrossLog handLog(const ContestRules* contest, const std::string& call, std::vector<CrossQso> qsos) {
  CrossLog log;
  log.logId = call;
  log.call = call;
  log.contest = contest;
  log.year = 1993;
  for (std::size_t k = 0; k < qsos.size(); ++k) {
    qsos[k].qso = static_cast<int>(k) + 1;
    qsos[k].line = qsos[k].qso + 1;
    qsos[k].dated = true;
    qsos[k].band = 3;
  }
  log.qsos = std::move(qsos);
  return log;
}

CrossQso handQso(const std::string& call, std::int64_t minute, int sent, int rcvd, int points,
                 const char* multiplier) {
  CrossQso q;
  q.call = call;
  q.minute = minute;
  q.sentSerial = sent;
  q.rcvdSerial = rcvd;
  q.points = points;
  q.multiplier = multiplier;
  return q;
}

// A trailing /P, /M or /QRP does not make another station: a mobile's log
// under K6ABC/M pairs with the QSOs that logged K6ABC, and a log under
// K7XYZ with those that logged K7XYZ/QRP; a busted call of the mobile is
// still found, and a location (K1ABC/3) is another station.
TEST(CrossCheck, AnOperatingSuffixIsTheSameStation) {
  // The third log has K6ABD at minute 110, one letter from the mobile's call without its suffix,
  // and the serials agree both ways. So it is a busted call that points to log 0, while the
  // mobile's own side of that QSO stays confirmed.
  std::vector<CrossLog> logs = {
      handLog(kWpxCw, "K6ABC/M",
              {handQso("K7XYZ/QRP", 100, 1, 1, 1, "K7"), handQso("K1ABC", 110, 2, 1, 1, "K1")}),
      handLog(kWpxCw, "K7XYZ", {handQso("K6ABC", 100, 1, 1, 1, "K6")}),
      handLog(kWpxCw, "K1ABC", {handQso("K6ABD", 110, 1, 2, 1, "K6")}),
      handLog(kWpxCw, "K2AAA", {handQso("K1ABC/3", 120, 1, 1, 1, "K3")}),
  };
  const CrossCheckResult result = crossCheck(logs, {});
  EXPECT_EQ(crossStatusName(result.logs[0].outcomes[0].status), "confirmed");
  EXPECT_EQ(crossStatusName(result.logs[1].outcomes[0].status), "confirmed");
  EXPECT_EQ(crossStatusName(result.logs[0].outcomes[1].status), "confirmed");
  EXPECT_EQ(crossStatusName(result.logs[2].outcomes[0].status), "busted-call");
  EXPECT_EQ(result.logs[2].outcomes[0].otherLog, 0);
  // K1ABC has a log here, but it must not confirm a QSO with K1ABC/3. The exact status is left
  // open.
  EXPECT_NE(crossStatusName(result.logs[3].outcomes[0].status), "confirmed");
}

TEST(CrossCheck, ScoresByEachSponsorsRules) {
  struct Case {
    const ContestRules* contest;
    // The checked score is points less penalty, times multipliers: (4 - 2) x 2 = 4 for WPX, (4 -
    // 4) x 2 = 0 for Sweepstakes and (9 - 0) x 4 = 36 for the QSO party. The party's 9 points are
    // 3 + 3 for the full QSOs and 1.5 + 1.5 for the halves, which also make its QSO count 3.
    std::int64_t qsos, points, penalty, multipliers, checked;
  };
  // A: a confirmed QSO with B, a busted serial with C, a QSO not in D's
  // log, a busted call for E (logged E1XYZ) and one with a station without
  // a log (unique).
  const Case cases[] = {
      // CQ: the busted call and the not-in-log QSO cost their points again.
      {kWpxCw, 2, 3 + 1, 1 + 1, 2, 4},
      // ARRL: one QSO (2 points) more for each of the two.
      {kSsCw, 2, 4, 4, 2, 0},
      // The QSO party: full credit for B and the unique (serial below 10),
      // half for the busted serial and the busted call.
      {kParty, 3, 9, 0, 4, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contest->title));
    const int pts = c.contest == kParty ? 3 : 0;
    // Only WPX uses the points given with each QSO; the party has 3 throughout and Sweepstakes 2.
    auto p = [&](int wpxPoints) { return c.contest == kWpxCw ? wpxPoints : pts ? pts : 2; };
    // A logged serial 9 where C sent 1. E's call differs in its last letter and its time by one
    // minute, which still pairs. D's log is there but empty, while F has no log at all, which is
    // why one is not in log and the other unique.
    std::vector<CrossLog> logs = {
        handLog(c.contest, "A1AA",
                {handQso("B2BB", 100, 1, 1, p(3), "B"), handQso("C3CC", 110, 2, 9, p(2), "C"),
                 handQso("D4DD", 120, 3, 1, p(1), "D"), handQso("E1XYZ", 130, 4, 1, p(1), "E"),
                 handQso("F6FF", 140, 5, 1, p(1), "F")}),
        handLog(c.contest, "B2BB", {handQso("A1AA", 100, 1, 1, 1, "A")}),
        handLog(c.contest, "C3CC", {handQso("A1AA", 110, 1, 2, 1, "A")}),
        handLog(c.contest, "D4DD", {}),
        handLog(c.contest, "E1XYW", {handQso("A1AA", 131, 1, 4, 1, "A")}),
    };
    const CrossCheckResult result = crossCheck(logs, {});
    const CrossLogResult& a = result.logs[0];
    EXPECT_EQ(crossStatusName(a.outcomes[0].status), "confirmed");
    EXPECT_EQ(crossStatusName(a.outcomes[1].status), "busted-exchange");
    EXPECT_EQ(crossStatusName(a.outcomes[2].status), "not-in-log");
    EXPECT_EQ(crossStatusName(a.outcomes[3].status), "busted-call");
    EXPECT_EQ(crossStatusName(a.outcomes[4].status), "unique");
    // E copied A correctly, so A's mistake costs E nothing.
    EXPECT_EQ(crossStatusName(result.logs[4].outcomes[0].status), "confirmed");
    EXPECT_EQ(a.score.qsos, c.qsos);
    EXPECT_EQ(a.score.points, c.points);
    EXPECT_EQ(a.score.penalty, c.penalty);
    EXPECT_EQ(a.score.multipliers, c.multipliers);
    EXPECT_EQ(a.score.checked, c.checked);
  }
}

}  // namespace
}  // namespace korval
