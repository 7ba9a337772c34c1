/*
 * Maps DOS-style names to host paths, then opens files for reading or replaces them whole. Both
 * operations go through resolve, which takes a starting directory from a drive letter, a leading
 * separator or the home prefix and walks the components, matching names against directory entries
 * with case ignored. Drive mappings are asked of the environment function at each use and are not
 * cached. A replacement is written to a temporary file beside its target and takes the target's
 * name only once it is complete, so a failed write leaves the old file in place.
 */
#include "log/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korval {
namespace {

// stat follows symbolic links, so a link to a directory counts as one. A failed lookup of any kind
// gives false.
bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Changes ASCII letters only, whatever the locale, so names with other bytes match only when those
// bytes are identical.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  // An empty directory stands for the current one. Adding a slash here would turn a relative name
  // into one under the root.
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// Finds the entry of directory that is name, exactly or else ignoring case.
// Returns false when there is none; error receives a failure to read the
// directory itself.
bool findEntry(const std::string& directory, const std::string& name, std::string& found,
               FileError& error) {
  error = FileError::kNone;
  const std::string exact = joinPath(directory, name);
  // The exact spelling wins, so asking for "log.dat" finds that file even when "LOG.DAT" lies
  // beside it.
  if (exists(exact)) {
    found = name;
    return true;
  }
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) {
    // A plain classifyErrno would report ENOENT as a missing file, but here it is the directory
    // that is missing.
    error = errno == ENOENT || errno == ENOTDIR ? FileError::kPathNotFound : classifyErrno(errno);
    return false;
  }
  bool matched = false;
  while (dirent* entry = ::readdir(dir)) {
    if (equalsIgnoringCase(entry->d_name, name)) {
      // The name is copied because the entry's storage is not valid after closedir. If several
      // entries differ only in case, the first one readdir returns is taken.
      found = entry->d_name;
      matched = true;
      break;
    }
  }
  ::closedir(dir);
  return matched;
}

// Empty parts are kept: "A\B/" gives "A", "B" and "". resolve relies on that last empty part to
// recognise a trailing separator, and on there being at least one part even for an empty path.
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

// Owns the open descriptor it is given and closes it on destruction.
class HostReadableFile final : public ReadableFile {
 public:
  explicit HostReadableFile(int fd) : fd_(fd) {}
  ~HostReadableFile() override { ::close(fd_); }

  FileError length(std::uint64_t& bytes) override {
    struct stat st;
    // Asks the descriptor, not the name, so the length is that of the opened file even if another
    // has since taken its name.
    if (::fstat(fd_, &st) != 0) return classifyErrno(errno);
    bytes = static_cast<std::uint64_t>(st.st_size);
    return FileError::kNone;
  }

  FileError read(std::uint64_t offset, std::size_t count, std::uint8_t* out,
                 std::size_t& got) override {
    got = 0;
    // pread may return less than asked, so it repeats until count is reached or the file ends. The
    // end is not an error: 100 bytes asked at offset 80 of a 128-byte file give got = 48 and
    // kNone.
    while (got < count) {
      ssize_t n = ::pread(fd_, out + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return classifyErrno(errno);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return FileError::kNone;
  }

 private:
  int fd_;
};

// Blocks the signals that end the program while an output is written and
// renamed, so an interrupt lands either before the new file exists or after
// it has replaced the old one, never in between.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  // Restores the saved mask instead of unblocking the four signals, so one that was already
  // blocked stays blocked. A signal that arrived meanwhile is delivered now.
  ~TerminationSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

mode_t currentUmask() {
  // umask returns the old mask only while setting a new one, so it is set to 0 and put back at
  // once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// Expects an errno value from a failed call. Codes not listed, such as EACCES or ENOSPC, become
// kOther.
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

HostFileSystem::HostFileSystem()
    : HostFileSystem([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      }) {}

HostFileSystem::HostFileSystem(Environment environment) : environment_(std::move(environment)) {}

namespace {

// "C:" alone qualifies, "1:" does not.
bool startsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Callers pass the letter in upper case, so "d:" and "D:" both read KORVAL_DRIVE_D.
std::string driveVariable(char drive) { return std::string("KORVAL_DRIVE_") + drive; }

}  // namespace

std::optional<std::string> HostFileSystem::mappedDrive(char drive) const {
  std::optional<std::string> mapped = environment_(driveVariable(drive));
  // HOME stands in for C only when the drive's variable is unset. If it is set but empty, the
  // fallback is skipped and the next step leaves C unmapped.
  if (!mapped && drive == 'C') mapped = environment_("HOME");
  if (mapped && mapped->empty()) mapped.reset();
  return mapped;
}

// Only reports the mapping and does not check the directory, so a drive can have a path here and
// still fail in resolve.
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

// Only the last component may be missing, and only when mustExist is false; hostPath is written
// only on success. With D mapped to /data and a directory "log" in it, "D:\LOG\my.dat" becomes
// /data/log/my.dat.
FileError HostFileSystem::resolve(const std::string& name, bool mustExist,
                                  std::string& hostPath) const {
  std::string_view rest = name;
  std::string base;
  if (startsWithDrive(rest)) {
    const char drive = upper(rest[0]);
    rest.remove_prefix(2);
    const std::optional<std::string> mapped = mappedDrive(drive);
    if (!mapped || !isDirectory(*mapped)) {
      // An unusable A or B is reported like a drive with no diskette in it, any other letter like
      // a missing path.
      const bool diskette = drive == 'A' || drive == 'B';
      return diskette ? FileError::kDiskNotReady : FileError::kPathNotFound;
    }
    base = *mapped;
    // A drive's current directory is its root: "D:LOG" and "D:\LOG" agree.
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  } else if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    base = "/";
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == '~' && (rest[1] == '/' || rest[1] == '\\')) {
    std::optional<std::string> home = environment_("HOME");
    if (!home) return FileError::kPathNotFound;
    base = *home;
    rest.remove_prefix(2);
  }

  std::vector<std::string> parts = splitComponents(rest);
  std::string path = base;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (last) {
      if (part.empty()) {
        // A name ending in a separator names a directory, not a file.
        if (mustExist) return FileError::kFileNotFound;
        hostPath = path;
        return FileError::kNone;
      }
      std::string found;
      FileError error;
      if (findEntry(path, part, found, error)) {
        hostPath = joinPath(path, found);
        return FileError::kNone;
      }
      // findEntry also returns false when it could not read the directory. Only kNone means the
      // name is really absent.
      if (error != FileError::kNone) return error;
      if (mustExist) return FileError::kFileNotFound;
      hostPath = joinPath(path, part);
      return FileError::kNone;
    }
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." is left in the path for the host to follow instead of dropping the previous
      // component, which would give another directory after a symbolic link.
      path = joinPath(path, "..");
      if (!isDirectory(path)) return FileError::kPathNotFound;
      continue;
    }
    std::string found;
    FileError error;
    if (!findEntry(path, part, found, error)) {
      return error == FileError::kNone ? FileError::kPathNotFound : error;
    }
    path = joinPath(path, found);
    if (!isDirectory(path)) return FileError::kPathNotFound;
  }
  hostPath = path;
  return FileError::kNone;
}

