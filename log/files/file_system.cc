#include "log/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korval {
namespace {

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the directory entry itself exists (a dangling symlink does).
bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

FileFailure failureFromErrno(int error, const std::string& hostPath) {
  return FileFailure{classifyErrno(error), reasonForErrno(error), hostPath};
}

// "a and b", "a, b and c".
std::string listOfNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// The names of one directory's entries that match a name without regard to
// case, sorted; a directory that cannot be read is a failure.
std::optional<FileFailure> readMatches(const std::string& directory,
                                       const std::function<void(const char*)>& entry) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) {
    const int error = errno;
    FileFailure failure = failureFromErrno(error, directory);
    if (error == ENOENT || error == ENOTDIR) failure.error = FileError::kPathNotFound;
    return failure;
  }
  while (dirent* e = ::readdir(dir)) entry(e->d_name);
  ::closedir(dir);
  return std::nullopt;
}

// The case-insensitive choice among the entries that match: one is the
// entry, none leaves found empty, several are ambiguous.
std::optional<FileFailure> chooseMatch(std::vector<std::string> matches,
                                       const std::string& directory, const std::string& name,
                                       std::string& found) {
  if (matches.size() == 1) found = matches.front();
  if (matches.size() < 2) return std::nullopt;
  std::sort(matches.begin(), matches.end());
  return FileFailure{FileError::kOther, "ambiguous: " + listOfNames(matches),
                     joinPath(directory, name)};
}

// Looks for name in directory: the entry spelt exactly so, else the one entry
// that matches without regard to case. found is left empty when there is no
// such entry. Several entries that match only without regard to case, or a
// directory that cannot be read, are a failure.
std::optional<FileFailure> findEntry(const std::string& directory, const std::string& name,
                                     std::string& found) {
  found.clear();
  if (entryExists(joinPath(directory, name))) {
    found = name;
    return std::nullopt;
  }
  std::vector<std::string> matches;
  if (auto failure = readMatches(directory, [&](const char* entry) {
        if (equalsIgnoringCase(entry, name)) matches.emplace_back(entry);
      })) {
    return failure;
  }
  return chooseMatch(std::move(matches), directory, name, found);
}

std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = upper(c);
  return folded;
}

// The entries of the directories of one commit, each directory read once: a
// run that writes a dozen new files into a directory of thousands would
// otherwise read it a dozen times.
class DirectoryEntries {
 public:
  std::optional<FileFailure> find(const std::string& directory, const std::string& name,
                                  std::string& found) {
    found.clear();
    if (entryExists(joinPath(directory, name))) {
      found = name;
      return std::nullopt;
    }
    auto [it, added] = listings_.try_emplace(directory);
    Listing& listing = it->second;
    if (added) {
      listing.failure = readMatches(directory, [&](const char* entry) {
        listing.byFoldedName[foldedName(entry)].emplace_back(entry);
      });
    }
    if (listing.failure) return listing.failure;
    const auto matches = listing.byFoldedName.find(foldedName(name));
    if (matches == listing.byFoldedName.end()) return std::nullopt;
    return chooseMatch(matches->second, directory, name, found);
  }

 private:
  struct Listing {
    std::optional<FileFailure> failure;
    std::unordered_map<std::string, std::vector<std::string>> byFoldedName;
  };
  std::unordered_map<std::string, Listing> listings_;
};

std::vector<std::string> splitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

class HostReadableFile final : public ReadableFile {
 public:
  HostReadableFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~HostReadableFile() override { ::close(fd_); }

