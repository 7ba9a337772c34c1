#pragma once

#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log/files/file_system.h"

namespace korval::testing {

/// An in-memory file system keyed by whole names, with failures that can be
/// queued for the next operations. A name is found as spelt, else as the one
/// key that matches it without regard to case (two such keys are ambiguous),
/// as the host file system finds each component of a path. Batch mode works
/// on several logs at once, so every operation holds the fake's lock.
class FakeFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  /// Failures returned, one each, by the next openForReading calls.
  std::deque<FileError> openFailures;
  /// Failures of opening these names, with their reasons.
  std::map<std::string, FileFailure> openFileFailures;
  /// Failures returned, one each, by the next reads.
  std::deque<FileError> readFailures;
  /// The host path each name stands for, where a test gives one; the fake's
  /// files report it as the path they were opened at.
  std::map<std::string, std::string> hostPaths;
  /// Names whose replacement fails in the last step (the rename): the other
  /// files of the same commit are still replaced.
  std::map<std::string, WriteFailure> writeFailures;
  /// Names whose temporary file cannot be written or flushed: nothing of the
  /// commit they are in is replaced.
  std::map<std::string, WriteFailure> flushFailures;
  /// The names of each commit, in order.
  std::vector<std::vector<std::string>> commits;
  int opens = 0;
  /// The same, per name asked for.
  std::map<std::string, int> opensOf;

  FileError openForReading(const std::string& name, std::unique_ptr<ReadableFile>& file) override {
    const std::optional<FileFailure> failure = openFile(name, file);
    return failure ? failure->error : FileError::kNone;
  }

  std::optional<FileFailure> openFile(const std::string& name,
                                      std::unique_ptr<ReadableFile>& file) override {
    const std::lock_guard lock(lock_.mutex);
    ++opens;
    ++opensOf[name];
    if (!openFailures.empty()) {
      const FileError error = openFailures.front();
      openFailures.pop_front();
      if (error != FileError::kNone) return FileFailure{error, failureText(error), name};
    }
    if (auto it = openFileFailures.find(name); it != openFileFailures.end()) return it->second;
    std::string key;
    if (auto failure = find(name, key)) return failure;
    if (key.empty()) {
      return FileFailure{FileError::kFileNotFound, failureText(FileError::kFileNotFound), name};
    }
    auto host = hostPaths.find(key);
    file = std::make_unique<File>(*this, files[key], host == hostPaths.end() ? "" : host->second);
    return std::nullopt;
  }

  /// The key a name finds (empty for none), or the failure of an ambiguous
  /// name.
  std::optional<FileFailure> find(const std::string& name, std::string& key) const {
    const std::lock_guard lock(lock_.mutex);
    key.clear();
    if (files.count(name)) {
      key = name;
      return std::nullopt;
    }
    std::vector<std::string> matches;
    for (const auto& [candidate, bytes] : files) {
      if (candidate.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        same = std::toupper(static_cast<unsigned char>(candidate[i])) ==
               std::toupper(static_cast<unsigned char>(name[i]));
      }
      if (same) matches.push_back(candidate);
    }
    if (matches.size() == 1) key = matches.front();
    if (matches.size() < 2) return std::nullopt;
    return FileFailure{FileError::kOther, "ambiguous: " + matches[0] + " and " + matches[1], name};
  }

  std::optional<WriteFailure> replaceFile(const std::string& name,
                                          std::string_view bytes) override {
    return commitFiles({FileToWrite{name, std::string(bytes), {}}}).files.front().failure;
  }

  CommitResult commitFiles(const std::vector<FileToWrite>& toWrite) override {
    const std::lock_guard lock(lock_.mutex);
    CommitResult result;
    std::vector<std::string> names;
    const WriteFailure* flushFailure = nullptr;
    std::string failedName;
    for (const FileToWrite& file : toWrite) {
      std::string name = file.directory.empty() ? file.name : file.directory + "/" + file.name;
      // An existing file of the same name in another case is the one replaced.
      std::string key;
      if (!find(name, key) && !key.empty()) name = key;
      names.push_back(name);
      auto host = hostPaths.find(name);
      result.files.push_back(WrittenFile{host == hostPaths.end() ? name : host->second, {}});
      if (auto it = flushFailures.find(name); it != flushFailures.end() && !flushFailure) {
        flushFailure = &it->second;
        failedName = name;
      }
    }
    commits.push_back(names);
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
      if (flushFailure) {
        if (names[i] == failedName) result.cause = i;
        result.files[i].failure =
            names[i] == failedName
                ? *flushFailure
                : FileFailure{FileError::kOther,
                              "left as it was, since " + failedName + " could not be written",
                              result.files[i].hostPath};
      } else if (auto it = writeFailures.find(names[i]); it != writeFailures.end()) {
        result.files[i].failure = it->second;
        if (!result.cause) result.cause = i;
      } else {
        files[names[i]] = toWrite[i].bytes;
      }
    }
    return result;
  }

 private:
  class File final : public ReadableFile {
   public:
    File(FakeFileSystem& owner, std::string bytes, std::string hostPath)
        : owner_(owner), bytes_(std::move(bytes)), hostPath_(std::move(hostPath)) {}
    FileError length(std::uint64_t& bytes) override {
      bytes = bytes_.size();
      return FileError::kNone;
    }
    FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                   std::size_t& got) override {
      got = 0;
      const std::lock_guard lock(owner_.lock_.mutex);
      if (!owner_.readFailures.empty()) {
        const FileError error = owner_.readFailures.front();
        owner_.readFailures.pop_front();
        if (error != FileError::kNone) return error;
      }
      if (offset >= bytes_.size()) return FileError::kNone;
      got = std::min<std::size_t>(count, bytes_.size() - offset);
      std::memcpy(out, bytes_.data() + offset, got);
      return FileError::kNone;
    }
    std::string hostPath() const override { return hostPath_; }

   private:
    FakeFileSystem& owner_;
    std::string bytes_;
    std::string hostPath_;
  };

  // A copy of the fake gets a lock of its own.
  struct Lock {
    Lock() = default;
    Lock(const Lock&) {}
    Lock& operator=(const Lock&) { return *this; }
    std::recursive_mutex mutex;
  };
  mutable Lock lock_;
};

}  // namespace korval::testing
