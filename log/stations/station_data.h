#pragma once

// Where the country file (cty.dat) and the super check partial list
// (MASTER.SCP) are found, and reading each at most once per run.
//
// The order: the file named by the option (--cty, --scp), else by the
// environment (KORVAL_CTY, KORVAL_SCP), else the copy in
// $XDG_DATA_HOME/korval/ (~/.local/share/korval/ when XDG_DATA_HOME is not
// set or not absolute) when there is one, else the one Debian's
// hamradio-files package installs in /usr/share/hamradio-files/.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "log/files/file_system.h"
#include "log/stations/check_partial.h"
#include "log/stations/country_file.h"

namespace korval {

enum class StationDataKind { kCountryFile, kCheckPartial };

/// "cty.dat" or "MASTER.SCP".
std::string_view stationDataFileName(StationDataKind kind);
/// The package that installs both: "hamradio-files".
inline constexpr std::string_view kStationDataPackage = "hamradio-files";
inline constexpr std::string_view kStationDataDirectory = "/usr/share/hamradio-files";

struct StationDataSettings {
  /// --cty and --scp; empty when not given.
  std::string countryFileOption;
  std::string checkPartialOption;
};

/// Looks up an environment variable; nullopt when not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;
/// True when a host file exists.
using FileExists = std::function<bool(const std::string&)>;

/// The path of the file to read, and whether it was named (by option or
/// environment: then it must exist) or found in a directory.
struct StationDataPath {
  std::string path;
  bool named = false;
};
StationDataPath locateStationData(StationDataKind kind, const StationDataSettings& settings,
                                  const EnvironmentLookup& environment, const FileExists& exists);

/// What reading one of the files gave: the data, or the faults that stop
/// its use ("FILE:LINE: reason" or "FILE: reason", up to 20 then a count).
template <typename Data>
struct StationDataFile {
  std::string path;
  std::optional<Data> data;
  std::vector<std::string> faults;
  /// The file was not named and is in neither directory.
  bool missing = false;
};

/// Both files, each read the first time it is asked for and kept for the
/// run; the logs of a batch run, worked on at once, share one.
class StationData {
 public:
  StationData(FileSystem& files, StationDataSettings settings, EnvironmentLookup environment,
              FileExists exists);

  const StationDataFile<CountryFile>& countryFile();
  const StationDataFile<CheckPartialList>& checkPartialList();

  /// How many times a file was read, for the tests of "once per run".
  int reads() const { return reads_; }

 private:
  std::string readBytes(const StationDataPath& where, std::vector<std::string>& faults,
                        bool& missing);
  /// Finds, reads and parses one of the files into out, with Data::read; a
  /// file that reads clean but of which unusable(data) holds fails with
  /// unusableReason.
  template <class Data, class Unusable>
  void readFile(StationDataFile<Data>& out, StationDataKind kind, Unusable unusable,
                std::string_view unusableReason);

  FileSystem& files_;
  StationDataSettings settings_;
  EnvironmentLookup environment_;
  FileExists exists_;
  std::optional<StationDataFile<CountryFile>> countryFile_;
  std::optional<StationDataFile<CheckPartialList>> checkPartial_;
  int reads_ = 0;
  std::mutex mutex_;
};

/// The environment of the process and a test with stat(2), for StationData.
EnvironmentLookup processEnvironment();
FileExists hostFileExists();

}  // namespace korval