  FileError length(std::uint64_t& bytes) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return fail(errno);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return FileError::kNone;
  }

  FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                 std::size_t& got) override {
    got = 0;
    while (got < count) {
      ssize_t n = ::pread(fd_, out + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(errno);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return FileError::kNone;
  }

  std::string hostPath() const override { return path_; }
  std::string failureReason() const override { return reason_; }

 private:
  FileError fail(int error) {
    reason_ = reasonForErrno(error);
    return classifyErrno(error);
  }

  int fd_;
  std::string path_;
  std::string reason_;
};

// Blocks the signals that end the program while outputs are written and
// renamed, so an interrupt lands either before the new files exist or after
// they have replaced the old ones, never in between.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~TerminationSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// The process's file mode mask. It can only be read by setting it, which
// must not happen in two threads at once (one could restore the other's 0):
// it is read once, on the first commit, and kept.
mode_t currentUmask() {
  static const mode_t mask = [] {
    const mode_t value = ::umask(0);
    ::umask(value);
    return value;
  }();
  return mask;
}

bool startsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The rest of a name from component `from` on, as given.
std::string remainder(const std::vector<std::string>& parts, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) text += '/';
    text += parts[i];
  }
  return text;
}

// Whether an existing output may not be replaced: the process may not write
// it, or it has no write permission for anyone (which root would otherwise
// ignore).
bool isWriteProtected(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

}  // namespace

FileError classifyErrno(int error) {
  switch (error) {
    case ENOENT:
      return FileError::kFileNotFound;
    case ENOTDIR:
      return FileError::kPathNotFound;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EIO:
      return FileError::kDiskNotReady;
    default:
      return FileError::kOther;
  }
}

std::string reasonForErrno(int error) {
  char buffer[128];
  std::string text = ::strerror_r(error, buffer, sizeof buffer);
  // "Permission denied" becomes "permission denied"; "I/O" stays as it is.
  if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

std::string failureText(FileError error) {
  switch (error) {
    case FileError::kNone:
      return {};
    case FileError::kDiskNotReady:
      return "disk not ready";
    case FileError::kFileNotFound:
      return "file not found";
    case FileError::kPathNotFound:
      return "path not found";
    case FileError::kOther:
      break;
  }
  return "cannot be read";
}

std::string hostDirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

CommitResult FileSystem::commitFiles(const std::vector<FileToWrite>& files) {
  CommitResult result;
  for (const FileToWrite& file : files) {
    const std::string name =
        file.directory.empty() ? file.name : joinPath(file.directory, file.name);
    result.files.push_back(WrittenFile{name, replaceFile(name, file.bytes)});
    if (result.files.back().failure && !result.cause) result.cause = result.files.size() - 1;
  }
  return result;
}

HostFileSystem::HostFileSystem()
    : HostFileSystem([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      }) {}

HostFileSystem::HostFileSystem(Environment environment)
    : HostFileSystem(std::move(environment), SystemCalls{}) {}

HostFileSystem::HostFileSystem(Environment environment, SystemCalls calls)
    : environment_(std::move(environment)), calls_(std::move(calls)) {}

namespace {

std::string driveVariable(char drive) { return std::string("KORVAL_DRIVE_") + drive; }

}  // namespace

std::optional<std::string> HostFileSystem::mappedDrive(char drive) const {
  std::optional<std::string> mapped = environment_(driveVariable(drive));
  if (!mapped && drive == 'C') mapped = environment_("HOME");
  if (mapped && mapped->empty()) mapped.reset();
  return mapped;
}

std::string HostFileSystem::driveNote(const std::string& name) const {
  if (!startsWithDrive(name)) return {};
  const char drive = upper(name[0]);
  const std::string variable = driveVariable(drive);
  const std::optional<std::string> mapped = mappedDrive(drive);
  if (!mapped) {
    return std::string(1, drive) + ": is not mapped; set " + variable;
  }
  return std::string(1, drive) + ": is " + *mapped;
}

FileError HostFileSystem::resolve(const std::string& name, bool mustExist,
                                  std::string& hostPath) const {
  const std::optional<FileFailure> failure = resolvePath(name, mustExist, hostPath);
  return failure ? failure->error : FileError::kNone;
}

std::optional<FileFailure> HostFileSystem::startOfPath(std::string_view& rest,
                                                       std::string& base) const {
  if (startsWithDrive(rest)) {
    const char drive = upper(rest[0]);
    rest.remove_prefix(2);
    const std::optional<std::string> mapped = mappedDrive(drive);
    const bool diskette = drive == 'A' || drive == 'B';
    const FileError error = diskette ? FileError::kDiskNotReady : FileError::kPathNotFound;
    if (!mapped) return FileFailure{error, diskette ? "disk not ready" : "drive not mapped", ""};
    if (!isDirectory(*mapped)) {
      return FileFailure{error, diskette ? "disk not ready" : "no such directory", *mapped};
    }
    base = *mapped;
    // A drive's current directory is its root: "D:LOG" and "D:\LOG" agree.
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  } else if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    base = "/";
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == '~' && (rest[1] == '/' || rest[1] == '\\')) {
    std::optional<std::string> home = environment_("HOME");
    if (!home) return FileFailure{FileError::kPathNotFound, "HOME is not set", ""};
    base = *home;
    rest.remove_prefix(2);
  }
  return std::nullopt;
}

