#pragma once

// Shared by the fuzz targets and the hardening tests: loads any bytes as a
// log, runs every generator's file-writing core into memory and checks the
// promises the output formats make whatever the log holds. A broken promise
// is returned as a one-line description; an empty text means all held.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/exports.h"
#include "app/generators.h"
#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/qso/contest_log.h"
#include "outputs/check/check_report.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/dxbase/dxbase_file.h"

namespace korval::hardening {

/// The contest codes a fuzz input can be forced to; the last variant keeps
/// the input's own header bytes.
inline constexpr std::array<std::string_view, 6> kForcedContestCodes{"KMRIN", "KMROS", "WPXCW",
                                                                     "WPXPH", "SS CW", "SS PH"};
inline constexpr int kContestVariants = static_cast<int>(kForcedContestCodes.size()) + 1;

/// The log bytes of a fuzz input: the first byte chooses the contest (and,
/// for a QSO-party header without a location, the answer to the location
/// question); the rest is the log, its header's contest code overwritten
/// unless the raw variant was chosen.
struct FuzzLog {
  std::string bytes;
  std::optional<bool> inCalifornia;
};

inline FuzzLog fuzzLog(const std::uint8_t* data, std::size_t size) {
  FuzzLog log;
  if (size == 0) return log;
  const int selector = data[0];
  const int variant = selector % kContestVariants;
  log.bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  if (variant < static_cast<int>(kForcedContestCodes.size())) {
    if (log.bytes.size() < 25) log.bytes.resize(25, '\0');
    const std::string_view code = kForcedContestCodes[static_cast<std::size_t>(variant)];
    std::copy(code.begin(), code.end(), log.bytes.begin() + 20);
  }
  // Selectors 0..6 and 14..20 and so on answer "in California".
  log.inCalifornia = (selector / kContestVariants) % 2 == 0;
  return log;
}

inline std::string describeLine(std::string_view file, std::size_t line, std::string_view what) {
  return std::string(file) + " line " + std::to_string(line) + ": " + std::string(what);
}

/// Figures the tallies must satisfy for any log.
inline std::string checkTallies(const Context& context) {
  const LoadTallies& t = context.tallies;
  const int qsos = context.qsoCount();
  int counted = 0;
  for (int code = 1; code <= 16; ++code) {
    if (t.qsosByBandMode[code] < 0) return "negative qsosByBandMode";
    counted += t.qsosByBandMode[code];
  }
  if (counted != qsos) return "qsosByBandMode does not sum to the QSO count";
  if (t.operatingMinutes < 0) return "negative operatingMinutes";
  if (t.dayNumber < 1 || t.dayNumber > kMaxLogDays) return "dayNumber out of range";
  if (t.multiplierCount < 0 || t.multiplierCount > std::max(kSectionCount, kMaxWpxPrefixes))
    return "multiplierCount out of range";
  if (context.isWpx()) {
    if (t.wpxPrefixCount < 0 || t.wpxPrefixCount > kMaxWpxPrefixes)
      return "wpxPrefixCount out of range";
    for (int i = 1; i < t.wpxPrefixCount; ++i) {
      if (isGreaterByByte(t.wpxPrefixes[i], t.wpxPrefixes[i + 1])) return "prefixes not sorted";
    }
  }
  return "";
}

/// The number of characters a serial takes in the ASCII log: four columns,
/// more when its digits (and sign) need them.
inline std::size_t serialWidth(int serial) {
  return std::max<std::size_t>(4, std::to_string(serial).size());
}

/// Fixed-width lines: each of the given widths followed by CR LF, nothing
/// after the last.
template <typename WidthOf>
std::string checkFixedLines(std::string_view name, std::string_view bytes, std::size_t lines,
                            WidthOf widthOf) {
  std::size_t at = 0;
  for (std::size_t line = 1; line <= lines; ++line) {
    const std::size_t width = widthOf(line);
    if (at + width + 2 > bytes.size()) return describeLine(name, line, "file ends early");
    if (bytes.substr(at + width, 2) != "\r\n") return describeLine(name, line, "wrong width");
    at += width + 2;
  }
  if (at != bytes.size()) return std::string(name) + ": bytes after the last line";
  return "";
}

/// A call sheet of n calls, 7 of 10 characters a line, sorted by byte.
inline std::string checkCallSheet(std::string_view name, std::string_view bytes, int n) {
  const std::size_t lines = static_cast<std::size_t>((n + 6) / 7);
  auto width = [&](std::size_t line) {
    const int before = static_cast<int>(line - 1) * 7;
    return static_cast<std::size_t>(std::min(7, n - before)) * 10;
  };
  if (std::string problem = checkFixedLines(name, bytes, lines, width); !problem.empty())
    return problem;
  std::string_view previous;
  for (std::size_t line = 0, at = 0; line < lines; ++line) {
    const std::size_t w = width(line + 1);
    for (std::size_t c = 0; c < w; c += 10) {
      const std::string_view call = bytes.substr(at + c, 10);
      if (!previous.empty() && isGreaterByByte(previous, call))
        return describeLine(name, line + 1, "calls not sorted");
      previous = call;
    }
    at += w + 2;
  }
  return "";
}

/// Runs one generator and checks its files. The ASCII log is built twice:
/// its numbering starts afresh on every run, so both runs give the same
/// bytes.
inline std::string checkGenerator(OutputId generator, Context& context,
                                  const DxBaseOptions& dxBase) {
  SilentProgress progress;
  OutputOptions options;
  options.dxBase = dxBase;
  const OutputFiles files = buildOutputs(generator, context, options, progress);
  const int qsos = context.qsoCount();
  const LoadTallies& t = context.tallies;
  switch (generator) {
    case OutputId::kDupes: {
      int calls = 0;
      for (const OutputFile& file : files) {
        if (file.extension == ".PFX") {
          if (!context.isWpx()) return ".PFX written for a log that is not WPX";
          const int n = t.wpxPrefixCount;
          const std::size_t lines = static_cast<std::size_t>((n + 14) / 15);
          std::string problem = checkFixedLines(".PFX", file.bytes, lines, [&](std::size_t line) {
            return static_cast<std::size_t>(std::min(15, n - static_cast<int>(line - 1) * 15)) * 5;
          });
          if (!problem.empty()) return problem;
          continue;
        }
        int n = qsos;
        if (!context.isSweepstakes()) {
          BandModeCode code = 0;
          for (BandModeCode c = 1; c <= 16; ++c) {
            if (dupeSheetExtension(c) == file.extension) code = c;
          }
          if (code == 0) return "unknown sheet " + file.extension;
          n = t.qsosByBandMode[code];
          if (n == 0) return file.extension + " written for a code without QSOs";
        } else if (file.extension != ".DUP") {
          return "Sweepstakes sheet " + file.extension;
        }
        calls += n;
        if (std::string problem = checkCallSheet(file.extension, file.bytes, n); !problem.empty())
          return problem;
      }
      if (calls != qsos) return "dupe sheets do not hold every QSO once";
      return "";
    }
    case OutputId::kAscii: {
      if (files.size() != 1 || files[0].extension != ".ASC") return "no single .ASC file";
      auto width = [&](std::size_t line) {
        const QsoRecord& r = context.record(static_cast<int>(line));
        std::size_t base = context.isQsoParty()                       ? 65
                           : context.isSweepstakes()                  ? 72
                           : isPhoneCode(clampedCode(r.bandModeCode)) ? 66
                                                                      : 68;
        return base + serialWidth(r.sentSerial) - 4 + serialWidth(r.rcvdSerial) - 4;
      };
      if (std::string problem =
              checkFixedLines(".ASC", files[0].bytes, static_cast<std::size_t>(qsos), width);
          !problem.empty())
        return problem;
      const OutputFiles again = buildOutputs(generator, context, options, progress);
      if (again.size() != 1 || again[0].bytes != files[0].bytes)
        return ".ASC differs on a second run";
      return "";
    }
    case OutputId::kDxBase: {
      if (files.size() != 1 || files[0].extension != ".SDF") return "no single .SDF file";
      const std::size_t size = files[0].bytes.size();
      if (size % 94 != 0) return ".SDF size is not a whole number of lines";
      const std::size_t lines = size / 94;
      if (lines > static_cast<std::size_t>(qsos)) return ".SDF holds more lines than QSOs";
      if (!dxBase.deleteJapan && !dxBase.deleteUsa && lines != static_cast<std::size_t>(qsos))
        return ".SDF leaves out QSOs without a deletion asked for";
      return checkFixedLines(".SDF", files[0].bytes, lines, [](std::size_t) { return 92; });
    }
    case OutputId::kSummary: {
      if (files.size() != 2 || files[0].extension != ".SUM" || files[1].extension != ".BRK")
        return "summary files missing";
      for (const OutputFile& file : files) {
        if (file.bytes.empty()) return file.extension + " is empty";
        for (std::size_t i = 0; i < file.bytes.size(); ++i) {
          if (file.bytes[i] == '\n' && (i == 0 || file.bytes[i - 1] != '\r'))
            return file.extension + ": line end without CR";
        }
      }
      return "";
    }
    case OutputId::kCabrillo:
    case OutputId::kAdif:
      // They need a station profile: checkExports runs them.
      return "";
    case OutputId::kJson:
    case OutputId::kCsv:
    case OutputId::kChart:
      // figures_fuzz checks these.
      return "";
  }
  return "";
}

/// The log check in both forms, with settings chosen by the first header
/// byte, which nothing else reads: the year read from the log, or given with
/// a single operator's limit checked, or given for a multi-operator entry.
/// Every finding names a QSO of the log or none, the text has one line per
/// finding before its block, and the JSON holds the same findings (its
/// syntax is the library's; its shape is the schema test's).
inline std::string checkLogCheck(const Context& context) {
  const CheckSettings settingsList[] = {
      {}, {2024, YearSource::kOption, true}, {1999, YearSource::kProfile, false}};
  const CheckSettings& settings = settingsList[context.headerBuffer.bytes[0] % 3];
  const CheckReport report = checkLog(context, settings);
  const std::size_t findings = report.findings.size();
  if (static_cast<std::size_t>(report.errors + report.warnings + report.notes) != findings)
    return "check: counts do not add up";
  for (const Finding& f : report.findings) {
    if (f.qso < 0 || f.qso > context.qsoCount()) return "check: finding of no QSO";
    if (f.rule.empty() || f.text.empty()) return "check: finding without rule or text";
  }
  if (report.sponsorScore.score < 0 || report.sponsorMinutes < 0) return "check: negative figure";
  const std::string text = writeCheckText(report);
  if (text.empty() || text.back() != '\n') return "check: text does not end a line";
  std::size_t at = 0;
  for (std::size_t line = 0; line < findings; ++line) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return "check: text ends early";
    if (text.compare(at, report.logName.size(), report.logName) != 0)
      return "check: finding line without the log's name";
    at = end + 1;
  }
  const std::string json = writeCheckJson(report);
  std::size_t severities = 0;
  for (std::size_t pos = 0; (pos = json.find("\"severity\":", pos)) != std::string::npos; ++pos)
    ++severities;
  if (severities != findings) return "check: JSON findings differ";
  return "";
}

