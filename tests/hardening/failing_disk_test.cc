// Outputs that cannot be written: a read-only directory, a full file system
// and a directory that disappears after the log was loaded. Each must leave
// an existing file of the same name byte for byte as it was, no temporary
// file behind and the log untouched, and batch mode must exit 1 naming the
// file. Read-only and full disks are small tmpfs mounts, which needs root
// (root also ignores permission bits, so a chmod would prove nothing).

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "app/batch.h"
#include "app/generators.h"
#include "hardening/hardening_support.h"
#include "tests/support/fixture.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogFile = "93WPXCW.KMR";

/// A 64 KiB tmpfs mounted on a directory for the length of a test.
class TmpfsMount {
 public:
  explicit TmpfsMount(const fs::path& where) : where_(where) {
    fs::create_directories(where_);
    if (::geteuid() != 0) {
      why_ = "needs root to mount a tmpfs";
      return;
    }
    if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return why_; }
  bool remountReadOnly() {
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
  std::string why_;
};

/// The names batch mode writes for the sample log, found by a run into a
/// directory of its own.
std::vector<std::string> outputNamesOfSample(const fs::path& scratch) {
  const fs::path directory = scratch / "reference";
  fs::create_directories(directory);
  writeFile(directory / kLogFile, testing::readSourceFile("samples/93WPXCW.KMR"));
  const RunResult run = runKorval({"--batch", (directory / kLogFile).string()}, scratch);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : directoryFiles(directory)) {
    if (name != kLogFile) names.push_back(name);
  }
  fs::remove_all(directory);
  return names;
}

/// The log and an old file of every output name in directory.
void placeLogAndOldOutputs(const fs::path& directory, const std::vector<std::string>& names) {
  writeFile(directory / kLogFile, testing::readSourceFile("samples/93WPXCW.KMR"));
  for (const std::string& name : names) writeFile(directory / name, "OLD " + name + "\r\n");
}

void expectOldOutputsAndNamedFailures(const fs::path& directory,
                                      const std::vector<std::string>& names,
                                      const std::map<std::string, std::string>& before,
                                      const RunResult& run) {
  EXPECT_EQ(run.status, kExitWriteFailed) << run.errors;
  EXPECT_EQ(directoryFiles(directory), before);
  EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
  for (const std::string& name : names) {
    EXPECT_NE(run.errors.find("cannot write "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(name + ": "), std::string::npos) << name << " not named in\n"
                                                               << run.errors;
  }
}

class FailingDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
    ASSERT_FALSE(scratch_.path().empty());
  }
  ScratchDirectory scratch_;
};

TEST_F(FailingDisk, ReadOnlyDirectoryKeepsEveryOldOutput) {
  const std::vector<std::string> names = outputNamesOfSample(scratch_.path());
  ASSERT_FALSE(names.empty());
  const fs::path disk = scratch_.path() / "disk";
  TmpfsMount mount(disk);
  if (!mount.mounted()) GTEST_SKIP() << mount.whyNot();
  placeLogAndOldOutputs(disk, names);
  const FileSnapshot log = FileSnapshot::of(disk / kLogFile);
  const auto before = directoryFiles(disk);
  ASSERT_TRUE(mount.remountReadOnly()) << std::strerror(errno);

  const RunResult run = runKorval({"--batch", (disk / kLogFile).string()}, scratch_.path());
  expectOldOutputsAndNamedFailures(disk, names, before, run);
  EXPECT_TRUE(FileSnapshot::of(disk / kLogFile) == log);
}

