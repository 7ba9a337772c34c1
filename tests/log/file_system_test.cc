#include "log/file_system.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace korval {
namespace {

namespace fs = std::filesystem;

class HostFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("korval-fs-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home" / "kmr");
    fs::create_directories(root_ / "d" / "Logs");
    env_["HOME"] = (root_ / "home").string();
    env_["KORVAL_DRIVE_D"] = (root_ / "d").string();
    env_["KORVAL_DRIVE_B"] = (root_ / "no-diskette").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  HostFileSystem files() {
    return HostFileSystem([this](const std::string& name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    });
  }
  void make(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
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
  EXPECT_EQ(host.openForReading("B:\\LOG93.KMR", file), FileError::kNone);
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
  ASSERT_EQ(file->read(26, 26, buffer, got), FileError::kNone);
  EXPECT_EQ(got, 14u);
}

TEST_F(HostFileSystemTest, ReplacesAtomicallyKeepingTheExistingName) {
  HostFileSystem host = files();
  // A new file gets the upper-case name.
  ASSERT_FALSE(host.replaceFile("D:\\LOGS\\93wpx.6mC", "new"));
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93WPX.6MC"), "new");
  // An existing file whose name differs in case is the one replaced.
  make(root_ / "d" / "Logs" / "93wpx.asc", "old");
  ASSERT_FALSE(host.replaceFile("D:\\LOGS\\93WPX.ASC", "fresh\r\n"));
  EXPECT_EQ(contents(root_ / "d" / "Logs" / "93wpx.asc"), "fresh\r\n");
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
  ASSERT_TRUE(host.replaceFile("D:\\LOGS\\93WPX.SUM", "x"));
  EXPECT_EQ(entries(root_ / "d" / "Logs"), (std::vector<std::string>{"93WPX.SUM"}));
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(HostFileSystemNotes, SayWhereADriveLeads) {
  HostFileSystem host([](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return "/home/op";
    if (name == "KORVAL_DRIVE_D") return "/srv/logs";
    return std::nullopt;
  });
  EXPECT_EQ(host.driveNote("C:\\KMR\\93WPXCW.KMR"), "C: is /home/op");
  EXPECT_EQ(host.driveNote("d:93SS.KMR"), "D: is /srv/logs");
  EXPECT_EQ(host.driveNote("E:\\X.KMR"), "E: is not mapped; set KORVAL_DRIVE_E");
  EXPECT_EQ(host.driveNote("./logs/X.KMR"), "");
}

}  // namespace
}  // namespace korval
