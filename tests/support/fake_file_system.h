#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "log/file_system.h"

namespace korval::testing {

/// An in-memory file system keyed by the exact name the program forms, with
/// failures that can be queued for the next operations.
class FakeFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  /// Failures returned, one each, by the next openForReading calls.
  std::deque<FileError> openFailures;
  /// Failures returned, one each, by the next reads.
  std::deque<FileError> readFailures;
  /// Names whose replaceFile fails.
  std::map<std::string, WriteFailure> writeFailures;
  int opens = 0;

  FileError openForReading(const std::string& name, std::unique_ptr<ReadableFile>& file) override {
    ++opens;
    if (!openFailures.empty()) {
      const FileError error = openFailures.front();
      openFailures.pop_front();
      if (error != FileError::kNone) return error;
    }
    auto it = files.find(name);
    if (it == files.end()) return FileError::kFileNotFound;
    file = std::make_unique<File>(*this, it->second);
    return FileError::kNone;
  }

  std::optional<WriteFailure> replaceFile(const std::string& name,
                                          std::string_view bytes) override {
    if (auto it = writeFailures.find(name); it != writeFailures.end()) return it->second;
    files[name] = std::string(bytes);
    return std::nullopt;
  }

 private:
  class File final : public ReadableFile {
   public:
    File(FakeFileSystem& owner, std::string bytes) : owner_(owner), bytes_(std::move(bytes)) {}
    FileError length(std::uint64_t& bytes) override {
      bytes = bytes_.size();
      return FileError::kNone;
    }
    FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                   std::size_t& got) override {
      got = 0;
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

   private:
    FakeFileSystem& owner_;
    std::string bytes_;
  };
};

}  // namespace korval::testing