namespace {

// A failure at path, where the components of parts from `from` on were not
// reached.
FileFailure failureAt(FileError error, std::string reason, const std::string& path,
                      const std::vector<std::string>& parts, std::size_t from) {
  return FileFailure{error, std::move(reason), joinPath(path, remainder(parts, from))};
}

// Goes down from path into parts[i], a directory of the name: "." and an
// empty part stay, ".." goes up, any other is found as the file layer finds
// a name.
std::optional<FileFailure> enterDirectory(std::string& path, const std::vector<std::string>& parts,
                                          std::size_t i) {
  const std::string& part = parts[i];
  // A leading "./" is kept, so that the paths in messages read as typed.
  if (part == "." && path.empty() && i == 0) path = ".";
  if (part.empty() || part == ".") return std::nullopt;
  if (part == "..") {
    path = joinPath(path, "..");
    if (!isDirectory(path)) {
      return failureAt(FileError::kPathNotFound, "no such directory", path, parts, i + 1);
    }
    return std::nullopt;
  }
  std::string found;
  if (auto failure = findEntry(path, part, found)) {
    failure->hostPath = joinPath(path, remainder(parts, i));
    return failure;
  }
  if (found.empty())
    return failureAt(FileError::kPathNotFound, "no such directory", path, parts, i);
  path = joinPath(path, found);
  if (!isDirectory(path)) {
    return failureAt(FileError::kPathNotFound, reasonForErrno(ENOTDIR), path, parts, i + 1);
  }
  return std::nullopt;
}

// The host path of the file named part in the directory path: the entry
// found, else the name as given (a failure when it must exist).
std::optional<FileFailure> findFile(const std::string& path, const std::string& part,
                                    bool mustExist, std::string& hostPath) {
  if (part.empty()) {
    // A name ending in a separator names a directory, not a file.
    hostPath = path;
    if (mustExist) return FileFailure{FileError::kFileNotFound, "no file name given", path};
    return std::nullopt;
  }
  std::string found;
  if (auto failure = findEntry(path, part, found)) {
    if (failure->hostPath.empty() || failure->error == FileError::kPathNotFound) {
      failure->hostPath = joinPath(path, part);
    }
    return failure;
  }
  hostPath = joinPath(path, found.empty() ? part : found);
  if (found.empty() && mustExist) {
    return FileFailure{FileError::kFileNotFound, reasonForErrno(ENOENT), hostPath};
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileFailure> HostFileSystem::resolvePath(const std::string& name, bool mustExist,
                                                       std::string& hostPath) const {
  std::string_view rest = name;
  std::string path;
  hostPath.clear();
  if (auto failure = startOfPath(rest, path)) return failure;
  const std::vector<std::string> parts = splitComponents(rest);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (auto failure = enterDirectory(path, parts, i)) return failure;
  }
  if (!parts.empty()) return findFile(path, parts.back(), mustExist, hostPath);
  hostPath = path;
  return std::nullopt;
}

FileError HostFileSystem::openForReading(const std::string& name,
                                         std::unique_ptr<ReadableFile>& file) {
  const std::optional<FileFailure> failure = openFile(name, file);
  return failure ? failure->error : FileError::kNone;
}

std::optional<FileFailure> HostFileSystem::openFile(const std::string& name,
                                                    std::unique_ptr<ReadableFile>& file) {
  std::string path;
  if (auto failure = resolvePath(name, true, path)) return failure;
  // The type is checked before the open, so that neither a FIFO nor a device
  // is ever opened (opening a tape device may rewind it), and again on the
  // open file against a swap in between. O_NONBLOCK keeps a FIFO put in its
  // place meanwhile from blocking the open.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failureFromErrno(errno, path);
  auto notRegular = [&](const struct stat& s) {
    return FileFailure{FileError::kOther,
                       S_ISDIR(s.st_mode) ? "is a directory" : "not a regular file", path};
  };
  if (!S_ISREG(st.st_mode)) return notRegular(st);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failureFromErrno(errno, path);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return notRegular(st);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file = std::make_unique<HostReadableFile>(fd, path);
  return std::nullopt;
}

std::optional<WriteFailure> HostFileSystem::replaceFile(const std::string& name,
                                                        std::string_view bytes) {
  CommitResult result = commitFiles({FileToWrite{name, std::string(bytes), {}}});
  return result.files.front().failure;
}

namespace {

// One file of a commit on its way: where it goes and its temporary file.
struct PendingFile {
  std::string path;
  std::string directory;
  std::string temporary;
  int fd = -1;
  // A second descriptor of the temporary file that holds its lock until it
  // is renamed or removed (fd itself is closed before the renames, so that
  // a failing close is still a failure of the commit).
  int lockFd = -1;
  mode_t mode = 0;
  bool renamed = false;
};

// Whether a directory entry is named as the temporary files are: ".kv" and
// six letters or digits.
bool isTemporaryName(std::string_view name) {
  if (name.size() != 9 || name.substr(0, 3) != ".kv") return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// How long an empty temporary file whose lock is free is left alone: its
// maker may have created it and not yet locked it.
constexpr time_t kEmptyTemporaryAge = 60;

// Removes the temporary files of earlier runs that were killed before they
// could remove them. A temporary file is locked (flock) from before it has
// any bytes until it is renamed or removed, so one whose lock can be taken
// has no owner any more; an empty one may be one just made, not locked yet,
// and is left until it is a minute old. Each directory is looked at once
// per process.
void removeStaleTemporaries(const std::string& directory) {
  static std::mutex mutex;
  static std::vector<std::string> done;
  {
    std::lock_guard lock(mutex);
    if (std::find(done.begin(), done.end(), directory) != done.end()) return;
    done.push_back(directory);
  }
  std::vector<std::string> candidates;
  if (readMatches(directory, [&](const char* entry) {
        if (isTemporaryName(entry)) candidates.emplace_back(entry);
      })) {
    return;
  }
  for (const std::string& name : candidates) {
    const std::string path = joinPath(directory, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        (open.st_size > 0 || ::time(nullptr) - open.st_mtime > kEmptyTemporaryAge) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
        named.st_ino == open.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// ".kv" and six random letters or digits.
std::string temporaryName() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6];
  if (::getrandom(random, sizeof random, 0) != sizeof random) {
    const auto clock = static_cast<unsigned long>(::clock());
    for (std::size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<unsigned char>((clock >> (i * 5)) ^ (::getpid() >> i));
    }
  }
  std::string name = ".kv";
  for (unsigned char byte : random) name += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return name;
}

// Gives an unnamed file (O_TMPFILE) a temporary name in its directory;
// returns 0 or the errno of the failure.
int linkUnnamedFile(int fd, const std::string& directory, std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = joinPath(directory, temporaryName());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

namespace {

// One commit of outputs, phase by phase: each file placed and written in
// full to a temporary file of its own, every temporary file flushed, then
// (when all of that went well) the renames over the old files and one flush
// of each directory. A failure before the renames leaves every old file as
// it was and no temporary file.
class CommitRun {
 public:
  CommitRun(const HostFileSystem& host, const HostFileSystem::SystemCalls& calls,
            const std::vector<FileToWrite>& files)
      : host_(host), calls_(calls), files_(files), pending_(files.size()) {
    result_.files.resize(files.size());
  }

  CommitResult run() {
    // Every file is tried, so that each failure is reported with its own
    // reason.
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (placeFile(i)) writeTemporary(i);
    }
    flushTemporaries();
    closeTemporaries();
    result_.cause = firstFailure_;
    if (firstFailure_) return abandon();
    flushDirectories(renameAll());
    return std::move(result_);
  }

 private:
  void fail(std::size_t i, FileFailure failure) {
    if (failure.hostPath.empty()) failure.hostPath = result_.files[i].hostPath;
    result_.files[i].failure = std::move(failure);
    if (!firstFailure_) firstFailure_ = i;
  }

  // Works out where file i goes, the name a new file gets and the mode;
  // false (and the failure noted) when it cannot be written there.
  bool placeFile(std::size_t i) {
    const FileToWrite& file = files_[i];
    PendingFile& p = pending_[i];
    std::string path;
    if (!file.directory.empty()) {
      std::string found;
      if (auto failure = entries_.find(file.directory, file.name, found)) {
        result_.files[i].hostPath = joinPath(file.directory, file.name);
        fail(i, *failure);
        return false;
      }
      path = joinPath(file.directory, found.empty() ? file.name : found);
    } else if (auto failure = host_.resolvePath(file.name, false, path)) {
      result_.files[i].hostPath = failure->hostPath;
      fail(i, *failure);
      return false;
    }
    result_.files[i].hostPath = path;
    p.directory = hostDirectoryOf(path);
    std::string finalName =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (finalName.empty() || (!path.empty() && path.back() == '/')) {
      fail(i, FileFailure{FileError::kOther, "no file name given", path});
      return false;
    }
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) {
      if (S_ISDIR(old.st_mode)) {
        fail(i, FileFailure{FileError::kOther, reasonForErrno(EISDIR), path});
        return false;
      }
      if (isWriteProtected(path, old)) {
        fail(i, FileFailure{FileError::kOther, reasonForErrno(EACCES), path});
        return false;
      }
      p.mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
      fail(i, failureFromErrno(errno, path));
      return false;
    } else {
      // A new file gets the upper-case name, as DOS would store it.
      for (char& c : finalName) c = upper(c);
      path = joinPath(p.directory == "." && path.find('/') == std::string::npos ? "" : p.directory,
                      finalName);
      result_.files[i].hostPath = path;
      p.mode = newFileMode_;
    }
    p.path = path;
    return true;
  }

  // Writes file i in full to its temporary file.
  void writeTemporary(std::size_t i) {
    const FileToWrite& file = files_[i];
    PendingFile& p = pending_[i];
    const std::string& path = p.path;
    // An unnamed file where the file system has them: a run that is killed
    // before the renames then leaves nothing behind. Otherwise, and when it
    // is given a name just before the renames, the temporary name is short
    // and of its own, so that any name the file system accepts can be
    // written.
    removeStaleTemporaries(p.directory);
    if (unnamedFiles_) p.fd = ::open(p.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (p.fd < 0) {
      std::string pattern = joinPath(p.directory, ".kvXXXXXX");
      p.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (p.fd < 0) {
        const int error = errno;
        FileFailure failure = failureFromErrno(error, path);
        if (failure.error == FileError::kFileNotFound) failure.error = FileError::kPathNotFound;
        fail(i, failure);
        return;
      }
      p.temporary = pattern;
    }
    // The lock says the file is owned, to a later run that finds it after
    // this one was killed; it is taken before the first byte is written.
    p.lockFd = ::fcntl(p.fd, F_DUPFD_CLOEXEC, 0);
    if (p.lockFd < 0 || ::flock(p.lockFd, LOCK_EX | LOCK_NB) != 0) {
      fail(i, failureFromErrno(errno, path));
      return;
    }
    if (::fchmod(p.fd, p.mode) != 0) {
      fail(i, failureFromErrno(errno, path));
      return;
    }
    std::size_t written = 0;
    int error = 0;
    while (written < file.bytes.size()) {
      const ssize_t n =
          calls_.write(p.fd, file.bytes.data() + written, file.bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      written += static_cast<std::size_t>(n);
    }
    if (error != 0) fail(i, failureFromErrno(error, path));
  }

  // Flushes every temporary file to disk before any of them is renamed, so
  // that a rename on disk never names a file whose bytes are not. Writeback
  // of all of them is started first, so that the disk works on every file at
  // once and each fsync then mostly waits for what is already under way
  // (measured faster than fsync alone and as fast as one syncfs, which would
  // also wait for every other program's data on the file system). fsync, not
  // fdatasync: the mode set on the temporary file must reach the disk too.
  // An unnamed file is then given its temporary name.
  void flushTemporaries() {
    for (std::size_t i = 0; i < files_.size() && !firstFailure_; ++i) {
      ::sync_file_range(pending_[i].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (std::size_t i = 0; i < files_.size() && !firstFailure_; ++i) {
      if (calls_.fsync(pending_[i].fd) != 0) fail(i, failureFromErrno(errno, pending_[i].path));
    }
    for (std::size_t i = 0; i < files_.size() && !firstFailure_; ++i) {
      PendingFile& p = pending_[i];
      if (p.temporary.empty()) {
        if (const int error = linkUnnamedFile(p.fd, p.directory, p.temporary); error != 0) {
          fail(i, failureFromErrno(error, p.path));
        }
      }
    }
  }

  void closeTemporaries() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      PendingFile& p = pending_[i];
      if (p.fd >= 0 && ::close(p.fd) != 0 && !firstFailure_) {
        fail(i, failureFromErrno(errno, p.path));
      }
      p.fd = -1;
    }
  }

  // Nothing has been renamed: every old file is as it was, and no
  // temporary file is left.
  CommitResult abandon() {
    const WrittenFile& failed = result_.files[*firstFailure_];
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!pending_[i].temporary.empty()) ::unlink(pending_[i].temporary.c_str());
      if (pending_[i].lockFd >= 0) ::close(pending_[i].lockFd);
      if (!result_.files[i].failure) {
        result_.files[i].failure = FileFailure{
            FileError::kOther, "left as it was, since " + failed.hostPath + " could not be written",
            result_.files[i].hostPath};
      }
    }
    return std::move(result_);
  }

  // The renames; returns the directories renamed into.
  std::vector<std::string> renameAll() {
    std::vector<std::string> directories;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      PendingFile& p = pending_[i];
      if (calls_.rename(p.temporary.c_str(), p.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(p.temporary.c_str());
        ::close(p.lockFd);
        result_.files[i].failure = failureFromErrno(error, p.path);
        if (!result_.cause) result_.cause = i;
        continue;
      }
      ::close(p.lockFd);
      p.renamed = true;
      if (std::find(directories.begin(), directories.end(), p.directory) == directories.end()) {
        directories.push_back(p.directory);
      }
    }
    return directories;
  }

  // Flushes each directory once, so that the renames themselves are on disk.
  void flushDirectories(const std::vector<std::string>& directories) {
    for (const std::string& directory : directories) {
      const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const int error = fd < 0 ? errno : calls_.fsync(fd) != 0 ? errno : 0;
      if (fd >= 0) ::close(fd);
      if (error == 0) continue;
      for (std::size_t i = 0; i < files_.size(); ++i) {
        if (pending_[i].renamed && pending_[i].directory == directory) {
          if (!result_.cause) result_.cause = i;
          result_.files[i].failure = FileFailure{
              classifyErrno(error),
              "written, but its directory could not be flushed to disk: " + reasonForErrno(error),
              pending_[i].path};
        }
      }
    }
  }

  const HostFileSystem& host_;
  const HostFileSystem::SystemCalls& calls_;
  const std::vector<FileToWrite>& files_;
  CommitResult result_;
  std::vector<PendingFile> pending_;
  DirectoryEntries entries_;
  const mode_t newFileMode_ = 0666 & ~currentUmask();
  // An unnamed file is given its name through /proc/self/fd.
  const bool unnamedFiles_ = ::access("/proc/self/fd", X_OK) == 0;
  std::optional<std::size_t> firstFailure_;
};

}  // namespace

CommitResult HostFileSystem::commitFiles(const std::vector<FileToWrite>& files) {
  CommitRun run(*this, calls_, files);
  TerminationSignalsBlocked blocked;
  return run.run();
}

}  // namespace korval
