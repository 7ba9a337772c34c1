/*
 * Checks HostFileSystem against real directories: how DOS and host names become host paths, how
 * files are opened, and how a set of outputs is committed. The main fixture builds a fresh tree
 * under the temporary directory for each test and hands the host a lookup in a map in place of the
 * real environment. The commit tests add FailingCalls, which makes one chosen write, fsync or
 * rename fail, so that the state of the disk can be checked at each stage. The expected order is
 * to write and flush all temporaries, rename them, then flush the directories. Many tests list the
 * directory afterwards, since a forgotten temporary shows up there.
 */
#include "log/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace korval {
namespace {

namespace fs = std::filesystem;

// Each test gets its own tree and its own variables, so no test depends on the files of another or
// on the drives set up on the machine.
class HostFileSystemTest : public ::testing::Test {
 protected:
  // The process number and test name keep parallel runs apart. The tree is removed first because
  // an earlier process with the same number may have left one behind.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("korval-fs-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home" / "kmr");
    fs::create_directories(root_ / "d" / "Logs");
    env_["HOME"] = (root_ / "home").string();
    env_["KORVAL_DRIVE_D"] = (root_ / "d").string();
    // The variable is set but the directory is deliberately not made: this is a drive with no
    // diskette in it. Creating the directory later stands for inserting one.
    env_["KORVAL_DRIVE_B"] = (root_ / "no-diskette").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // The lookup reads env_ at the moment it is called and reaches it through this, so the host must
  // not outlive the fixture.
  HostFileSystem files() {
    return HostFileSystem([this](const std::string& name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    });
  }
  // The directory must exist already: a stream that cannot open its file drops the bytes without
  // an error. An existing file is emptied first. The stream is closed at the end of the statement,
  // so the bytes can be read straight away.
  void make(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so a comparison with "" could not tell the two apart.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names come from the directory in no fixed order, so they are sorted by byte value, capitals
  // before small letters. Dot files are included, which is what makes a leftover temporary
  // visible.
  std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(HostFileSystemTest, ResolvesDrivesCaseInsensitively) {
  make(root_ / "home" / "kmr" / "93wpxcw.kmr", "x");
  make(root_ / "d" / "Logs" / "93SSCW.KMR", "x");
  HostFileSystem host = files();
  std::string path;
  // C: leads to HOME, so C:\KMR is the directory home/kmr. The path given back has the spelling on
  // disk, not the one asked for, because the host's file system tells case apart.
  ASSERT_EQ(host.resolve("C:\\KMR\\93WPXCW.KMR", true, path), FileError::kNone);
  EXPECT_EQ(path, (root_ / "home" / "kmr" / "93wpxcw.kmr").string());
  ASSERT_EQ(host.resolve("d:/LOGS\\93sscw.kmr", true, path), FileError::kNone);
  EXPECT_EQ(path, (root_ / "d" / "Logs" / "93SSCW.KMR").string());
  // A drive's current directory is its root.
  ASSERT_EQ(host.resolve("D:LOGS\\93SSCW.KMR", true, path), FileError::kNone);
  // Host paths, absolute and relative.
  ASSERT_EQ(host.resolve((root_ / "D" / "LOGS" / "93SSCW.KMR").string(), true, path),
            FileError::kNone);
  EXPECT_EQ(path, (root_ / "d" / "Logs" / "93SSCW.KMR").string());
}

TEST_F(HostFileSystemTest, PrefersTheExactName) {
  // Both files match either name without case, so only the preference for the exact spelling
  // decides. The test needs a file system that keeps the two names as two files.
  make(root_ / "d" / "A.KMR", "upper");
  make(root_ / "d" / "a.kmr", "lower");
  HostFileSystem host = files();
  std::string path;
  ASSERT_EQ(host.resolve("D:\\a.kmr", true, path), FileError::kNone);
  EXPECT_EQ(contents(path), "lower");
  ASSERT_EQ(host.resolve("D:\\A.KMR", true, path), FileError::kNone);
  EXPECT_EQ(contents(path), "upper");
}

TEST_F(HostFileSystemTest, TellsTheFailureClassesApart) {
  HostFileSystem host = files();
  std::unique_ptr<ReadableFile> file;
  struct Case {
    const char* name;
    FileError error;
  };
  // Drives A and B report a disk that is not ready whether they are unmapped or lead nowhere,
  // while another unmapped letter is a missing path. A missing directory is told apart from a
  // missing file in a directory that exists.
  const Case cases[] = {
      {"A:\\LOG93.KMR", FileError::kDiskNotReady},    // unmapped diskette drive
      {"B:\\LOG93.KMR", FileError::kDiskNotReady},    // mapped, but no directory there
      {"E:\\LOG93.KMR", FileError::kPathNotFound},    // unmapped drive
      {"D:\\NOPE\\X.KMR", FileError::kPathNotFound},  // missing directory
      {"D:\\X.KMR", FileError::kFileNotFound},
      {"D:\\LOGS\\", FileError::kFileNotFound},  // a directory, no file name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.openForReading(c.name, file), c.error);
  }
  // A diskette inserted later (the directory appears) is found on retry.
  fs::create_directories(root_ / "no-diskette");
  make(root_ / "no-diskette" / "LOG93.KMR", "log");
  // The same host object is asked again, so it must not remember that the drive failed before.
  EXPECT_EQ(host.openForReading("B:\\LOG93.KMR", file), FileError::kNone);
}

// Each way a name can fail to lead to a file says why and how far it got;
// a name that leads to no file yet, where that is allowed, gives the path
// an output would take.
TEST_F(HostFileSystemTest, ResolvingANameSaysWhyAndWhere) {
  make(root_ / "d" / "Logs" / "FILE.TXT", "x");
  const std::string r = root_.string();
  struct Case {
    std::string name;
    bool mustExist;
    FileError error;
    std::string reason;    // empty: no failure
    std::string hostPath;  // the failure's, or the path resolved
  };
  // With mustExist false, only the last component may be missing. A name ending in a backslash
  // then resolves to the directory itself, but is a failure when a file is required. A "." is
  // dropped from the path while ".." is kept, so LOGS\..\LOGS\.\A.KMR becomes Logs/../Logs/A.KMR.
  const Case cases[] = {
      {"D:\\LOGS\\NEW.KMR", false, FileError::kNone, "", r + "/d/Logs/NEW.KMR"},
      {"D:\\LOGS\\NEW.KMR", true, FileError::kFileNotFound, "no such file or directory",
       r + "/d/Logs/NEW.KMR"},
      {"D:\\LOGS\\", false, FileError::kNone, "", r + "/d/Logs"},
      {"D:\\LOGS\\", true, FileError::kFileNotFound, "no file name given", r + "/d/Logs"},
      {"D:\\NOPE\\SUB\\X.KMR", true, FileError::kPathNotFound, "no such directory",
       r + "/d/NOPE/SUB/X.KMR"},
      {"D:\\LOGS\\FILE.TXT\\X.KMR", true, FileError::kPathNotFound, "not a directory",
       r + "/d/Logs/FILE.TXT/X.KMR"},
      {"D:\\LOGS\\..\\LOGS\\.\\A.KMR", false, FileError::kNone, "", r + "/d/Logs/../Logs/A.KMR"},
      {"~/KMR/X.KMR", false, FileError::kNone, "", r + "/home/kmr/X.KMR"},
      {r + "/d/logs/file.txt", true, FileError::kNone, "", r + "/d/Logs/FILE.TXT"},
      {"E:\\X.KMR", true, FileError::kPathNotFound, "drive not mapped", ""},
      {"B:\\X.KMR", true, FileError::kDiskNotReady, "disk not ready", r + "/no-diskette"},
  };
  HostFileSystem host = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.mustExist ? " (must exist)" : ""));
    // Starting from a value no case expects shows up a success that never sets the path.
    std::string path = "stale";
    const std::optional<FileFailure> failure = host.resolvePath(c.name, c.mustExist, path);
    if (c.reason.empty()) {
      // The reason is read only if the assertion fails, that is, when there is a failure to read
      // it from.
      ASSERT_FALSE(failure) << failure->reason;
      EXPECT_EQ(path, c.hostPath);
    } else {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->error, c.error);
      EXPECT_EQ(failure->reason, c.reason);
      EXPECT_EQ(failure->hostPath, c.hostPath);
    }
  }
  // With HOME gone, "~" has nothing to stand for. The failure must say so, and "~" must not be
  // taken as the name of a directory.
  env_.erase("HOME");
  std::string path;
  const std::optional<FileFailure> failure = files().resolvePath("~/X.KMR", false, path);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, "HOME is not set");
}

