#pragma once

// A simulated contest for the cross-check: stations and their true QSOs
// (both sides of each QSO logged at the same minute, serials in order,
// exchanges by the contest's rules), then faults put into the logs one by
// one. Each fault says what the cross-check must find, so that a test can
// compare every QSO's status with what was done to it.
//
// The calls are at least three edits apart from each other, except the
// pairs of entrants made close on purpose (closeCallPairs), so that no
// finding happens by chance.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "log/crosscheck/cross_check.h"

namespace korval {

struct SimulationPlan {
  const ContestRules* contest = &rulesFor(Contest::kWpx, ContestMode::kCw);
  int year = 1993;
  /// Stations that send a log, and stations worked that send none.
  int entrants = 10;
  int nonEntrants = 10;
  /// QSOs per log, about; the share of them with stations that send no log.
  int qsosPerLog = 100;
  int nonEntrantPercent = 20;
  /// Entrants 2k and 2k + 1 (k below this) get calls one letter apart.
  int closeCallPairs = 0;
  /// Keep every two calls three edits apart (slow for big contests; the
  /// benchmarks leave it off).
  bool separateCalls = true;
  std::uint64_t seed = 1;
};

/// A contest of logs with about qsos QSOs each, as many as the dupe rule
/// allows between the entrants and the rest with stations that send no log
/// (a contest of few logs works mostly stations without one), calls kept
/// apart only for small contests.
SimulationPlan contestOfSize(const ContestRules& contest, int logs, int qsos);

/// What the cross-check must say of one QSO.
struct ExpectedOutcome {
  CrossStatus status = CrossStatus::kConfirmed;
  /// A busted call: the call actually worked.
  std::string worked;
  /// A busted exchange: the wrong fields, as CrossOutcome::wrongFields.
  std::uint8_t wrongFields = 0;
};

class SimulatedContest {
 public:
  explicit SimulatedContest(const SimulationPlan& plan);

  /// The logs and, for each QSO of each, what must be found.
  std::vector<CrossLog> logs() const;
  std::vector<std::vector<ExpectedOutcome>> expected() const;
  /// Each log's true clock offset (minutes to add).
  std::vector<int> expectedOffsets() const { return offsets_; }
  const std::string& callOf(int log) const { return calls_[static_cast<std::size_t>(log)]; }
  int stations() const { return static_cast<int>(calls_.size()); }

  // The faults. Each takes a QSO (or a log) not touched before, picked at
  // random among those fit for it, and returns false when there is none.

  /// A copies a wrong call (no one's) for B; B's QSO stays confirmed. B is
  /// never one of the close pairs.
  bool bustCall(int log);
  /// Both sides copy each other's call wrong (neither of a close pair).
  bool bustBothCalls(int log);
  /// A QSO with entrant 2k logged as entrant 2k + 1's call (close to it):
  /// a busted call that lands on another entrant.
  bool bustOntoEntrant(int pair);
  /// A copies a wrong serial (or, field > 0, a wrong exchange field).
  bool bustExchange(int log, int field = 0);
  /// B's QSO is dropped from B's log: A's is not in B's log.
  bool dropOtherSide(int log);
  /// A QSO logged again later: a dupe.
  bool addDupe(int log);
  /// The whole log's clock is off: its times are minutes early.
  void slowClock(int log, int minutes);
  /// One QSO's time moved by minutes against the other side's: within the
  /// window it stays confirmed, past it both sides are not in log.
  bool moveTime(int log, int minutes, int window);

 private:
  struct SimQso {
    CrossQso qso;
    ExpectedOutcome expected;
    int partnerLog = -1;  // the other side's log, when the station sent one
    int partnerQso = -1;
    bool touched = false;
    bool dropped = false;
  };
  /// A QSO of the log with an entrant, neither side touched; with
  /// farCalls, not with an entrant of a close pair, whose calls have no
  /// wrong copy apart from both.
  std::optional<int> pickPaired(int log, bool farCalls = false);
  bool inClosePair(int station) const { return station < 2 * plan_.closeCallPairs; }
  SimQso& at(int log, int k) {
    return logs_[static_cast<std::size_t>(log)][static_cast<std::size_t>(k)];
  }
  SimQso& partnerOf(const SimQso& q) { return at(q.partnerLog, q.partnerQso); }
  std::string farCall(const std::string& near);
  void generate();

  SimulationPlan plan_;
  std::mt19937_64 random_;
  std::vector<std::string> calls_;   // entrants first
  std::vector<std::string> busted_;  // the wrong calls put in
  std::vector<bool> inCalifornia_;
  std::vector<CrossExchange> sent_;
  std::vector<std::vector<SimQso>> logs_;
  std::vector<int> offsets_;
};

/// The KMR text form (tools/kmr_text.h) of a simulated log and its station
/// profile, for runs of the program itself.
std::string simulatedKmrText(const CrossLog& log);
std::string simulatedProfileText(const CrossLog& log);
/// The same log as a Cabrillo 3.0 file (QSOs flagged xQso as X-QSO: lines)
/// and as an ADIF 3 file, each naming its own call and contest, as a
/// logger writes them: the line of QSO k is k + 4 in the Cabrillo file.
std::string simulatedCabrilloText(const CrossLog& log);
std::string simulatedAdifText(const CrossLog& log);

}  // namespace korval
