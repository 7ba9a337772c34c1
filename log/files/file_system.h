#pragma once

// The file layer: DOS-style names become host files.
//
// A drive letter X: maps to the directory named by the environment variable
// KORVAL_DRIVE_X; C: defaults to the home directory, so C:\KMR\ is ~/KMR.
// A: and B: without a mapping are empty diskette drives (disk not ready); any
// other unmapped drive is "path not found". A name without a drive letter is
// a host path, absolute or relative to the current directory. "\" and "/"
// both separate directories. Each component is looked for as spelt first;
// only when there is no entry of exactly that name is it matched against the
// directory's entries without regard to case (DOS names have no case, and
// the design's command line arrives upper-cased). Two or more entries that
// match only without regard to case are an error, never a silent pick.
//
// Only regular files are logs, and a log is only ever opened for reading.
// Outputs are written through a commit: every file of a run goes to a
// temporary file of its own in its directory, all are flushed to disk, then
// renamed into place, then each directory involved is flushed once, so that
// after a crash or a power loss every output is the old file or the complete
// new one. Each temporary file is locked (flock) while its run owns it; a
// run killed before its renames leaves its files unlocked, and the next
// commit in that directory removes them.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
/// The system's own words for an errno value, in lower case ("permission
/// denied").
std::string reasonForErrno(int error);
/// Words for a failure class when nothing more is known ("file not found").
std::string failureText(FileError error);

/// A failure: its class, its reason in lower case ("permission denied", "not
/// a regular file", "ambiguous: logs and LOGS") and the host path it concerns,
/// as far as the name could be followed (empty when no host path was reached,
/// as for an unmapped drive).
struct FileFailure {
  FileError error = FileError::kOther;
  std::string reason{};
  std::string hostPath{};
};

/// What a failed output write reports.
using WriteFailure = FileFailure;

/// A file open for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  virtual FileError length(std::uint64_t& bytes) = 0;
  /// Reads up to count bytes at offset; got receives how many were read
  /// (fewer at the end of the file).
  virtual FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                         std::size_t& got) = 0;
  /// The host path that was opened (empty when the file has none).
  virtual std::string hostPath() const { return {}; }
  /// The reason for the last failed length or read, in the system's words.
  virtual std::string failureReason() const { return {}; }
};

/// One file of a commit. Without a directory, name is resolved like any name
/// (DOS-style or host). With one, directory is a host directory taken as it
/// stands (for example the one the log was found in) and name is a single
/// file name looked for in it.
struct FileToWrite {
  std::string name;
  std::string bytes;
  std::string directory;
};

/// What became of one file of a commit: the host path it was written to (or
/// would have been), and its failure, if any.
struct WrittenFile {
  std::string hostPath;
  std::optional<FileFailure> failure;
};

/// The outcome of a commit, one entry per file in the order given.
struct CommitResult {
  std::vector<WrittenFile> files;
  /// The file whose own failure stopped the commit, or the first whose rename
  /// failed; empty when every file was written.
  std::optional<std::size_t> cause;
  bool ok() const {
    for (const WrittenFile& file : files) {
      if (file.failure) return false;
    }
    return true;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file for reading; never creates one.
  virtual FileError openForReading(const std::string& name,
                                   std::unique_ptr<ReadableFile>& file) = 0;
  /// Opens like openForReading and, on failure, says why and where.
  virtual std::optional<FileFailure> openFile(const std::string& name,
                                              std::unique_ptr<ReadableFile>& file) {
    const FileError error = openForReading(name, file);
    if (error == FileError::kNone) return std::nullopt;
    return FileFailure{error, failureText(error), name};
  }
  /// Creates or replaces a file with exactly these bytes, atomically.
  virtual std::optional<WriteFailure> replaceFile(const std::string& name,
                                                  std::string_view bytes) = 0;
  /// Writes all the files of one run as one commit. A failure before the
  /// renames leaves every old file as it was (each file of the commit then
  /// reports a failure, the one that failed with its own reason); a failure
  /// of a rename concerns that file only.
  virtual CommitResult commitFiles(const std::vector<FileToWrite>& files);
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

  /// The system calls of a commit that can fail after the temporary files
  /// exist. Tests replace one to make it fail at a chosen moment.
  struct SystemCalls {
    std::function<ssize_t(int, const void*, std::size_t)> write = &::write;
    std::function<int(int)> fsync = &::fsync;
    std::function<int(const char*, const char*)> rename = &::rename;
  };

  /// Reads drive mappings and HOME from the process environment.
  HostFileSystem();
  /// Reads them through a lookup of its own (tests).
  explicit HostFileSystem(Environment environment);
  HostFileSystem(Environment environment, SystemCalls calls);

  /// Resolves a DOS-style name to a host path. Existing components are found
  /// as spelt, else without regard to case; when the last component does not
  /// exist it is returned as given. mustExist asks for the whole path to
  /// exist.
  FileError resolve(const std::string& name, bool mustExist, std::string& hostPath) const;
  /// The same with the reason of a failure; hostPath then holds the path as
  /// far as it was followed, the rest as given.
  std::optional<FileFailure> resolvePath(const std::string& name, bool mustExist,
                                         std::string& hostPath) const;

  FileError openForReading(const std::string& name, std::unique_ptr<ReadableFile>& file) override;
  std::optional<FileFailure> openFile(const std::string& name,
                                      std::unique_ptr<ReadableFile>& file) override;
  std::string driveNote(const std::string& name) const override;
  std::optional<WriteFailure> replaceFile(const std::string& name, std::string_view bytes) override;
  CommitResult commitFiles(const std::vector<FileToWrite>& files) override;

 private:
  /// The directory a drive letter (upper case) leads to: KORVAL_DRIVE_X,
  /// for C: else HOME; none when unset or empty.
  std::optional<std::string> mappedDrive(char drive) const;
  /// Where a name's path starts (its drive's directory for "D:", the root
  /// for "\" or "/", HOME for "~/"; empty for a relative name), taken off
  /// rest; or why the start cannot be reached.
  std::optional<FileFailure> startOfPath(std::string_view& rest, std::string& base) const;

  Environment environment_;
  SystemCalls calls_;
};

/// The directory part of a host path ("." for a bare name, "/" for the root).
std::string hostDirectoryOf(const std::string& hostPath);

}  // namespace korval
