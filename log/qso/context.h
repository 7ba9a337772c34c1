#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/files/file_system.h"
#include "log/files/output_file.h"
#include "log/format/log_format.h"
#include "log/input/log_input.h"
#include "log/qso/qso.h"
#include "log/qso/tallies.h"
#include "log/rules/contest_rules.h"
#include "log/rules/reference_tables.h"

namespace korval {

class StationData;

/// The program-wide state of one run: the log named, the loaded records and
/// their normalised QSOs, the contest, the reference tables and the tallies.
/// The shell owns it; the loader writes it, every output reads it.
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

  /// The extension typed with the log's name (".DAT", upper case): that
  /// file is read and no other. Empty when the name had none: the log is
  /// then looked for as .KMR, .LOG, .CBR, .ADI and .ADIF in that order.
  std::string logExtension;
  /// The extension of the file the log was read from, once it was opened.
  std::string openedExtension;
  /// The log's format, told from its bytes at load.
  LogFormat logFormat = LogFormat::kKmr;
  /// --contest: the contest a Cabrillo or ADIF log is read as.
  std::optional<LogContest> contestOption;
  /// The country file and MASTER.SCP of the run, read when first needed;
  /// null when the host gives none (then a WPX log in Cabrillo or ADIF is
  /// refused).
  StationData* stationData = nullptr;
  /// A Cabrillo or ADIF log's headers, faults and notes.
  InputLogFacts input;
  /// Keep a WPX QSO whose call has no country in the country file, with 0
  /// points, instead of leaving its line out as a fault: the cross-check
  /// judges such a call itself (most are busted calls).
  bool keepCallsWithoutCountry = false;
  /// True for a log read from a Cabrillo or ADIF file.
  bool isInputLog() const { return logFormat != LogFormat::kKmr; }
  /// The tens digit of the year of the QSOs, for pages that print a year
  /// in two digits: a KMR record's year digit is of the 1990s; a Cabrillo
  /// or ADIF log's QSOs are of the decade of its first QSO.
  char decadeDigit() const {
    return isInputLog() && input.year > 0 ? static_cast<char>('0' + input.year / 10 % 10) : '9';
  }

  bool startOver = false;
  bool firstLoad = true;

  /// The contest and mode found in the header.
  Contest contest = Contest::kOldFormat;
  ContestMode mode = ContestMode::kNone;
  bool inCalifornia = false;

  /// The length in bytes of the log file as loaded.
  std::uint64_t logLength = 0;

  LogHeader headerBuffer;
  /// Element k is QSO record k (1 .. recordCount - 1); element 0 unused.
  std::vector<QsoRecord> logStore;
  int recordCount = 0;
  /// QSO k is qsos[k - 1], built from logStore by the tally pass.
  std::vector<Qso> qsos;

  MultiplierTables tables;
  LoadTallies tallies;

  const ContestRules& rules() const { return rulesFor(contest, mode); }
  /// Which contest the log is, for the tests and the fuzz harness; the
  /// program itself reads the row or asks its behaviour.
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
  /// The log's file: logPath + logId and the extension it was opened with,
  /// else the one typed, else ".KMR".
  std::string logFileName() const;
  /// The names the log is looked for under, in order: the one typed, or
  /// each extension of the lookup order.
  std::vector<std::string> logFileCandidates() const;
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
  /// A file beside the log as messages name it and as the log's own station
  /// profile LOGID.STN is looked for: logId + extension in the host
  /// directory the log was opened in, as the outputs are written; the
  /// DOS-style outputName when the log's host path is not known.
  std::string besideLog(const std::string& extension) const;
  std::string stationProfileName() const { return besideLog(".STN"); }
};

}  // namespace korval
