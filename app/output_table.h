#pragma once

// Every output the program writes, one row each: its batch name, whether
// batch mode writes it when no --outputs is given, how the main menu offers
// it (if it does) and the function that builds its files. Batch parsing,
// --help, the menu and the generators all read this table, so a new output
// is one row (and its build function).

#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/exports.h"
#include "console/console.h"
#include "log/export/station_profile.h"
#include "log/qso/contest_log.h"
#include "outputs/dxbase/dxbase_file.h"

namespace korval {

struct ProgressPlaces;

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

/// How the main menu runs an output: its key, its yes/no question (the
/// answer preset to yes), the blanks that clear the question after a yes,
/// further questions that fill in the options, and the blanks that erase
/// rows 22 (and 23) afterwards.
struct MenuEntry {
  char key;  // upper case; the lower-case letter works too
  std::string_view question;
  int blanksAfterYes;
  void (*askOptions)(Console& console, OutputOptions& options);  // or null
  int eraseBlanks;
  bool eraseRow23;
  const ProgressPlaces* progress;
};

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
  /// Null for an output that only batch mode writes.
  const MenuEntry* menu;
  BuildFunction build;
};

std::span<const OutputRow> outputTable();
const OutputRow& outputRow(OutputId id);
/// The row of a batch name, or null.
const OutputRow* findOutput(std::string_view batchName);
/// The row the menu runs for a key (either case), or null.
const OutputRow* findMenuOutput(char key);
/// "dupes, ascii, dxbase, summary, ...": every batch name, in table order.
std::string outputNames();
/// True when one of the outputs needs the station profile.
bool needsStationProfile(std::span<const OutputId> outputs);
/// True when one of the outputs uses a station profile that is given.
bool readsStationProfile(std::span<const OutputId> outputs);

}  // namespace korval
