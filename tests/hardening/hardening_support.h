#pragma once

// Helpers of the hardening tests: logs built record by record, scratch
// directories, whole-file reads, and running the real program in batch mode.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "log/qso/contest_log.h"

namespace korval::hardening {

/// A well-formed record: 23 October 1993 at the given time, 20 m CW.
inline QsoRecord plainRecord(int number, int time = 1200) {
  QsoRecord r;
  r.qsoDate = 10233;
  r.qsoTime = static_cast<std::int16_t>(time);
  r.bandModeCode = 3;
  const std::string call = "K" + std::to_string(number % 10) + "A" + std::to_string(number);
  std::copy_n(call.begin(), std::min<std::size_t>(call.size(), 10), r.callSign.begin());
  r.sentSerial = static_cast<std::int16_t>(number);
  r.rcvdSerial = static_cast<std::int16_t>(number);
  r.exchange = {'A', '7', '3', '0', '5'};
  r.qsoPoints = '2';
  return r;
}

inline void setText(std::array<char, 5>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

inline void setText(std::array<char, 10>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

/// The bytes of a log: a header with the contest code, then the records.
inline std::string logBytes(std::string_view contestCode, const std::vector<QsoRecord>& records) {
  std::string bytes(kRecordSize, ' ');
  for (std::size_t i = 0; i < 5 && i < contestCode.size(); ++i) bytes[20 + i] = contestCode[i];
  for (const QsoRecord& r : records) {
    const auto encoded = r.encode();
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  return bytes;
}

/// n plain records a minute apart, each with its own call and, for WPX, a
/// prefix in the first prefixes records.
inline std::vector<QsoRecord> plainRecords(int n, int prefixes = 0) {
  std::vector<QsoRecord> records;
  records.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    QsoRecord r = plainRecord(k, ((k / 60) % 24) * 100 + k % 60);
    setText(r.exchange, k <= prefixes ? "P" + std::to_string(k) : "");
    records.push_back(r);
  }
  return records;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Every regular file of a directory with its bytes.
inline std::map<std::string, std::string> directoryFiles(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

/// Names left behind by an unfinished write: ".NAME.XXXXXX".
inline std::vector<std::string> temporaryFiles(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] == '.') names.push_back(name);
  }
  return names;
}

/// A fresh directory under the system's temporary directory, removed with
/// everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korval-hard-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string korvalBinary() { return std::string(KORVAL_BINARY_DIR) + "/korval"; }

/// The program's exit status (or 128 + the signal that ended it) and what
/// it wrote to standard error.
struct RunResult {
  int status = -1;
  std::string errors;
};

/// Starts the program with the arguments, standard error to errorsPath.
inline pid_t startKorval(const std::vector<std::string>& arguments,
                         const std::filesystem::path& errorsPath) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* err = std::freopen(errorsPath.c_str(), "w", stderr);
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    (void)err;
    (void)out;
    std::vector<std::string> words{korvalBinary()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

inline int waitStatus(pid_t pid) {
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

inline RunResult runKorval(const std::vector<std::string>& arguments,
                           const std::filesystem::path& scratch) {
  const std::filesystem::path errorsPath = scratch / "stderr.txt";
  RunResult result;
  result.status = waitStatus(startKorval(arguments, errorsPath));
  result.errors = readFile(errorsPath);
  std::filesystem::remove(errorsPath);
  return result;
}

/// Whether the program has been built next to the tests.
inline bool haveKorvalBinary() { return ::access(korvalBinary().c_str(), X_OK) == 0; }

/// The log's bytes and modification time, to show a run left it alone.
struct FileSnapshot {
  std::string bytes;
  struct timespec modified {};

  static FileSnapshot of(const std::filesystem::path& path) {
    FileSnapshot snapshot;
    snapshot.bytes = readFile(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) snapshot.modified = st.st_mtim;
    return snapshot;
  }
  bool operator==(const FileSnapshot& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

}  // namespace korval::hardening
