/*
 * Works out the path of each station data file, reads it whole, parses it and keeps the outcome,
 * good or bad, as long as the StationData object lives. A getter takes the mutex and, on first
 * use, has readFile run the path search, readBytes and the parser of the data type in turn. Faults
 * travel as one list of texts, and data is stored only when that list stays empty. The environment
 * and the file test come in as functions, so the search calls neither getenv nor stat itself.
 */
#include "log/stations/station_data.h"

#include <sys/stat.h>

#include <cstdlib>

namespace korval {
namespace {

// Far beyond either file (cty.dat is about 330 KB, MASTER.SCP about 540 KB).
constexpr std::uint64_t kLongestDataFile = std::uint64_t{64} << 20;
constexpr std::size_t kFaultsListed = 20;

// With 23 faults the result is 20 texts and then "3 more faulty lines"; with exactly 20 there is
// no count line.
std::vector<std::string> faultTexts(const std::string& path, const LineFaults& faults) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < faults.size() && i < kFaultsListed; ++i) {
    texts.push_back(path + ":" + std::to_string(faults[i].line) + ": " + faults[i].reason);
  }
  if (faults.size() > kFaultsListed) {
    texts.push_back(path + ": " + std::to_string(faults.size() - kFaultsListed) +
                    " more faulty lines");
  }
  return texts;
}

}  // namespace

std::string_view stationDataFileName(StationDataKind kind) {
  return kind == StationDataKind::kCountryFile ? "cty.dat" : "MASTER.SCP";
}

StationDataPath locateStationData(StationDataKind kind, const StationDataSettings& settings,
                                  const EnvironmentLookup& environment, const FileExists& exists) {
  const bool country = kind == StationDataKind::kCountryFile;
  const std::string& option = country ? settings.countryFileOption : settings.checkPartialOption;
  if (!option.empty()) return {option, true};
  // A variable set to nothing counts as not set, and the search goes on to the directories.
  if (const auto named = environment(country ? "KORVAL_CTY" : "KORVAL_SCP");
      named && !named->empty()) {
    return {*named, true};
  }
  const std::string name(stationDataFileName(kind));
  std::string dataHome;
  if (const auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    dataHome = *xdg;
  } else if (const auto home = environment("HOME"); home && !home->empty()) {
    dataHome = *home + "/.local/share";
  }
  if (!dataHome.empty()) {
    const std::string own = dataHome + "/korval/" + name;
    if (exists(own)) return {own, false};
  }
  // Returned without a test that it exists; when it does not, the open in readBytes fails and the
  // fault names this path.
  return {std::string(kStationDataDirectory) + "/" + name, false};
}

StationData::StationData(FileSystem& files, StationDataSettings settings,
                         EnvironmentLookup environment, FileExists exists)
    : files_(files),
      settings_(std::move(settings)),
      environment_(std::move(environment)),
      exists_(std::move(exists)) {}

std::string StationData::readBytes(const StationDataPath& where, std::vector<std::string>& faults,
                                   bool& missing) {
  ++reads_;
  std::unique_ptr<ReadableFile> file;
  if (const auto failure = files_.openFile(where.path, file)) {
    // A named file that is absent is a fault but not missing; any other open error also leaves
    // missing false.
    missing = !where.named && (failure->error == FileError::kFileNotFound ||
                               failure->error == FileError::kPathNotFound);
    faults.push_back(where.path + ": " + failure->reason);
    return {};
  }
  std::uint64_t length = 0;
  FileError error = file->length(length);
  // Tested before the buffer is sized, so an oversized file costs no memory; exactly 64 MiB still
  // passes.
  if (error == FileError::kNone && length > kLongestDataFile) {
    faults.push_back(where.path + ": too long (over 64 MiB)");
    return {};
  }
  std::string bytes;
  if (error == FileError::kNone) {
    bytes.assign(static_cast<std::size_t>(length), '\0');
    std::size_t got = 0;
    error = file->read(0, bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data()), got);
    // Cuts off the zero fill when fewer bytes arrived than the length promised.
    bytes.resize(got);
  }
  if (error != FileError::kNone) {
    const std::string reason = file->failureReason();
    faults.push_back(where.path + ": " + (reason.empty() ? failureText(error) : reason));
    return {};
  }
  return bytes;
}

template <class Data, class Unusable>
void StationData::readFile(StationDataFile<Data>& out, StationDataKind kind, Unusable unusable,
                           std::string_view unusableReason) {
  const StationDataPath where = locateStationData(kind, settings_, environment_, exists_);
  out.path = where.path;
  const std::string bytes = readBytes(where, out.faults, out.missing);
  // An empty file also gives empty bytes, so the fault list, not the bytes, tells whether reading
  // worked.
  if (!out.faults.empty()) return;
  LineFaults faults;
  Data read = Data::read(bytes, faults);
  if (!faults.empty()) {
    out.faults = faultTexts(where.path, faults);
  } else if (unusable(read)) {
    out.faults.push_back(where.path + ": " + std::string(unusableReason));
  } else {
    out.data = std::move(read);
  }
}

const StationDataFile<CountryFile>& StationData::countryFile() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The optional is filled before reading starts, so a failed read is kept too and not tried
  // again. The lock is held throughout, so a second thread waits for the result; the reference
  // stays valid after unlocking because nothing resets the optional.
  if (!countryFile_) {
    readFile(
        countryFile_.emplace(), StationDataKind::kCountryFile,
        [](const CountryFile& file) { return file.countries().empty(); }, "no country in the file");
  }
  return *countryFile_;
}

const StationDataFile<CheckPartialList>& StationData::checkPartialList() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // An empty list is a list: no call is known to it.
  if (!checkPartial_) {
    readFile(checkPartial_.emplace(), StationDataKind::kCheckPartial,
             [](const CheckPartialList&) { return false; }, {});
  }
  return *checkPartial_;
}

EnvironmentLookup processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

FileExists hostFileExists() {
  return [](const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while a directory of that
    // name does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  };
}

}  // namespace korval
