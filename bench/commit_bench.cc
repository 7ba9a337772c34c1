// Committing the eleven outputs of a full WPX log (about 360 KB) durably, by
// the file layer and by hand with each way of flushing the temporary files
// before the renames: fsync on each, fdatasync on each, or one syncfs for the
// whole file system. Every variant flushes the directory once after the
// renames. Runs on the file system of the temporary directory; a tmpfs there
// makes every flush free and the figures meaningless.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log/files/file_system.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 11;
constexpr std::size_t kBytesPerFile = 32 * 1024;

fs::path benchDirectory() {
  const fs::path directory = fs::temp_directory_path() / "korval_commit_bench";
  fs::create_directories(directory);
  return directory;
}

std::vector<korval::FileToWrite> outputs(const fs::path& directory) {
  std::vector<korval::FileToWrite> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(
        {"93WPXCW." + std::to_string(i), std::string(kBytesPerFile, 'X'), directory.string()});
  }
  return files;
}

void finish(benchmark::State& state, const fs::path& directory) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles *
                          static_cast<std::int64_t>(kBytesPerFile));
  fs::remove_all(directory);
}

void BM_CommitElevenFilesThroughTheFileLayer(benchmark::State& state) {
  const fs::path directory = benchDirectory();
  korval::HostFileSystem files;
  const std::vector<korval::FileToWrite> toWrite = outputs(directory);
  for (auto _ : state) {
    const korval::CommitResult result = files.commitFiles(toWrite);
    if (!result.ok()) state.SkipWithError("commit failed");
  }
  finish(state, directory);
}
BENCHMARK(BM_CommitElevenFilesThroughTheFileLayer)->UseRealTime();

enum class Flush { kFsyncEach, kFdatasyncEach, kSyncfsOnce, kStartAllThenFsyncEach };

void commitByHand(benchmark::State& state, Flush flush) {
  const fs::path directory = benchDirectory();
  const std::vector<korval::FileToWrite> toWrite = outputs(directory);
  for (auto _ : state) {
    std::vector<int> fds;
    std::vector<std::string> temporaries;
    for (const korval::FileToWrite& file : toWrite) {
      std::string pattern = (directory / ".kvXXXXXX").string();
      const int fd = ::mkstemp(pattern.data());
      if (fd < 0 || ::write(fd, file.bytes.data(), file.bytes.size()) !=
                        static_cast<ssize_t>(file.bytes.size())) {
        state.SkipWithError("write failed");
        return;
      }
      fds.push_back(fd);
      temporaries.push_back(pattern);
    }
    if (flush == Flush::kStartAllThenFsyncEach) {
      for (int fd : fds) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (int fd : fds) {
      if (flush == Flush::kFsyncEach || flush == Flush::kStartAllThenFsyncEach) ::fsync(fd);
      if (flush == Flush::kFdatasyncEach) ::fdatasync(fd);
    }
    if (flush == Flush::kSyncfsOnce) ::syncfs(fds.front());
    for (int fd : fds) ::close(fd);
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
      ::rename(temporaries[i].c_str(), (directory / toWrite[i].name).c_str());
    }
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  finish(state, directory);
}

void BM_CommitElevenFilesFsyncEach(benchmark::State& state) {
  commitByHand(state, Flush::kFsyncEach);
}
BENCHMARK(BM_CommitElevenFilesFsyncEach)->UseRealTime();

void BM_CommitElevenFilesFdatasyncEach(benchmark::State& state) {
  commitByHand(state, Flush::kFdatasyncEach);
}
BENCHMARK(BM_CommitElevenFilesFdatasyncEach)->UseRealTime();

void BM_CommitElevenFilesSyncfsOnce(benchmark::State& state) {
  commitByHand(state, Flush::kSyncfsOnce);
}
BENCHMARK(BM_CommitElevenFilesSyncfsOnce)->UseRealTime();

void BM_CommitElevenFilesStartAllThenFsyncEach(benchmark::State& state) {
  commitByHand(state, Flush::kStartAllThenFsyncEach);
}
BENCHMARK(BM_CommitElevenFilesStartAllThenFsyncEach)->UseRealTime();

}  // namespace