TEST_F(HostFileSystemTest, ReadsWithShortReadAtTheEnd) {
  make(root_ / "d" / "X.KMR", std::string(40, 'a'));
  HostFileSystem host = files();
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(host.openForReading("D:\\X.KMR", file), FileError::kNone);
  std::uint64_t length = 0;
  ASSERT_EQ(file->length(length), FileError::kNone);
  EXPECT_EQ(length, 40u);
  std::uint8_t buffer[26];
  std::size_t got = 0;
  // From offset 26 only 40 - 26 = 14 bytes are left of the 26 asked for. Reaching the end is no
  // error: callers have to look at the count.
  ASSERT_EQ(file->read(26, 26, buffer, got), FileError::kNone);
  EXPECT_EQ(got, 14u);
}

TEST_F(HostFileSystemTest, ReplacesAtomicallyKeepingTheExistingName) {
  HostFileSystem host = files();
  // A new file gets the upper-case name.
  ASSERT_FALSE(host.replaceFile("D:\\LOGS\\93wpx.6mC", "new"));
  // The whole name is put in capitals, the small "m" of the extension included.
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93WPX.6MC"), "new");
  // An existing file whose name differs in case is the one replaced.
  make(root_ / "d" / "Logs" / "93wpx.asc", "old");
  ASSERT_FALSE(host.replaceFile("D:\\LOGS\\93WPX.ASC", "fresh\r\n"));
  // The small-letter name survives and the line end is written byte for byte.
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93wpx.asc"), "fresh\r\n");
  // Two entries mean that the second write made no 93WPX.ASC beside the old file and that no
  // temporary stayed.
  EXPECT_EQ(entries(root_ / "d" / "Logs"), (std::vector<std::string>{"93WPX.6MC", "93wpx.asc"}));
}