/// Both exports with a profile made of options: a log whose every record
/// forms a line gets both files, each of which passed its read-back; any
/// other log gets neither.
inline std::string checkExports(const Context& context) {
  ProfileOverrides options;
  options.call = "W6XYZ";
  if (context.isSweepstakes()) options.exchange = "A 74 SCV";
  if (context.isQsoParty()) options.exchange = context.inCalifornia ? "SCLA" : "MAR";
  ProfileFaults faults;
  StationProfile profile;
  applyOverrides(profile, options, faults);
  checkAgainstLog(profile, profileFacts(context), faults);
  if (!faults.empty()) return "profile refused: " + faults.front().text();
  const bool formable = prepareExport(context, profile).unformable.empty();
  const ExportResult result = buildExports(context, profile, kBothExports, 0);
  if (formable && (result.failed || result.files.size() != 2)) {
    return "exports failed: " + (result.messages.empty() ? std::string() : result.messages.front());
  }
  if (!formable && !result.files.empty()) return "exports written for a log with a bad record";
  return "";
}

/// Every generator, the DX-Base file with all four deletion choices, the
/// two exports and the log check.
inline std::string checkAllOutputs(Context& context) {
  if (std::string problem = checkTallies(context); !problem.empty()) return problem;
  if (std::string problem = checkExports(context); !problem.empty()) return problem;
  for (OutputId g : {OutputId::kDupes, OutputId::kAscii, OutputId::kSummary}) {
    if (std::string problem = checkGenerator(g, context, {}); !problem.empty()) return problem;
  }
  for (int choice = 0; choice < 4; ++choice) {
    const DxBaseOptions options{(choice & 1) != 0, (choice & 2) != 0};
    if (std::string problem = checkGenerator(OutputId::kDxBase, context, options); !problem.empty())
      return problem;
  }
  return checkLogCheck(context);
}

