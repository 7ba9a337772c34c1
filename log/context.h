#pragma once

#include <string>
#include <vector>

#include "log/file_system.h"
#include "log/log_format.h"
#include "log/output_file.h"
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
  /// The log's name as the operator typed it, before upper-casing (empty
  /// when the name was not typed on the command line).
  std::string typedLogName;
  /// The host path the log was opened at (empty until then, or when the file
  /// layer has none); outputs go to its directory.
  std::string logHostPath;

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
  /// The name the file layer is given for the log: the typed spelling, so that
  /// it is looked for exactly as typed first, as long as it names the log
  /// (a name chosen afterwards on the screens replaces it); else logFileName().
  std::string logNameForFiles() const;
  /// The outputs as one commit of the file layer: each named logId +
  /// extension in the directory the log was opened in, or by its DOS-style
  /// name when the log's host path is not known.
  std::vector<FileToWrite> filesToWrite(const OutputFiles& outputs) const;
};

}  // namespace korval
