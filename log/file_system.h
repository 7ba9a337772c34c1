#pragma once

// The file layer: DOS-style names become host files.
//
// A drive letter X: maps to the directory named by the environment variable
// KORVAL_DRIVE_X; C: defaults to the home directory, so C:\KMR\ is ~/KMR.
// A: and B: without a mapping are empty diskette drives (disk not ready); any
// other unmapped drive is "path not found". A name without a drive letter is
// a host path, absolute or relative to the current directory. "\" and "/"
// both separate directories, and every component is matched against the
// directory's entries case-insensitively (an exact match first), because DOS
// names have no case and the command line arrives upper-cased.
//
// The log is only ever opened for reading. An output is written to a
// temporary file in its directory and renamed over the old one once complete,
// so a failed write leaves the old file whole and no partial file behind.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korval {

/// The failure classes the program tells apart, with their DOS error numbers.
enum class FileError {
  kNone = 0,
  kDiskNotReady = 71,
  kFileNotFound = 53,
  kPathNotFound = 76,
  kOther = 1,
};

/// The DOS error number of a failure class (71, 53, 76, or another number).
inline int errorNumber(FileError e) { return static_cast<int>(e); }
/// Maps an errno value to a failure class.
FileError classifyErrno(int error);

/// A file open for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  virtual FileError length(std::uint64_t& bytes) = 0;
  /// Reads up to count bytes at offset; got receives how many were read
  /// (fewer at the end of the file).
  virtual FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                         std::size_t& got) = 0;
};

/// What a failed output write reports: the failure class and the system's
/// own words for it.
struct WriteFailure {
  FileError error = FileError::kOther;
  std::string reason;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file for reading; never creates one.
  virtual FileError openForReading(const std::string& name,
                                   std::unique_ptr<ReadableFile>& file) = 0;
  /// Creates or replaces a file with exactly these bytes, atomically.
  virtual std::optional<WriteFailure> replaceFile(const std::string& name,
                                                  std::string_view bytes) = 0;
  /// Where a name's drive leads on this host, for messages: "C: is
  /// /home/op" or "E: is not mapped; set KORVAL_DRIVE_E"; empty for a name
  /// without a drive letter.
  virtual std::string driveNote(const std::string& name) const {
    (void)name;
    return {};
  }
};

/// The real file system.
class HostFileSystem final : public FileSystem {
 public:
  using Environment = std::function<std::optional<std::string>(const std::string&)>;
  /// Reads drive mappings and HOME from the process environment.
  HostFileSystem();
  /// Reads them through a lookup of its own (tests).
  explicit HostFileSystem(Environment environment);

  /// Resolves a DOS-style name to a host path. Existing components are
  /// matched case-insensitively; when the last component does not exist it is
  /// returned as given (upper-cased names stay upper case). mustExist asks for
  /// the whole path to exist.
  FileError resolve(const std::string& name, bool mustExist, std::string& hostPath) const;

  FileError openForReading(const std::string& name, std::unique_ptr<ReadableFile>& file) override;
  std::string driveNote(const std::string& name) const override;
  std::optional<WriteFailure> replaceFile(const std::string& name, std::string_view bytes) override;

 private:
  /// The directory a drive letter (upper case) leads to: KORVAL_DRIVE_X,
  /// for C: else HOME; none when unset or empty.
  std::optional<std::string> mappedDrive(char drive) const;

  Environment environment_;
};

}  // namespace korval