/// The checks of checkAllOutputs one at a time: the tallies, then the one
/// chosen by choice (the dupe sheets, the ASCII log, the summary pages, the
/// DX-Base file with one of its four deletion choices, both exports, the log
/// check).
inline constexpr int kOutputChoices = 9;

inline std::string checkOneOutput(Context& context, std::uint8_t choice) {
  if (std::string problem = checkTallies(context); !problem.empty()) return problem;
  switch (choice % kOutputChoices) {
    case 0:
      return checkGenerator(OutputId::kDupes, context, {});
    case 1:
      return checkGenerator(OutputId::kAscii, context, {});
    case 2:
      return checkGenerator(OutputId::kSummary, context, {});
    case 3:
    case 4:
    case 5:
    case 6: {
      const int deletions = choice % kOutputChoices - 3;
      return checkGenerator(OutputId::kDxBase, context,
                            DxBaseOptions{(deletions & 1) != 0, (deletions & 2) != 0});
    }
    case 7:
      return checkExports(context);
    default:
      return checkLogCheck(context);
  }
}

/// One fuzz input: loaded as its contest kind, then checked; a problem the
/// check reports ends the run as a finding.
template <typename Check>
int runFuzzInput(const std::uint8_t* data, std::size_t size, const char* what, Check check) {
  const FuzzLog log = fuzzLog(data, size);
  Context context;
  SilentProgress progress;
  if (loadFromBytes(context, log.bytes, log.inCalifornia, progress) != LoadOutcome::kLoaded) {
    return 0;
  }
  const std::string problem = check(context);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", what, problem.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace korval::hardening
