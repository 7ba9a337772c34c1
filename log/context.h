#pragma once

#include <string>
#include <vector>

#include "log/contest_rules.h"
#include "log/log_format.h"
#include "log/qso.h"
#include "log/reference_tables.h"
#include "log/tallies.h"

namespace korval {

/// The program-wide state of one run: the log named, the loaded records and
/// their normalised QSOs, the contest, the reference tables and the tallies.
/// The shell owns it; the loader writes it, every output reads it.
struct Context {
  Context();

  // The log: logPath + logId + ".KMR"; outputs are logPath + logId + ext.
  std::string logPath;
  std::string logId;
  bool logGivenOnCommandLine = false;

  bool startOver = false;
  bool firstLoad = true;

  /// The contest and mode found in the header.
  Contest contest = Contest::kOldFormat;
  ContestMode mode = ContestMode::kNone;
  bool inCalifornia = false;

  LogHeader headerBuffer;
  /// Element k is QSO record k (1 .. recordCount - 1); element 0 unused.
  std::vector<QsoRecord> logStore;
  int recordCount = 0;
  /// QSO k is qsos[k - 1], built from logStore by the tally pass.
  std::vector<Qso> qsos;

  MultiplierTables tables;
  LoadTallies tallies;

  const ContestRules& rules() const { return rulesFor(contest, mode); }
  bool isQsoParty() const { return contest == Contest::kQsoParty; }
  bool isWpx() const { return contest == Contest::kWpx; }
  bool isSweepstakes() const { return contest == Contest::kSweepstakes; }
  bool isCw() const { return mode == ContestMode::kCw || mode == ContestMode::kBoth; }
  bool isPhone() const { return mode == ContestMode::kPhone || mode == ContestMode::kBoth; }
  int offTimeThreshold() const { return rules().offTimeThreshold; }

  /// Number of QSO records loaded.
  int qsoCount() const { return recordCount > 1 ? recordCount - 1 : 0; }
  /// The stored record of QSO k (1-based).
  const QsoRecord& record(int k) const { return logStore[k]; }
  /// The normalised QSO k (1-based).
  const Qso& qso(int k) const { return qsos[k - 1]; }
  std::string logFileName() const { return logPath + logId + ".KMR"; }
  /// logPath + logId + extension, the extension given with its dot.
  std::string outputName(const std::string& extension) const { return logPath + logId + extension; }
};

}  // namespace korval