TEST_F(HostFileSystemTest, FailedWriteLeavesNothingBehind) {
  HostFileSystem host = files();
  auto failure = host.replaceFile("D:\\GONE\\93WPX.ASC", "x");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error, FileError::kPathNotFound);
  EXPECT_FALSE(failure->reason.empty());
  // The target is a directory: the rename fails and the temporary goes.
  fs::create_directories(root_ / "d" / "Logs" / "93WPX.SUM");
  // A file cannot be renamed over a directory, so this failure comes after the temporary has been
  // written, and the clean-up has to happen on that path too.
  ASSERT_TRUE(host.replaceFile("D:\\LOGS\\93WPX.SUM", "x"));
  EXPECT_EQ(entries(root_ / "d" / "Logs"), (std::vector<std::string>{"93WPX.SUM"}));
}

TEST_F(HostFileSystemTest, TheExactSpellingWinsComponentByComponent) {
  fs::create_directories(root_ / "w" / "logs");
  fs::create_directories(root_ / "w" / "LOGS");
  make(root_ / "w" / "logs" / "93ssph.kmr", "lower dir, lower name");
  make(root_ / "w" / "LOGS" / "93SSPH.KMR", "upper dir, upper name");
  make(root_ / "w" / "logs" / "MyLog.kmr", "mixed");
  make(root_ / "w" / "mylog.kmr", "lower");
  make(root_ / "w" / "MYLOG.KMR", "upper");
  HostFileSystem host = files();
  const std::string w = (root_ / "w").string();
  struct Case {
    std::string name;
    std::string opens;  // its bytes
    std::string hostPath;
  };
  // Each component is settled before the next is looked at. In w/logs/MYLOG.KMR the search stays
  // in logs and finds MyLog.kmr, although a file spelt exactly MYLOG.KMR lies one level up.
  const Case cases[] = {
      {w + "/logs/93ssph.kmr", "lower dir, lower name", w + "/logs/93ssph.kmr"},
      {w + "/LOGS/93SSPH.KMR", "upper dir, upper name", w + "/LOGS/93SSPH.KMR"},
      // The directory as spelt, then the one file matching without case.
      {w + "/logs/93SSPH.KMR", "lower dir, lower name", w + "/logs/93ssph.kmr"},
      {w + "/LOGS/93ssph.kmr", "upper dir, upper name", w + "/LOGS/93SSPH.KMR"},
      {w + "/logs/MYLOG.KMR", "mixed", w + "/logs/MyLog.kmr"},
      {w + "/mylog.kmr", "lower", w + "/mylog.kmr"},
      {w + "/MYLOG.KMR", "upper", w + "/MYLOG.KMR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ReadableFile> file;
    ASSERT_EQ(host.openFile(c.name, file), std::nullopt);
    // The path is checked as well as the bytes, since it is what messages show to the user.
    EXPECT_EQ(file->hostPath(), c.hostPath);
    EXPECT_EQ(contents(file->hostPath()), c.opens);
  }
}

TEST_F(HostFileSystemTest, SeveralMatchesWithoutCaseAreAmbiguous) {
  fs::create_directories(root_ / "w" / "logs");
  fs::create_directories(root_ / "w" / "LOGS");
  make(root_ / "w" / "logs" / "X.KMR", "x");
  make(root_ / "w" / "a.kmr", "a");
  make(root_ / "w" / "A.KMR", "A");
  make(root_ / "w" / "A.asc", "old");
  make(root_ / "w" / "a.ASC", "old");
  HostFileSystem host = files();
  const std::string w = (root_ / "w").string();
  struct Case {
    std::string name;
    std::string reason;
  };
  // In the first case only logs holds an X.KMR, but the choice between LOGS and logs is refused
  // before anything inside them counts. In the second neither a.kmr nor A.KMR is spelt as asked.
  // The message names the candidates in byte order, capitals first.
  const Case cases[] = {
      {w + "/Logs/X.KMR", "ambiguous: LOGS and logs"},
      {w + "/a.Kmr", "ambiguous: A.KMR and a.kmr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ReadableFile> file;
    const std::optional<FileFailure> failure = host.openFile(c.name, file);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, FileError::kOther);
    EXPECT_EQ(failure->reason, c.reason);
    // The call that returns only a code must agree with the one that explains.
    EXPECT_EQ(host.openForReading(c.name, file), FileError::kOther);
  }
  // An output whose name matches two files without case replaces neither.
  const auto failure = host.replaceFile(w + "/A.ASC", "new");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, "ambiguous: A.asc and a.ASC");
  EXPECT_EQ(contents(root_ / "w" / "A.asc"), "old");
  EXPECT_EQ(contents(root_ / "w" / "a.ASC"), "old");
  // The six are two directories, two logs and two old outputs: the refused write added nothing,
  // not even a temporary.
  EXPECT_EQ(entries(root_ / "w").size(), 6u);
}

