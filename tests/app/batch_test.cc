// Batch mode on real directories and on the fake: the log looked for as
// typed, messages naming the host paths opened and written with the system's
// reasons, and every run written as one commit.

#include "app/batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "support/fake_file_system.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileSystem;

constexpr const char* kWpxLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0001|11|W1AW|2|5|W1|1\n";
constexpr const char* kLongerWpxLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0001|11|W1AW|2|5|W1|1\n"
    "10233|0002|3|JA1ABC|3|7|JA1|3\n";

std::string binaryLog(const char* text) {
  std::string binary, error;
  EXPECT_TRUE(kmrTextToBinary(text, binary, error)) << error;
  return binary;
}

struct BatchRun {
  int status = -1;
  std::string out;
  std::string err;
};

BatchRun batch(FileSystem& files, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "--batch");
  std::ostringstream out, err;
  BatchRun run;
  run.status = runBatch(arguments, files, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class BatchOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("korval-batch-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  static void make(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::map<std::string, std::string> files(const fs::path& directory) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
      found[entry.path().filename().string()] = contents(entry.path());
    }
    return found;
  }
  fs::path root_;
  HostFileSystem host_;
};

TEST_F(BatchOnDisk, TheTypedSpellingWinsAndOutputsGoBesideTheLogFound) {
  fs::create_directories(root_ / "logs");
  fs::create_directories(root_ / "LOGS");
  make(root_ / "logs" / "93ssph.kmr", binaryLog(kWpxLog));
  make(root_ / "LOGS" / "93SSPH.KMR", binaryLog(kLongerWpxLog));
  const auto upperBefore = files(root_ / "LOGS");

  const BatchRun run =
      batch(host_, {"--verbose", "--outputs=ascii", (root_ / "logs" / "93ssph").string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, (root_ / "logs" / "93SSPH.ASC").string() + "\n");
  const std::string found = contents(root_ / "logs" / "93SSPH.ASC");
  EXPECT_NE(found.find("W1AW"), std::string::npos);
  EXPECT_EQ(found.find("JA1ABC"), std::string::npos);  // only in LOGS/93SSPH.KMR
  EXPECT_EQ(files(root_ / "LOGS"), upperBefore);

  // A file named exactly wins over one that matches only without case.
  make(root_ / "mylog.kmr", binaryLog(kWpxLog));
  make(root_ / "MYLOG.KMR", binaryLog(kLongerWpxLog));
  const BatchRun exact =
      batch(host_, {"--verbose", "--outputs=ascii", (root_ / "mylog.kmr").string()});
  EXPECT_EQ(exact.status, kExitOk) << exact.err;
  EXPECT_EQ(contents(root_ / "MYLOG.ASC").find("JA1ABC"), std::string::npos);

  // No exact spelling and two matches without case: an error naming both.
  const BatchRun ambiguous = batch(host_, {(root_ / "Logs" / "93ssph").string()});
  EXPECT_EQ(ambiguous.status, kExitUsage);
  EXPECT_EQ(ambiguous.err,
            "korval: " + (root_ / "Logs" / "93ssph.KMR").string() + ": ambiguous: LOGS and logs\n");
  const BatchRun ambiguousFile = batch(host_, {(root_ / "MyLog").string()});
  EXPECT_EQ(ambiguousFile.status, kExitUsage);
  EXPECT_EQ(ambiguousFile.err,
            "korval: " + (root_ / "MyLog.KMR").string() + ": ambiguous: MYLOG.KMR and mylog.kmr\n");
}

TEST_F(BatchOnDisk, MessagesNameTheHostPathsOpenedAndWritten) {
  const fs::path dir = root_ / "sub dir" / "\xC3\xBCn\xC3\xAF";
  fs::create_directories(dir);
  make(dir / "SS.KMR", binaryLog(kWpxLog));
  make(dir / "ss.asc", "old ascii");
  const BatchRun run = batch(host_, {"--verbose", "--outputs=ascii,dupes",
                                     (root_ / "SUB DIR" / "\xC3\xBCN\xC3\xAF" / "ss").string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, (dir / "ss.asc").string() + "\n" + (dir / "SS.20C").string() + "\n" +
                         (dir / "SS.20S").string() + "\n" + (dir / "SS.PFX").string() + "\n");
  for (const char* name : {"ss.asc", "SS.20C", "SS.20S", "SS.PFX"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_NE(contents(dir / "ss.asc"), "old ascii");

  const BatchRun missing = batch(host_, {(root_ / "SUB DIR" / "none" / "ss").string()});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_EQ(missing.err, "korval: " + (root_ / "sub dir" / "none" / "ss.KMR").string() +
                             ": no such directory\n");
}

TEST_F(BatchOnDisk, AWriteProtectedOutputFailsAndStays) {
  make(root_ / "93SSPH.KMR", binaryLog(kWpxLog));
  make(root_ / "93SSPH.ASC", "old ascii");
  make(root_ / "93SSPH.SUM", "old summary");
  fs::permissions(root_ / "93SSPH.SUM",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const BatchRun run = batch(host_, {"--outputs=ascii,summary", (root_ / "93SSPH").string()});
  EXPECT_EQ(run.status, kExitWriteFailed);
  EXPECT_NE(run.err.find("korval: cannot write " + (root_ / "93SSPH.SUM").string() +
                         ": permission denied\n"),
            std::string::npos)
      << run.err;
  // One commit: the other outputs of the run are left as they were too.
  EXPECT_EQ(contents(root_ / "93SSPH.SUM"), "old summary");
  EXPECT_EQ(contents(root_ / "93SSPH.ASC"), "old ascii");
  EXPECT_EQ(files(root_).size(), 3u);
}

TEST_F(BatchOnDisk, OnlyRegularFilesAreLogs) {
  ASSERT_EQ(::mkfifo((root_ / "F.KMR").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", root_ / "ZERO.KMR");
  ::alarm(20);  // a blocking open of the FIFO would hang: the alarm ends the test
  for (const char* name : {"F", "ZERO"}) {
    SCOPED_TRACE(name);
    const BatchRun run = batch(host_, {(root_ / name).string()});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "korval: " + (root_ / name).string() + ".KMR: not a regular file\n");
  }
  ::alarm(0);
}

TEST_F(BatchOnDisk, CutAndShortLogsAreSaid) {
  // A log cut inside a record keeps the outputs of its records, with a
  // warning; a file shorter than a record is no log, and says why.
  const std::string whole = binaryLog(kLongerWpxLog);  // 4 records, 104 bytes
  struct Row {
    std::size_t length;
    int status;
    std::string err;  // after "korval: PATH: "
    int qsos;         // in the summary sheet, -1 when none is written
  };
  const Row rows[] = {
      {104, kExitOk, "", 3},
      {90, kExitOk,
       "warning: the log ends with 12 bytes that are no whole record; they are left out", 2},
      {79, kExitOk, "warning: the log ends with 1 byte that is no whole record; it is left out", 2},
      {100, kExitOk,
       "warning: the log ends with 22 bytes that are no whole record; they are read as QSO 3 "
       "with zeros for the 4 bytes missing",
       3},
      {0, kExitUsage, "is empty", -1},
      {13, kExitUsage, "is too short to be a log (13 bytes)", -1},
      {1, kExitUsage, "is too short to be a log (1 byte)", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path log = root_ / "CUT.KMR";
    make(log, whole.substr(0, row.length));
    const BatchRun run = batch(host_, {"--report", "--outputs=summary", log.string()});
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, row.err.empty() ? "" : "korval: " + log.string() + ": " + row.err + "\n");
    EXPECT_EQ(fs::exists(root_ / "CUT.SUM"), row.qsos >= 0);
    if (row.qsos >= 0) {
      EXPECT_NE(run.out.find("\tCW\t" + std::to_string(row.qsos) + "\t"), std::string::npos)
          << run.out;
    }
  }
}

TEST_F(BatchOnDisk, ADirectoryOrALogHereIsSaid) {
  // C: is HOME, whose KMR directory holds no logs; the current directory
  // holds HERE.KMR and the directory SUB.
  const fs::path home = root_ / "home";
  fs::create_directories(home / "KMR");
  fs::create_directories(root_ / "work" / "SUB");
  make(root_ / "work" / "HERE.KMR", binaryLog(kWpxLog));
  HostFileSystem files([&](const std::string& name) -> std::optional<std::string> {
    if (name == "HOME") return home.string();
    return std::nullopt;
  });
  const fs::path before = fs::current_path();
  fs::current_path(root_ / "work");
  const std::string kmr = (home / "KMR").string();
  struct Row {
    std::string log;
    std::string err;
  };
  const Row rows[] = {
      {"here.kmr", "korval: " + kmr +
                       "/here.kmr: no such file or directory; a name without a "
                       "directory is looked for in C:\\KMR\\; write ./here.kmr for a log here\n"},
      {"HERE", "korval: " + kmr +
                   "/HERE.KMR: no such file or directory; a name without a "
                   "directory is looked for in C:\\KMR\\; write ./HERE.KMR for a log here\n"},
      {"NONE", "korval: " + kmr + "/NONE.KMR: no such file or directory\n"},
      {".", "korval: .: is a directory\n"},
      {"SUB/", "korval: SUB: is a directory\n"},
      {(root_ / "work" / "SUB").string(),
       "korval: " + (root_ / "work" / "SUB").string() + ": is a directory\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.log);
    const BatchRun run = batch(files, {row.log});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, row.err);
    std::ostringstream out, err;
    Context context;
    EXPECT_FALSE(loadLogAsBatch(context, files, row.log, std::nullopt, err));
    EXPECT_EQ(err.str(), row.err);  // --check loads the same way
  }
  fs::current_path(before);
}

TEST_F(BatchOnDisk, LongNamesAreWritten) {
  const std::string id(251, 'L');
  make(root_ / (id + ".KMR"), binaryLog(kWpxLog));
  const BatchRun run = batch(host_, {"--outputs=ascii,summary", (root_ / id).string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_TRUE(fs::exists(root_ / (id + ".ASC")));
  EXPECT_TRUE(fs::exists(root_ / (id + ".SUM")));
  EXPECT_EQ(files(root_).size(), 4u);  // the log, ASC, SUM and BRK
}

// Several logs in one call, on one worker and on eight: good ones, a missing
// one, one of the old format, one whose output is write-protected and one
// whose name begins with "-" (after "--"). Each is reported on its own and
// the others go on; the exit status is the worst.
TEST_F(BatchOnDisk, SeveralLogsEachOnItsOwnWithTheWorstStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> logs;
    int status;
  };
  const std::vector<Case> cases = {
      {"all good", {"A", "B", "-C"}, kExitOk},
      {"a write failure", {"A", "PROT", "B"}, kExitWriteFailed},
      {"a missing log", {"PROT", "NONE", "A"}, kExitUsage},
      {"every kind", {"OLD", "A", "NONE", "PROT", "-C", "B"}, kExitUsage},
  };
  for (const std::string jobs : {"--jobs=1", "--jobs=8"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + jobs);
      fs::remove_all(root_);
      fs::create_directories(root_);
      for (const char* good : {"A", "B", "-C", "PROT"}) {
        make(root_ / (std::string(good) + ".KMR"), binaryLog(kWpxLog));
      }
      make(root_ / "OLD.KMR", binaryLog("header|XYZ\n"));
      make(root_ / "PROT.SUM", "old summary");
      fs::permissions(root_ / "PROT.SUM", fs::perms::owner_read);

      std::vector<std::string> arguments{jobs, "--outputs=ascii,summary", "--"};
      std::string expectedErr;
      for (const std::string& log : c.logs) {
        arguments.push_back((root_ / log).string());
        const std::string path = (root_ / (log + ".KMR")).string();
        if (log == "NONE") expectedErr += "korval: " + path + ": no such file or directory\n";
        if (log == "OLD") {
          expectedErr += "korval: " + path +
                         ": not a log of the current format (written by KMR 3.5 or earlier); "
                         "convert it with KMR 4.5 or later\n";
        }
        if (log == "PROT") {
          for (const char* ext : {".ASC", ".SUM", ".BRK"}) {
            const std::string output = (root_ / (log + ext)).string();
            expectedErr += "korval: cannot write " + output + ": " +
                           (std::string(ext) == ".SUM"
                                ? "permission denied"
                                : "left as it was, since " + (root_ / "PROT.SUM").string() +
                                      " could not be written") +
                           "\n";
          }
        }
      }
      const BatchRun run = batch(host_, arguments);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, expectedErr);
      for (const std::string& log : c.logs) {
        const bool written = log == "A" || log == "B" || log == "-C";
        EXPECT_EQ(fs::exists(root_ / (log + ".ASC")), written) << log;
        EXPECT_EQ(fs::exists(root_ / (log + ".BRK")), written) << log;
      }
      EXPECT_EQ(contents(root_ / "PROT.SUM"), "old summary");
    }
  }
}

// With eight workers the files written are listed log by log in the order
// named, exactly as one worker lists them, and so are the report's lines.
TEST_F(BatchOnDisk, VerboseAndReportKeepTheOrderNamed) {
  std::vector<std::string> logs;
  for (int i = 0; i < 24; ++i) {
    // Longer and shorter logs mixed, so that the workers finish out of order.
    const std::string name = "L" + std::to_string(i);
    make(root_ / (name + ".KMR"), binaryLog(i % 3 == 0 ? kLongerWpxLog : kWpxLog));
    logs.push_back((root_ / name).string());
  }
  logs.push_back((root_ / "MISSING").string());
  auto run = [&](const char* jobs, const char* report) {
    std::vector<std::string> arguments{"--verbose", report, jobs};
    arguments.insert(arguments.end(), logs.begin(), logs.end());
    return batch(host_, arguments);
  };
  const BatchRun one = run("--jobs=1", "--report");
  std::string expected;
  for (int i = 0; i < 24; ++i) {
    const std::string name = (root_ / ("L" + std::to_string(i))).string();
    for (const char* ext : {".20C", ".20S", ".PFX", ".ASC", ".SDF", ".SUM", ".BRK"}) {
      expected += name + ext + "\n";
    }
    expected += name + "\twpx\tCW\t" + (i % 3 == 0 ? "3\t21" : "2\t8") + "\tok\n";
  }
  expected += (root_ / "MISSING").string() + "\t-\t-\t-\t-\tno such file or directory\n";
  EXPECT_EQ(one.out, expected);
  EXPECT_EQ(one.status, kExitUsage);
  for (int repeat = 0; repeat < 5; ++repeat) {
    const BatchRun eight = run("--jobs=8", "--report");
    EXPECT_EQ(eight.out, expected);
    EXPECT_EQ(eight.err, one.err);
    EXPECT_EQ(eight.status, kExitUsage);
  }
}

// --report=json: one object per line, read back; with --verbose the files
// written are in the object, so that standard output stays JSON Lines. A
// name that is not UTF-8 still gives valid JSON.
TEST_F(BatchOnDisk, JsonReportReadsBack) {
  make(root_ / "GOOD.KMR", binaryLog(kLongerWpxLog));
  make(root_ / "PARTY.KMR", binaryLog("header|KMR\n10233|1600|3|K6AAA|1|7|SF|3\n"));
  make(root_ / "PROT.KMR", binaryLog(kWpxLog));
  make(root_ / "PROT.ASC", "old ascii");
  fs::permissions(root_ / "PROT.ASC", fs::perms::owner_read);
  make(root_ / "\xFF\xFE.KMR", binaryLog(kWpxLog));
  const BatchRun run =
      batch(host_, {"--report=json", "--verbose", "--outputs=ascii", (root_ / "GOOD").string(),
                    (root_ / "PARTY").string(), (root_ / "PROT").string(),
                    (root_ / "NONE").string(), (root_ / "\xFF\xFE").string()});
  EXPECT_EQ(run.status, kExitUsage);
  std::vector<nlohmann::json> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 5u);
  const nlohmann::json good = {{"log", (root_ / "GOOD").string()},
                               {"path", (root_ / "GOOD.KMR").string()},
                               {"contest", "wpx"},
                               {"mode", "CW"},
                               {"qsos", 3},
                               {"score", 21},
                               {"status", 0},
                               {"result", "ok"},
                               {"files", {(root_ / "GOOD.ASC").string()}}};
  EXPECT_EQ(lines[0], good);
  EXPECT_EQ(lines[1]["contest"], "qso_party");
  EXPECT_EQ(lines[1]["mode"], nullptr);
  EXPECT_EQ(lines[1]["status"], kExitUsage);
  EXPECT_EQ(lines[1]["result"],
            "the log does not say whether the station was in California; "
            "give --california=yes or --california=no");
  EXPECT_EQ(lines[2]["status"], kExitWriteFailed);
  EXPECT_EQ(lines[2]["qsos"], 2);
  EXPECT_EQ(lines[2]["files"], nlohmann::json::array());
  EXPECT_EQ(lines[2]["result"],
            "cannot write " + (root_ / "PROT.ASC").string() + ": permission denied");
  const nlohmann::json missing = {{"log", (root_ / "NONE").string()},
                                  {"path", nullptr},
                                  {"contest", nullptr},
                                  {"mode", nullptr},
                                  {"qsos", nullptr},
                                  {"score", nullptr},
                                  {"status", kExitUsage},
                                  {"result", "no such file or directory"},
                                  {"files", nlohmann::json::array()}};
  EXPECT_EQ(lines[3], missing);
  EXPECT_EQ(lines[4]["log"], (root_ / "\xEF\xBF\xBD\xEF\xBF\xBD").string());
  EXPECT_EQ(lines[4]["status"], 0);
}

// Two logs whose names differ only in case, in one directory, have the same
// outputs: the second fails naming the first, which keeps its outputs; the
// same log named twice is harmless.
TEST_F(BatchOnDisk, ALogWhoseOutputsAnotherLogWritesFails) {
  make(root_ / "93WPXCW.KMR", binaryLog(kWpxLog));
  make(root_ / "93wpxcw.kmr", binaryLog("header|SS CW\n11063|2100|3|K6AAA|1|1|A7305|2\n"));
  const std::string upper = (root_ / "93WPXCW.KMR").string();
  const std::string lower = (root_ / "93wpxcw.kmr").string();
  ASSERT_EQ(batch(host_, {upper}).status, kExitOk);
  const std::map<std::string, std::string> wpxOutputs = files(root_);
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    const BatchRun run = batch(host_, {jobs, "--report", upper, lower, upper});
    EXPECT_EQ(run.status, kExitWriteFailed);
    const std::string reason = "its outputs would replace those of " + upper +
                               ", named before it in this run (the names differ only in case); "
                               "not processed";
    EXPECT_EQ(run.err, "korval: " + lower + ": " + reason + "\n");
    EXPECT_EQ(run.out, upper + "\twpx\tCW\t2\t8\tok\n" + lower + "\t-\t-\t-\t-\t" + reason + "\n" +
                           upper + "\twpx\tCW\t2\t8\tok\n");
    // The WPX log's outputs, none of the SS log's.
    EXPECT_EQ(files(root_), wpxOutputs);
  }
}

// A log found without its extension (L1 as L1.LOG) and another of the same
// LOGID named with its own (L1.CBR) also share their outputs: the second
// fails, the first keeps its outputs.
TEST_F(BatchOnDisk, LogsThatDifferOnlyInExtensionClash) {
  const std::string cabrillo =
      "START-OF-LOG: 3.0\r\nCONTEST: ARRL-SS-CW\r\nCALLSIGN: K1ABC\r\n"
      "QSO:  7000 CW 1994-11-05 2100 K1ABC 1 A 74 CT W6XYZ 12 B 80 SCV\r\nEND-OF-LOG:\r\n";
  make(root_ / "L1.LOG", cabrillo);
  make(root_ / "L1.CBR", cabrillo);
  const std::string first = (root_ / "L1").string();
  const std::string second = (root_ / "L1.CBR").string();
  const BatchRun run = batch(host_, {"--outputs=ascii", first, second});
  EXPECT_EQ(run.status, kExitWriteFailed);
  EXPECT_EQ(run.err, "korval: " + second + ": its outputs would replace those of " + first +
                         ", named before it in this run (both give the outputs the name L1); "
                         "not processed\n");
  EXPECT_TRUE(fs::exists(root_ / "L1.ASC"));
}

// An empty or blank name fails that argument only; the other logs run.
TEST_F(BatchOnDisk, AnEmptyNameFailsThatArgumentOnly) {
  make(root_ / "93WPXCW.KMR", binaryLog(kWpxLog));
  const BatchRun run = batch(host_, {"--outputs=ascii", "", (root_ / "93WPXCW.KMR").string(), " "});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err,
            "korval: '': the name is empty\n"
            "korval: ' ': the name is blank\n");
  EXPECT_TRUE(fs::exists(root_ / "93WPXCW.ASC"));
}

// A name from the command line reaches standard error with its control
// characters escaped: one fault stays one line and moves no cursor.
TEST_F(BatchOnDisk, ControlCharactersInNamesAreEscaped) {
  const BatchRun run = batch(host_, {(root_ / "a\nfake\x1b[2J.kmr").string()});
  EXPECT_EQ(run.status, kExitUsage);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("a\\x0Afake\\x1B[2J"), std::string::npos) << run.err;
}

TEST(BatchOnTheFake, OneCommitPerRunAndTheReasonsGiven) {
  FakeFileSystem files;
  files.files["C:\\KMR\\93WPXCW.KMR"] = binaryLog(kWpxLog);
  const BatchRun run = batch(files, {"93wpxcw"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  ASSERT_EQ(files.commits.size(), 1u);
  EXPECT_EQ(files.commits[0].size(), files.files.size() - 1);

  // A flush failure: nothing of the run is replaced, every file is named.
  FakeFileSystem failing;
  failing.files["C:\\KMR\\93WPXCW.KMR"] = binaryLog(kWpxLog);
  failing.flushFailures["C:\\KMR\\93WPXCW.SUM"] =
      FileFailure{FileError::kOther, "input/output error", "/home/op/KMR/93WPXCW.SUM"};
  const BatchRun flush = batch(failing, {"--outputs=ascii,summary", "93wpxcw"});
  EXPECT_EQ(flush.status, kExitWriteFailed);
  EXPECT_EQ(failing.files.size(), 1u);
  EXPECT_EQ(flush.err,
            "korval: cannot write C:\\KMR\\93WPXCW.ASC: left as it was, since C:\\KMR\\93WPXCW.SUM "
            "could not be written\n"
            "korval: cannot write C:\\KMR\\93WPXCW.SUM: input/output error\n"
            "korval: cannot write C:\\KMR\\93WPXCW.BRK: left as it was, since C:\\KMR\\93WPXCW.SUM "
            "could not be written\n");

  // The reason and the host path of a failed open.
  FakeFileSystem unreadable;
  unreadable.openFileFailures["C:\\KMR\\93wpxcw.KMR"] =
      FileFailure{FileError::kOther, "permission denied", "/home/op/KMR/93wpxcw.kmr"};
  const BatchRun denied = batch(unreadable, {"93wpxcw"});
  EXPECT_EQ(denied.status, kExitUsage);
  EXPECT_EQ(denied.err, "korval: /home/op/KMR/93wpxcw.kmr: permission denied\n");
}

TEST(CommandLine, KeepsTheTypedSpellingOfTheLog) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {
      {"93wpxcw", "C:\\KMR\\93wpxcw.KMR"},
      {"  ./logs/93ssph", "./logs/93ssph.KMR"},
      {"./logs/mylog.kmr", "./logs/mylog.kmr"},
      {"./logs/mylog.Kmr", "./logs/mylog.Kmr"},
      // A typed extension names that file and no other.
      {"./logs/mylog.txt", "./logs/mylog.txt"},
      {"d:logs\\x", "d:logs\\x.KMR"},
      {"d:x.kmr", "d:\\x.kmr"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(typedLogFileName(c.typed), c.name);
  }
}

}  // namespace
}  // namespace korval