FileError HostFileSystem::openForReading(const std::string& name,
                                         std::unique_ptr<ReadableFile>& file) {
  std::string path;
  if (FileError error = resolve(name, true, path); error != FileError::kNone) return error;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return classifyErrno(errno);
  struct stat st;
  // Opening a directory for reading succeeds, so the type is checked here, on the descriptor, to
  // be sure it describes the file that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileError::kOther;
  }
  file = std::make_unique<HostReadableFile>(fd);
  return FileError::kNone;
}

std::optional<WriteFailure> HostFileSystem::replaceFile(const std::string& name,
                                                        std::string_view bytes) {
  auto failure = [](FileError error, int errnoValue) {
    return WriteFailure{error, std::strerror(errnoValue)};
  };
  std::string path;
  if (FileError error = resolve(name, false, path); error != FileError::kNone) {
    const char* reason = error == FileError::kDiskNotReady   ? "Drive not ready"
                         : error == FileError::kPathNotFound ? "No such directory"
                                                             : "Cannot reach the directory";
    return WriteFailure{error, reason};
  }
  std::string directory = ".";
  std::string finalName = path;
  if (std::size_t slash = path.rfind('/'); slash != std::string::npos) {
    // For a file directly under the root the slash is at 0, and cutting there would leave an empty
    // directory name.
    directory = slash == 0 ? "/" : path.substr(0, slash);
    finalName = path.substr(slash + 1);
  }
  if (finalName.empty()) return WriteFailure{FileError::kOther, "No file name given"};

  // With a umask of 022 a new file gets 0644. An existing file's own mode replaces this below.
  mode_t mode = 0666 & ~currentUmask();
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return WriteFailure{FileError::kOther, "Is a directory"};
    mode = old.st_mode & 07777;
  } else {
    // A new file gets the upper-case name, as DOS would store it.
    for (char& c : finalName) c = upper(c);
    path = joinPath(directory, finalName);
  }

  // Lives until the function returns, so the signals stay blocked through the rename and through
  // the cleanup on every failure path.
  TerminationSignalsBlocked blocked;
  // Kept in the target's directory because rename cannot move a file between file systems.
  std::string temporary = joinPath(directory, "." + finalName + ".XXXXXX");
  // mkstemp writes the chosen name over the X's, so it needs a modifiable buffer that ends in a
  // null byte.
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    return failure(classifyErrno(errno) == FileError::kFileNotFound ? FileError::kPathNotFound
                                                                    : classifyErrno(errno),
                   errno);
  temporary = pattern.data();
  // Takes errno by value, because close and unlink may overwrite it before the failure is built.
  auto abandon = [&](int errnoValue) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return failure(classifyErrno(errnoValue), errnoValue);
  };
  std::size_t written = 0;
  // write may accept only part of the data, so each pass continues after the bytes already
  // written.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file with owner-only access, so the mode is set here. fsync comes before
  // the rename so that the name never points to contents that are not yet flushed.
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return abandon(errno);
  // close can still report a delayed write error. abandon is not used from here on, as it would
  // close the descriptor a second time.
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temporary.c_str());
    return failure(classifyErrno(e), e);
  }
  // rename swaps the new file in as one step, replacing an existing target. On failure the target
  // is untouched and only the temporary file is removed.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temporary.c_str());
    return failure(classifyErrno(e), e);
  }
  return std::nullopt;
}

}  // namespace korval