TEST_F(HostFileSystemTest, NamesTheHostPathsOpenedAndWritten) {
  // The last directory has letters of two bytes each in UTF-8, and its parent has a blank. The
  // names asked for below change only the case of the plain letters, so the other bytes must pass
  // through unaltered.
  const fs::path dir = root_ / "w" / "sub dir" / "\xC3\xBCn\xC3\xAF";
  fs::create_directories(dir);
  make(dir / "SS.KMR", "log");
  make(dir / "mylog.asc", "old");
  HostFileSystem host = files();
  const std::string w = (root_ / "w").string();
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(host.openFile(w + "/SUB DIR/\xC3\xBCN\xC3\xAF/ss.kmr", file), std::nullopt);
  EXPECT_EQ(file->hostPath(), dir.string() + "/SS.KMR");

  // The third field is the directory a bare name is put in, as for SS.DUP; it is empty where the
  // name is already a full path.
  const CommitResult result = host.commitFiles({
      {w + "/SUB DIR/\xC3\xBCN\xC3\xAF/MYLOG.ASC", "ascii", ""},
      {w + "/sub dir/\xC3\xBCn\xC3\xAF/GARB.6mC", "six", ""},
      {"SS.DUP", "dupes", dir.string()},
  });
  ASSERT_TRUE(result.ok());
  // An output that exists keeps its small-letter name, while a new one gets capitals. The results
  // come in the order of the files given.
  EXPECT_EQ(result.files[0].hostPath, dir.string() + "/mylog.asc");
  EXPECT_EQ(result.files[1].hostPath, dir.string() + "/GARB.6MC");
  EXPECT_EQ(result.files[2].hostPath, dir.string() + "/SS.DUP");
  for (const WrittenFile& written : result.files) EXPECT_TRUE(fs::exists(written.hostPath));

  // A failure names the path as far as it was followed, the rest as given.
  const std::optional<FileFailure> missing = host.openFile(w + "/SUB DIR/nope/ss.kmr", file);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->error, FileError::kPathNotFound);
  // "SUB DIR" was found and is shown as it is on disk. "nope" was not, so it and everything after
  // it stay as typed.
  EXPECT_EQ(missing->hostPath, w + "/sub dir/nope/ss.kmr");
  const std::optional<FileFailure> absent = host.openFile(dir.string() + "/none.kmr", file);
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->error, FileError::kFileNotFound);
  EXPECT_EQ(absent->reason, "no such file or directory");
  EXPECT_EQ(absent->hostPath, dir.string() + "/none.kmr");
}

