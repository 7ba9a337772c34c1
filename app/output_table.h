#pragma once

// Every output the program writes, one row each: its batch name, whether
// batch mode writes it when no --outputs is given, how it takes the station
// profile and the function that builds its files. Batch parsing, --help,
// the completions, the manual's and README's lists (checked by a test) and
// the generators all read this table, so a new output is one row (and its
// build function); the main menu's entries (menu_entries.h) name outputs of
// this table by id.

#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/exports.h"
#include "log/export/station_profile.h"
#include "log/qso/contest_log.h"
#include "outputs/dxbase/dxbase_file.h"

namespace korval {

enum class OutputId { kDupes, kAscii, kDxBase, kSummary, kCabrillo, kAdif, kJson, kCsv, kChart };

/// Every option an output may read, whether from the command line or from
/// the menu's questions. A new option is one member here (and one row of
/// the option table that sets it).
struct OutputOptions {
  DxBaseOptions dxBase;
  /// The station profile, read before any output is built when an output
  /// asked for needs it, or when one is there for the data files and the
  /// chart, which take its call, categories and decade (null otherwise).
  const StationProfile* profile = nullptr;
  /// Which of the two exports are asked for: both are built in one pass.
  ExportRequest exports;
  /// The ADIF CREATED_TIMESTAMP.
  std::time_t created = 0;
};

/// What a build function has to say besides its files: warnings and why a
/// file asked for is not there.
struct OutputReport {
  std::vector<std::string> messages;
  bool failed = false;
};

/// What a build function is given.
struct OutputRequest {
  const Context& context;
  const OutputOptions& options;
  Progress& progress;
  /// Null where nobody listens (the menu's outputs report nothing).
  OutputReport* report = nullptr;
};

using BuildFunction = OutputFiles (*)(const OutputRequest& request);

/// How an output takes the station profile.
enum class ProfileUse {
  kNone,
  /// Uses it when one is given (an option or LOGID.STN beside the log).
  kIfGiven,
  /// Cannot be built without it.
  kRequired,
};

struct OutputRow {
  OutputId id;
  /// The name in --outputs.
  std::string_view batchName;
  bool inDefaultSet;
  ProfileUse profile;
  BuildFunction build;
};

std::span<const OutputRow> outputTable();
/// The row of an id; an id no row has throws std::out_of_range.
const OutputRow& outputRow(OutputId id);
/// The row of a batch name, or null.
const OutputRow* findOutput(std::string_view batchName);
/// "dupes, ascii, dxbase, summary, ...": every batch name, in table order.
std::string outputNames();
/// True when one of the outputs needs the station profile.
bool needsStationProfile(std::span<const OutputId> outputs);
/// True when one of the outputs uses a station profile that is given.
bool readsStationProfile(std::span<const OutputId> outputs);

}  // namespace korval