TEST_F(FailingDisk, FullFileSystemKeepsEveryOldOutput) {
  const std::vector<std::string> names = outputNamesOfSample(scratch_.path());
  ASSERT_FALSE(names.empty());
  const fs::path disk = scratch_.path() / "disk";
  TmpfsMount mount(disk);
  if (!mount.mounted()) GTEST_SKIP() << mount.whyNot();
  placeLogAndOldOutputs(disk, names);
  const FileSnapshot log = FileSnapshot::of(disk / kLogFile);
  {
    // Fills the disk to the last byte: pages first, then single bytes.
    std::FILE* filler = std::fopen((disk / "FILLER").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string page(4096, 'F');
    while (std::fwrite(page.data(), 1, page.size(), filler) == page.size()) {
    }
    while (std::fwrite("F", 1, 1, filler) == 1) {
    }
    std::fclose(filler);
  }
  const auto before = directoryFiles(disk);

  const RunResult run = runKorval({"--batch", (disk / kLogFile).string()}, scratch_.path());
  expectOldOutputsAndNamedFailures(disk, names, before, run);
  EXPECT_TRUE(FileSnapshot::of(disk / kLogFile) == log);
}

// The menu's generator on a read-only disk: the framed message names the file,
// a key returns to the menu with the rows under the box as they were, and the
// old sheets stay.
TEST_F(FailingDisk, MenuReportsTheFileInItsBoxAndGoesBackToTheMenu) {
  const std::vector<std::string> names = outputNamesOfSample(scratch_.path());
  const fs::path disk = scratch_.path() / "disk";
  TmpfsMount mount(disk);
  if (!mount.mounted()) GTEST_SKIP() << mount.whyNot();
  placeLogAndOldOutputs(disk, names);
  const auto before = directoryFiles(disk);
  ASSERT_TRUE(mount.remountReadOnly()) << std::strerror(errno);

  Context context;
  SilentProgress progress;
  ASSERT_EQ(loadFromBytes(context, readFile(disk / kLogFile), std::nullopt, progress),
            LoadOutcome::kLoaded);
  context.logPath = disk.string() + "/";
  context.logId = "93WPXCW";
  HostFileSystem files;

  ScriptedDevice device;
  Console console(device);
  console.writeAt(16, 1, "a row of the menu", false);
  const std::string rowBefore = console.screen().rowText(16);
  device.push(kKeyEnter);  // the question's default, yes
  EXPECT_THROW(runFromMenu(outputRow(OutputId::kDupes), context, console, files), ScriptExhausted);
  EXPECT_NE(console.screen().rowText(15).find("FILE WRITE ERROR!!"), std::string::npos);
  EXPECT_NE(
      console.screen().rowText(16).find("Cannot write the file " + context.logPath + "93WPXCW."),
      std::string::npos)
      << console.screen().rowText(16);

  ScriptedDevice again;
  Console menu(again);
  menu.writeAt(16, 1, "a row of the menu", false);
  again.push(kKeyEnter);
  again.push(Key("x"));
  runFromMenu(outputRow(OutputId::kDupes), context, menu, files);
  EXPECT_EQ(menu.screen().rowText(16), rowBefore);
  EXPECT_EQ(again.pending(), 0u);
  EXPECT_EQ(directoryFiles(disk), before);
  EXPECT_EQ(temporaryFiles(disk), std::vector<std::string>{});
}

/// The host file system, with the log's directory moved away as soon as the
/// log has been opened: every output then goes to a directory that is gone.
class DirectoryVanishesAfterLoading final : public FileSystem {
 public:
  DirectoryVanishesAfterLoading(fs::path directory, fs::path movedTo)
      : directory_(std::move(directory)), movedTo_(std::move(movedTo)) {}
  FileError openForReading(const std::string& name, std::unique_ptr<ReadableFile>& file) override {
    const FileError error = host_.openForReading(name, file);
    if (error == FileError::kNone) fs::rename(directory_, movedTo_);
    return error;
  }
  std::optional<WriteFailure> replaceFile(const std::string& name,
                                          std::string_view bytes) override {
    return host_.replaceFile(name, bytes);
  }

 private:
  HostFileSystem host_;
  fs::path directory_;
  fs::path movedTo_;
};

TEST_F(FailingDisk, DirectoryRemovedAfterLoadingWritesNothing) {
  const std::vector<std::string> names = outputNamesOfSample(scratch_.path());
  const fs::path directory = scratch_.path() / "logs";
  const fs::path moved = scratch_.path() / "moved";
  fs::create_directories(directory);
  placeLogAndOldOutputs(directory, names);
  const FileSnapshot log = FileSnapshot::of(directory / kLogFile);
  const auto before = directoryFiles(directory);

  DirectoryVanishesAfterLoading files(directory, moved);
  std::ostringstream out;
  std::ostringstream err;
  RunResult run;
  run.status = runBatch({"--batch", (directory / kLogFile).string()}, files, out, err);
  run.errors = err.str();
  ASSERT_FALSE(fs::exists(directory));
  expectOldOutputsAndNamedFailures(moved, names, before, run);
  EXPECT_TRUE(FileSnapshot::of(moved / kLogFile) == log);
}

TEST_F(FailingDisk, ASuccessfulRunLeavesTheLogAlone) {
  const fs::path directory = scratch_.path() / "logs";
  fs::create_directories(directory);
  writeFile(directory / kLogFile, testing::readSourceFile("samples/93WPXCW.KMR"));
  // A read-only log: a program that opened it for writing would fail here
  // unless it is root, and the bytes and time show it either way.
  fs::permissions(directory / kLogFile, fs::perms::owner_read | fs::perms::group_read);
  const FileSnapshot log = FileSnapshot::of(directory / kLogFile);
  for (int pass = 0; pass < 2; ++pass) {
    const RunResult run = runKorval({"--batch", (directory / kLogFile).string()}, scratch_.path());
    EXPECT_EQ(run.status, 0) << run.errors;
  }
  EXPECT_TRUE(FileSnapshot::of(directory / kLogFile) == log);
  EXPECT_EQ(temporaryFiles(directory), std::vector<std::string>{});
}

}  // namespace
}  // namespace korval::hardening