TEST_F(HostFileSystemTest, WritesTheLongestNamesTheFileSystemTakes) {
  HostFileSystem host = files();
  // 255 bytes is the usual limit for one name. A temporary called after its target with something
  // added would be too long here, although the target itself is allowed. Each name is written
  // twice, to cover both creating and replacing.
  for (std::size_t length : {245u, 251u, 255u}) {
    const std::string name = std::string(length - 4, 'L') + ".ASC";
    SCOPED_TRACE(length);
    ASSERT_EQ(host.replaceFile((root_ / "d" / name).string(), "first"), std::nullopt);
    ASSERT_EQ(host.replaceFile((root_ / "d" / name).string(), "second"), std::nullopt);
    EXPECT_EQ(contents(root_ / "d" / name), "second");
  }
  EXPECT_EQ(entries(root_ / "d").size(), 4u);  // Logs and the three files, no temporary
}

TEST_F(HostFileSystemTest, AWriteProtectedOutputIsAWriteFailureAndStays) {
  make(root_ / "d" / "93SSPH.SUM", "old summary");
  make(root_ / "d" / "93SSPH.ASC", "old ascii");
  // A rename needs write permission on the directory only and would replace this file regardless
  // of its mode. The commit has to look at the target itself to honour the protection.
  fs::permissions(root_ / "d" / "93SSPH.SUM",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  HostFileSystem host = files();
  const CommitResult result = host.commitFiles({
      {"D:\\93SSPH.ASC", "new ascii", ""},
      {"D:\\93SSPH.SUM", "new summary", ""},
  });
  ASSERT_EQ(result.files.size(), 2u);
  ASSERT_TRUE(result.files[1].failure);
  EXPECT_EQ(result.files[1].failure->reason, "permission denied");
  EXPECT_EQ(result.files[1].failure->hostPath, (root_ / "d" / "93SSPH.SUM").string());
  // Nothing of the commit is renamed: the other output stays old too.
  ASSERT_TRUE(result.files[0].failure);
  // The file that could have been written carries a failure too, and its reason names the output
  // that held it back.
  EXPECT_NE(result.files[0].failure->reason.find((root_ / "d" / "93SSPH.SUM").string()),
            std::string::npos);
  EXPECT_EQ(contents(root_ / "d" / "93SSPH.SUM"), "old summary");
  EXPECT_EQ(contents(root_ / "d" / "93SSPH.ASC"), "old ascii");
  EXPECT_EQ(fs::status(root_ / "d" / "93SSPH.SUM").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(entries(root_ / "d"), (std::vector<std::string>{"93SSPH.ASC", "93SSPH.SUM", "Logs"}));
}

TEST_F(HostFileSystemTest, OnlyRegularFilesAreLogs) {
  const fs::path w = root_ / "w";
  fs::create_directories(w / "DIR.KMR");
  ASSERT_EQ(::mkfifo((w / "FIFO.KMR").c_str(), 0644), 0);
  // The link is followed to a device that never ends, so reading it as a log would not finish.
  // Size or name alone would not give it away.
  fs::create_symlink("/dev/zero", w / "ZERO.KMR");
  make(w / "REAL.KMR", "log");
  fs::create_symlink(w / "REAL.KMR", w / "LINK.KMR");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (w / "SOCK.KMR").string();
  // The address holds a short fixed array. The size must be strictly less, to leave room for the
  // zero that strcpy adds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the SOCK.KMR entry in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  HostFileSystem host = files();
  // A blocking open of the FIFO would hang here: the alarm ends the test.
  ::alarm(20);
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO.KMR", "not a regular file"},
      {"ZERO.KMR", "not a regular file"},
      {"SOCK.KMR", "not a regular file"},
      {"DIR.KMR", "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ReadableFile> file;
    const std::optional<FileFailure> failure = host.openFile((w / c.name).string(), file);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, FileError::kOther);
    EXPECT_EQ(failure->reason, c.reason);
    // For ZERO.KMR this is the link's own path, not the device it leads to.
    EXPECT_EQ(failure->hostPath, (w / c.name).string());
    EXPECT_EQ(host.openForReading((w / c.name).string(), file), FileError::kOther);
  }
  ::alarm(0);
  ::close(sock);
  std::unique_ptr<ReadableFile> file;
  // What counts is what the link leads to, so a link to a regular file opens.
  EXPECT_EQ(host.openFile((w / "LINK.KMR").string(), file), std::nullopt);
}

// Runs check in a child process that has given up root, so that permission
// bits count; returns what the child wrote.
std::string asUnprivilegedUser(const std::function<std::string()>& check) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it runs neither the rest of the tests nor the fixture's
  // TearDown, which would delete the tree under the parent. Expectations that fail in the child
  // are not seen by the parent, so check has to return its findings as text.
  if (pid == 0) {
    ::close(pipeEnds[0]);
    // The group goes first: once the user is changed, the process has no right left to change its
    // group. If either step fails the child ends without writing, and the caller gets an empty
    // string.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    const std::string text = check();
    const ssize_t n = ::write(pipeEnds[1], text.data(), text.size());
    ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  // Reading ends when no process holds the write end open. That is why the parent closes its own
  // copy beforehand; otherwise this loop would wait for ever.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

TEST_F(HostFileSystemTest, FailuresGiveTheSystemsReason) {
  const fs::path w = root_ / "w";
  fs::create_directories(w / "shut");
  make(w / "SECRET.KMR", "log");
  make(w / "shut" / "IN.KMR", "log");
  make(w / "KEPT.ASC", "old");
  // The other user must be able to pass through the root and w, or each case would fail on the way
  // there and not at the file or directory it is about.
  fs::permissions(root_, fs::perms::all);
  // Others may list and enter w but not write in it, so KEPT.ASC cannot be replaced there.
  fs::permissions(w, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                         fs::perms::group_read | fs::perms::others_read);
  fs::permissions(w / "SECRET.KMR", fs::perms::owner_read);
  fs::permissions(w / "shut", fs::perms::owner_all);
  HostFileSystem host = files();
  const std::string text = asUnprivilegedUser([&] {
    std::string out;
    std::unique_ptr<ReadableFile> file;
    for (const char* name : {"SECRET.KMR", "shut/IN.KMR"}) {
      const auto failure = host.openFile((w / name).string(), file);
      // The number follows the reason in brackets, so one string checks both the text and the code
      // a failure maps to.
      out += failure ? failure->reason + " (" + std::to_string(errorNumber(failure->error)) + ")"
                     : std::string("opened");
      out += "\n";
    }
    const auto written = host.replaceFile((w / "KEPT.ASC").string(), "new");
    out += written ? written->reason : std::string("written");
    return out;
  });
  EXPECT_EQ(text, "permission denied (1)\npermission denied (1)\npermission denied");
  EXPECT_EQ(contents(w / "KEPT.ASC"), "old");
  EXPECT_EQ(entries(w), (std::vector<std::string>{"KEPT.ASC", "SECRET.KMR", "shut"}));
}

// System calls that fail at a chosen moment, counting each call.
struct FailingCalls {
  std::string failing;  // "write", "fsync" or "rename"
  // Calls are numbered from 0, so the default matches none and the object only counts.
  int failAt = -1;      // the call, counted from 0, that fails
  int error = EIO;
  std::map<std::string, int> counts;

  // The three functions refer back to this object, so it must outlive the host they are given to.
  // In return the test can read counts after the commit. Calls not chosen to fail go through to
  // the system and really change the disk.
  HostFileSystem::SystemCalls calls() {
    HostFileSystem::SystemCalls calls;
    calls.write = [this](int fd, const void* data, std::size_t size) -> ssize_t {
      if (fails("write")) return -1;
      return ::write(fd, data, size);
    };
    calls.fsync = [this](int fd) {
      if (fails("fsync")) return -1;
      return ::fsync(fd);
    };
    calls.rename = [this](const char* from, const char* to) {
      if (fails("rename")) return -1;
      return ::rename(from, to);
    };
    return calls;
  }
  bool fails(const std::string& call) {
    // The number is taken before the count goes up, and a failing call is counted too. With failAt
    // 6, the seventh call of that kind fails and later ones succeed again.
    const int n = counts[call]++;
    if (call != failing || n != failAt) return false;
    // Set just before the caller returns -1, as a real failing call does, since the reason
    // reported is derived from it.
    errno = error;
    return true;
  }
};

class DurableCommitTest : public HostFileSystemTest {
 protected:
  // The base has to run first: it creates the tree these files go into. Three of the five outputs
  // exist beforehand, so a commit both replaces and creates.
  void SetUp() override {
    HostFileSystemTest::SetUp();
    fs::create_directories(root_ / "d" / "Other");
    for (const char* name : {"93WPX.ASC", "93WPX.SUM", "93WPX.DUP"}) {
      make(root_ / "d" / "Logs" / name, std::string("old ") + name);
    }
  }
  // The order matters: failAt and the indexes into result.files in the tests below count along
  // this list. Positions 0 to 3 go to Logs and 4 goes to Other, which gives two directories to
  // flush.
  std::vector<FileToWrite> run() const {
    return {
        {"D:\\LOGS\\93WPX.ASC", "new ASC", ""},  {"D:\\LOGS\\93WPX.SUM", "new SUM", ""},
        {"D:\\LOGS\\93WPX.DUP", "new DUP", ""},  {"D:\\LOGS\\93WPX.HRS", "new HRS", ""},
        {"D:\\OTHER\\93WPX.ADI", "new ADI", ""},
    };
  }
  // Taken by reference because the host's calls keep pointing at the caller's object; a copy would
  // fail and count unseen.
  HostFileSystem filesWith(FailingCalls& failing) {
    return HostFileSystem(
        [this](const std::string& name) -> std::optional<std::string> {
          auto it = env_.find(name);
          if (it == env_.end()) return std::nullopt;
          return it->second;
        },
        failing.calls());
  }
  // The contents show that nothing was replaced. The exact listings show that neither the new HRS
  // and ADI files nor any temporary exists.
  void expectEveryOldFileAndNoTemporary() {
    for (const char* name : {"93WPX.ASC", "93WPX.SUM", "93WPX.DUP"}) {
      EXPECT_EQ(contents(root_ / "d" / "Logs" / name), std::string("old ") + name);
    }
    EXPECT_EQ(entries(root_ / "d" / "Logs"),
              (std::vector<std::string>{"93WPX.ASC", "93WPX.DUP", "93WPX.SUM"}));
    EXPECT_EQ(entries(root_ / "d" / "Other"), std::vector<std::string>{});
  }
};

TEST_F(DurableCommitTest, FlushesEveryFileThenRenamesThenFlushesEachDirectoryOnce) {
  FailingCalls counting;
  HostFileSystem host = filesWith(counting);
  const CommitResult result = host.commitFiles(run());
  ASSERT_TRUE(result.ok());
  for (const FileToWrite& file : run()) {
    SCOPED_TRACE(file.name);
    // The expected path is rebuilt from the DOS name: the directory by its spelling on disk, the
    // file name as the part after the last backslash.
    const fs::path path = root_ / "d" /
                          (file.name.find("OTHER") != std::string::npos ? "Other" : "Logs") /
                          file.name.substr(file.name.rfind('\\') + 1);
    EXPECT_EQ(contents(path), file.bytes);
  }
  EXPECT_EQ(entries(root_ / "d" / "Logs"),
            (std::vector<std::string>{"93WPX.ASC", "93WPX.DUP", "93WPX.HRS", "93WPX.SUM"}));
  // Five files and two directories.
  EXPECT_EQ(counting.counts["fsync"], 7);
  EXPECT_EQ(counting.counts["rename"], 5);
}

TEST_F(DurableCommitTest, AFailureBeforeTheRenamesLeavesEveryOldFile) {
  struct Case {
    const char* call;
    int failAt;
    int error;
    std::size_t failingFile;
    const char* reason;
  };
  // Each file takes one write and one flush, so the number of the failing call is also the index
  // of its file: write 4 is the ADI file. The last row fails when everything else is on disk, one
  // step before the first rename.
  const Case cases[] = {
      {"write", 0, ENOSPC, 0, "no space left on device"},
      {"write", 4, EIO, 4, "input/output error"},
      {"fsync", 0, EIO, 0, "input/output error"},
      {"fsync", 2, EIO, 2, "input/output error"},
      {"fsync", 4, EDQUOT, 4, "disk quota exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.failAt));
    // A new object for each case starts the counts at 0. The tree is shared, which works because
    // each case must leave it as it found it.
    FailingCalls failing{c.call, c.failAt, c.error, {}};
    HostFileSystem host = filesWith(failing);
    const CommitResult result = host.commitFiles(run());
    ASSERT_EQ(result.files.size(), 5u);
    EXPECT_EQ(result.cause, c.failingFile);
    // This is what makes the commit all or nothing up to here: no target is touched until each
    // temporary is written and flushed.
    EXPECT_EQ(failing.counts["rename"], 0);
    for (std::size_t i = 0; i < result.files.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(result.files[i].failure);
      if (i == c.failingFile) {
        EXPECT_EQ(result.files[i].failure->reason, c.reason);
      } else {
        // The other four files report a failure as well, with the path of the one at fault, so a
        // caller that looks at any single result learns that it was not written.
        EXPECT_EQ(result.files[i].failure->reason, "left as it was, since " +
                                                       result.files[c.failingFile].hostPath +
                                                       " could not be written");
      }
    }
    expectEveryOldFileAndNoTemporary();
  }
}

TEST_F(DurableCommitTest, AFailedRenameConcernsItsFileOnly) {
  // Rename 1 is the SUM file. The renames before it are not taken back and those after it still go
  // ahead, so the outcome is mixed: SUM is old, the other four are new.
  FailingCalls failing{"rename", 1, EIO, {}};
  HostFileSystem host = filesWith(failing);
  const CommitResult result = host.commitFiles(run());
  ASSERT_EQ(result.files.size(), 5u);
  for (std::size_t i = 0; i < result.files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(result.files[i].failure.has_value(), i == 1);
  }
  EXPECT_EQ(result.files[1].failure->reason, "input/output error");
  EXPECT_EQ(result.cause, 1u);
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93WPX.SUM"), "old 93WPX.SUM");
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93WPX.ASC"), "new ASC");
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93WPX.DUP"), "new DUP");
  // The temporary meant for SUM has to go although its rename failed.
  EXPECT_EQ(entries(root_ / "d" / "Logs"),
            (std::vector<std::string>{"93WPX.ASC", "93WPX.DUP", "93WPX.HRS", "93WPX.SUM"}));
}

TEST_F(DurableCommitTest, AnUnflushedDirectoryIsReportedForItsFiles) {
  // Five file flushes, then the two directories: the second (Other) fails.
  FailingCalls failing{"fsync", 6, EIO, {}};
  HostFileSystem host = filesWith(failing);
  const CommitResult result = host.commitFiles(run());
  ASSERT_EQ(result.files.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(result.files[i].failure) << i;
  ASSERT_TRUE(result.files[4].failure);
  // A failure here does not mean that the old content is still there: the new file is in place,
  // and only its survival of a crash is in doubt.
  EXPECT_EQ(result.files[4].failure->reason,
            "written, but its directory could not be flushed to disk: input/output error");
  EXPECT_EQ(contents(root_ / "d" / "Other" / "93WPX.ADI"), "new ADI");
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(HostFileSystemNotes, SayWhereADriveLeads) {
  // The directories named here need not exist: the note is made from the variables alone.
  HostFileSystem host([](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return "/home/op";
    if (name == "KORVAL_DRIVE_D") return "/srv/logs";
    return std::nullopt;
  });
  EXPECT_EQ(host.driveNote("C:\\KMR\\93WPXCW.KMR"), "C: is /home/op");
  // The letter is shown as a capital however it was typed.
  EXPECT_EQ(host.driveNote("d:93SS.KMR"), "D: is /srv/logs");
  EXPECT_EQ(host.driveNote("E:\\X.KMR"), "E: is not mapped; set KORVAL_DRIVE_E");
  // A host path has no drive letter, so there is nothing to say and the note is empty.
  EXPECT_EQ(host.driveNote("./logs/X.KMR"), "");
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// The temporary files a killed run left: a commit in their directory
// removes those no run owns (their lock can be taken) and leaves the
// locked ones, an empty one that may have just been made, and every file of
// another name.
TEST(StaleTemporaryFiles, ACommitRemovesThoseNoRunOwns) {
  const fs::path dir = fs::temp_directory_path() / ("korval-stale-" + std::to_string(::getpid()) +
                                                    "-" + std::to_string(std::time(nullptr)));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto make = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  // A temporary is called .kv and six more characters. This one fits, has content and is locked by
  // nobody, so it alone may go. The names with five and eight characters show that the length is
  // checked.
  make(".kvAb12Cd", "left by a killed run");
  make(".kvOwned1", "a run at work");
  make(".kvEmpty1", "");
  make(".kvShort", "not a temporary name");
  make(".kvTooLong1", "not a temporary name");
  make("notes.txt", "the operator's");
  // The name fits but it is a link, and both the link and the file behind it must stay.
  fs::create_symlink("notes.txt", dir / ".kvLinked");
  const int owned = ::open((dir / ".kvOwned1").c_str(), O_RDONLY);
  ASSERT_GE(owned, 0);
  // A flock belongs to the opening of the file, not to the process, so the commit's own attempt to
  // lock it is refused even from within this same process.
  ASSERT_EQ(::flock(owned, LOCK_EX | LOCK_NB), 0);

  HostFileSystem host;
  // The descriptor stays open until the commit is over, since closing it would give up the lock
  // and make the file look abandoned.
  const CommitResult result = host.commitFiles({{(dir / "OUT.ASC").string(), "new", {}}});
  ASSERT_TRUE(result.ok());
  ::close(owned);

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Compared with the files made above, only .kvAb12Cd is gone and OUT.ASC is new.
  EXPECT_EQ(names, (std::vector<std::string>{".kvEmpty1", ".kvLinked", ".kvOwned1", ".kvShort",
                                             ".kvTooLong1", "OUT.ASC", "notes.txt"}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korval
