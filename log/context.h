#pragma once

#include <string>
#include <vector>

#include "log/log_format.h"
#include "log/reference_tables.h"
#include "log/tallies.h"

namespace korval {

/// The program-wide state of one run: the log named, the loaded records, the
/// contest flags, the reference tables and the tallies. The shell owns it;
/// readers take it by const reference, the few writers by reference.
struct Context {
  Context();

  // The log: logPath + logId + ".KMR"; outputs are logPath + logId + ext.
  std::string logPath;
  std::string logId;
  bool logGivenOnCommandLine = false;

  bool startOver = false;
  bool firstLoad = true;

  bool isQsoParty = false;
  bool isWpx = false;
  bool isSweepstakes = false;
  bool isCw = false;
  bool isPhone = false;
  bool inCalifornia = false;

  LogHeader headerBuffer;
  /// Element k is QSO record k (1 .. recordCount - 1); element 0 unused.
  std::vector<QsoRecord> logStore;
  int recordCount = 0;
  int offTimeThreshold = 0;

  MultiplierTables tables;
  LoadTallies tallies;

  /// Number of QSO records loaded.
  int qsoCount() const { return recordCount > 1 ? recordCount - 1 : 0; }
  const QsoRecord& qso(int k) const { return logStore[k]; }
  std::string logFileName() const { return logPath + logId + ".KMR"; }
  /// logPath + logId + extension, the extension given with its dot.
  std::string outputName(const std::string& extension) const { return logPath + logId + extension; }
};

}  // namespace korval
