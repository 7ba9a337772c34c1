/*
 * Drives the menu's four generators with scripted keys and the batch mode with argument lists, and
 * compares the files, screens and messages they leave. Most tests work on an in-memory file system
 * holding one log; they push keys, run until the program ends or the keys run out, and then look
 * at the screen and the stored files. Running out of keys is the usual end here, because it
 * freezes the screen at the point where the program waits. The last test uses a real directory, to
 * get a refusal from the system itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/shell.h"
#include "support/fake_file_system.h"
#include "support/fixture.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

using testing::FakeFileSystem;

// The full name that the program forms from 93WPXCW on the command line. The fake file system
// finds files by this exact text.
constexpr const char* kLogName = "C:\\KMR\\93WPXCW.KMR";
// Four records, with K6AAA in two of them and one Japanese call, JA1ABC. The size check in the
// DX-Base test counts on these numbers.
constexpr const char* kWpxLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0001|11|W1AW|2|5|W1|1\n"
    "10233|0002|3|JA1ABC|3|7|JA1|3\n"
    "10233|0003|3|K6AAA|4|8||0\n";

// Each call builds a fresh file system, so files written by one case cannot show up in another.
FakeFileSystem filesWithLog(const char* text = kWpxLog) {
  FakeFileSystem files;
  files.files[kLogName] = testing::logBinary(text);
  return files;
}

// One run of the program with its own keys, screen and context. The device must be declared before
// the console, which is constructed from it.
struct Session {
  ScriptedDevice device;
  Console console{device};
  Context context;
  /// Runs with the command-line log accepted, then the given keys; returns
  /// -1 when the keys ran out.
  int operator()(FakeFileSystem& files, const std::vector<Key>& keys) {
    // The program first asks to confirm the log named on the command line; this key answers, so
    // the caller's keys start at the menu.
    device.push(kKeyEnter);
    for (const Key& k : keys) device.push(k);
    try {
      return runInteractive(context, console, files, "93WPXCW");
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
};

// The names of all files but the log itself. It hides the function of the same name in korval,
// which takes no arguments and is therefore called below as korval::outputNames().
std::set<std::string> outputNames(const FakeFileSystem& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files.files) {
    if (name != kLogName) names.insert(name);
  }
  return names;
}

TEST(MenuGenerators, EachKeyWritesItsFilesAndLeavesTheMenuAlone) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::set<std::string> files;
  };
  // Enter takes the answer shown: yes for creating a file, no for both delete questions. The '?'
  // in the summary case also counts as yes, while 'n' and 'N' decline. A declined DX-Base file
  // asks no delete questions, so the next key already goes to the menu.
  const std::vector<Case> cases = {
      {"dupes",
       {Key("d"), kKeyEnter},
       {"C:\\KMR\\93WPXCW.20C", "C:\\KMR\\93WPXCW.20S", "C:\\KMR\\93WPXCW.PFX"}},
      {"ascii", {Key("A"), Key("y")}, {"C:\\KMR\\93WPXCW.ASC"}},
      {"dxbase", {Key("x"), kKeyEnter, kKeyEnter, kKeyEnter}, {"C:\\KMR\\93WPXCW.SDF"}},
      {"summary", {Key("S"), Key("?")}, {"C:\\KMR\\93WPXCW.SUM", "C:\\KMR\\93WPXCW.BRK"}},
      {"declined",
       {Key("D"), Key("n"), Key("a"), Key("N"), Key("x"), Key("n"), Key("s"), Key("n")},
       {}},
  };
  // A run with no further keys gives the untouched menu that each case must return to.
  Session reference;
  FakeFileSystem referenceFiles = filesWithLog();
  ASSERT_EQ(reference(referenceFiles, {}), -1);
  const std::string menu = reference.console.screen().text();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files = filesWithLog();
    Session run;
    ASSERT_EQ(run(files, c.keys), -1);
    EXPECT_EQ(outputNames(files), c.files);
    EXPECT_EQ(run.console.screen().text(), menu) << "rows 22 and 23 erased, menu untouched";
    EXPECT_EQ(run.console.screen().cursorRow(), 14);
    EXPECT_EQ(run.console.screen().cursorColumn(), 45);
    EXPECT_EQ(run.device.bells(), 0);
  }
}

// Each session stops one question later than the one before. They can share the files, since only
// the last one gets as far as writing.
TEST(MenuGenerators, DxBaseQuestionsAndTheirErasing) {
  FakeFileSystem files = filesWithLog();
  Session run;
  ASSERT_EQ(run(files, {Key("x")}), -1);
  EXPECT_EQ(run.console.screen().rowText(22).substr(14, 40),
            " Create DX-Base import log file (Y/N)?:Y");
  Session japan;
  ASSERT_EQ(japan(files, {Key("x"), kKeyEnter}), -1);
  // This question is 28 characters and the one before it 40, so the 17 blanks prove that its tail
  // was erased.
  EXPECT_EQ(japan.console.screen().rowText(22).substr(14, 45),
            " Delete Japan QSO's (Y/N)?:N" + std::string(17, ' '));
  Session usa;
  ASSERT_EQ(usa(files, {Key("x"), kKeyEnter, Key("n")}), -1);
  // Two characters shorter than the Japan question; the four blanks cover what it would have left.
  EXPECT_EQ(usa.console.screen().rowText(22).substr(14, 30), " Delete USA QSO's (Y/N)?:N    ");

  // Japan left out: the JA1ABC line is gone.
  Session both;
  ASSERT_EQ(both(files, {Key("x"), kKeyEnter, Key("y"), Key("n")}), -1);
  const std::string& sdf = files.files["C:\\KMR\\93WPXCW.SDF"];
  // Three of the four records remain, at 94 bytes each: 282 bytes. The USA calls stay because that
  // question was answered with 'n'.
  EXPECT_EQ(sdf.size(), 3u * 94u);
  EXPECT_EQ(sdf.find("JA1ABC"), std::string::npos);
}

TEST(MenuGenerators, AFailedWriteIsReportedAndTheMenuGoesOn) {
  FakeFileSystem files = filesWithLog();
  files.writeFailures["C:\\KMR\\93WPXCW.ASC"] =
      WriteFailure{FileError::kOther, "Read-only file system", {}};
  Session run;
  ASSERT_EQ(run(files, {Key("a"), kKeyEnter}), -1);
  EXPECT_EQ(run.console.screen().rowText(15).substr(29, 22), "  FILE WRITE ERROR!!  ");
  // The text starts in column 14, and the reason in the next row starts in the same column.
  EXPECT_EQ(run.console.screen().rowText(16).substr(0, 53),
            "*            Cannot write the file C:\\KMR\\93WPXCW.ASC");
  EXPECT_EQ(run.console.screen().rowText(17).substr(13, 22), "Read-only file system.");

  // The write still fails here. The second Enter accepts the question, the third closes the error
  // box, and row 16, which the box had covered, must show its menu line again before the program
  // quits with 0.
  Session after;
  ASSERT_EQ(after(files, {Key("a"), kKeyEnter, kKeyEnter, Key("q"), Key("y")}), 0);
  EXPECT_EQ(after.console.screen().rowText(16).substr(26, 25), "\xB3   (D)upesheets        \xB3");
}

TEST(Batch, WritesTheSameBytesAsTheMenu) {
  FakeFileSystem menuFiles = filesWithLog();
  Session run;
  ASSERT_EQ(run(menuFiles, {Key("d"), kKeyEnter, Key("a"), kKeyEnter, Key("x"), kKeyEnter, Key("y"),
                            Key("y"), Key("s"), kKeyEnter, Key("q"), Key("y")}),
            0);

  FakeFileSystem batchFiles = filesWithLog();
  std::ostringstream out, err;
  // Without --outputs every output is written. The two delete options match the two 'y' answers
  // above, and the lower-case log name must lead to the same upper-case file names.
  EXPECT_EQ(runBatch({"--batch", "--delete-japan", "--delete-usa", "--verbose", "93wpxcw"},
                     batchFiles, out, err),
            kExitOk);
  EXPECT_EQ(err.str(), "");
  // Compares the whole maps, names and bytes, so a missing or an extra file fails too.
  EXPECT_EQ(batchFiles.files, menuFiles.files);
  EXPECT_NE(out.str().find("C:\\KMR\\93WPXCW.SUM\n"), std::string::npos);
}

TEST(Batch, ExitStatusesAndMessages) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* log;  // text form, or null for no log file
    int status;
    // Null where the wording is left open: then only the leading log name and the single line are
    // checked.
    const char* message;
  };
  // The names come from the output table, so a new output changes no test.
  const std::string unknownPdf =
      "korval: unknown output 'pdf' (use " + korval::outputNames() + ", all); see korval --help\n";
  // The cases keep only a pointer into unknownPdf, so that string has to outlive them. The two
  // location cases differ just in --california: a KMR log is refused without it and accepted with
  // it.
  const std::vector<Case> cases = {
      {"missing log",
       {"--batch", "93WPXCW"},
       nullptr,
       kExitUsage,
       "korval: C:\\KMR\\93WPXCW.KMR: file not found\n"},
      {"no log named",
       {"--batch"},
       kWpxLog,
       kExitUsage,
       "korval: no log named; see korval --help\n"},
      {"bad output",
       {"--batch", "--outputs=ascii,pdf", "93WPXCW"},
       kWpxLog,
       kExitUsage,
       unknownPdf.c_str()},
      {"old format", {"--batch", "93WPXCW"}, "header|XYZ\n", kExitUsage, nullptr},
      {"location unknown", {"--batch", "93WPXCW"}, "header|KMR\n", kExitUsage, nullptr},
      {"location given", {"--batch", "--california=no", "93WPXCW"}, "header|KMR\n", kExitOk, ""},
      {"quiet", {"--batch", "--outputs=summary", "93WPXCW.KMR"}, kWpxLog, kExitOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files = c.log ? filesWithLog(c.log) : FakeFileSystem();
    std::ostringstream out, err;
    EXPECT_EQ(runBatch(c.arguments, files, out, err), c.status);
    // Holds for the successful cases as well: without --verbose nothing goes to standard output.
    EXPECT_EQ(out.str(), "");
    if (c.message) {
      EXPECT_EQ(err.str(), c.message);
    } else {
      const std::string message = err.str();
      EXPECT_EQ(message.rfind("korval: C:\\KMR\\93WPXCW.KMR: ", 0), 0u) << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    }
  }
}

// One failed file does not stop the rest: the summary's .BRK file and the .ASC file are still
// written, and only the exit status and one message tell of the failure.
TEST(Batch, AnOutputThatCannotBeWrittenExitsOne) {
  FakeFileSystem files = filesWithLog();
  files.writeFailures["C:\\KMR\\93WPXCW.SUM"] =
      WriteFailure{FileError::kOther, "No space left on device", {}};
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"--batch", "--outputs=summary,ascii", "93WPXCW"}, files, out, err),
            kExitWriteFailed);
  EXPECT_EQ(err.str(), "korval: cannot write C:\\KMR\\93WPXCW.SUM: No space left on device\n");
  EXPECT_TRUE(files.files.count("C:\\KMR\\93WPXCW.BRK"));
  EXPECT_TRUE(files.files.count("C:\\KMR\\93WPXCW.ASC"));
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// The menu writes each generator's files as one commit in the directory the
// log was opened in, and the log named on the command line is looked for as
// typed first.
TEST(MenuGenerators, TheTypedLogIsOpenedAndEachGeneratorIsOneCommit) {
  // Two logs whose names differ only in case. The upper-case one has four records and the
  // lower-case one a single record, so a count of 1 shows that the typed name won.
  FakeFileSystem files;
  std::string upper, lower, error;
  ASSERT_TRUE(kmrTextToBinary(kWpxLog, upper, error)) << error;
  ASSERT_TRUE(kmrTextToBinary("header|WPXCW\n10233|0000|3|K6AAA|1|1|K6|3\n", lower, error));
  files.files["C:\\KMR\\93WPXCW.KMR"] = upper;
  files.files["C:\\KMR\\93wpxcw.KMR"] = lower;
  // Gives the log a host path, whose directory is where the outputs must go, although their own
  // names stay in upper case.
  files.hostPaths["C:\\KMR\\93wpxcw.KMR"] = "/home/op/KMR/93wpxcw.kmr";
  ScriptedDevice device;
  Console console(device);
  Context context;
  for (const Key& key : {kKeyEnter, Key("d"), kKeyEnter, Key("a"), kKeyEnter}) device.push(key);
  EXPECT_THROW(runInteractive(context, console, files, "93WPXCW", "93wpxcw"), ScriptExhausted);
  EXPECT_EQ(context.qsoCount(), 1);
  EXPECT_EQ(context.logHostPath, "/home/op/KMR/93wpxcw.kmr");
  // One commit for 'd' and one for 'a'; a generator that committed file by file would give more.
  ASSERT_EQ(files.commits.size(), 2u);
  EXPECT_GT(files.commits[0].size(), 1u);  // all the dupe sheets at once
  EXPECT_EQ(files.commits[1], std::vector<std::string>{"/home/op/KMR/93WPXCW.ASC"});
  // The screens keep the design's name.
  EXPECT_NE(console.screen().rowText(9).find("C:\\KMR\\93WPXCW"), std::string::npos)
      << console.screen().rowText(9);
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// A write-protected output on a real directory: the menu's box names the file
// and the system's reason, and the old file stays as it was.
TEST(MenuGenerators, AWriteProtectedOutputShowsTheWriteErrorBox) {
  namespace fs = std::filesystem;
  // The process number keeps test programs running at the same time apart; leftovers under the
  // same number are removed first.
  const fs::path dir = fs::temp_directory_path() / ("korval-menu-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string binary, error;
  ASSERT_TRUE(kmrTextToBinary(kWpxLog, binary, error)) << error;
  // The temporary stream is closed at the end of the statement, so the log is complete on disk
  // before the program opens it.
  std::ofstream(dir / "93wpxcw.kmr", std::ios::binary) << binary;
  std::ofstream(dir / "93WPXCW.ASC", std::ios::binary) << "old";
  fs::permissions(dir / "93WPXCW.ASC", fs::perms::owner_read | fs::perms::group_read);

  HostFileSystem files;
  ScriptedDevice device;
  Console console(device);
  Context context;
  for (const Key& key : {kKeyEnter, Key("a"), kKeyEnter}) device.push(key);
  const std::string typed = (dir / "93wpxcw").string();
  // Passes both forms of the name: the normalized one appears on the screens, the typed one finds
  // the real file.
  EXPECT_THROW(runInteractive(context, console, files, normalizeCommandLine(typed), typed),
               ScriptExhausted);
  EXPECT_EQ(console.screen().rowText(15).substr(29, 22), "  FILE WRITE ERROR!!  ");
  // Searched for rather than compared at a fixed column, because the length of the temporary path
  // decides where the text starts.
  EXPECT_NE(console.screen().rowText(16).find("Cannot write the file " +
                                              normalizeCommandLine(typed) + ".ASC"),
            std::string::npos)
      << console.screen().rowText(16);
  EXPECT_NE(console.screen().rowText(17).find("Permission denied."), std::string::npos)
      << console.screen().rowText(17);
  // Reads the file back to show that the refused write neither emptied nor replaced it.
  std::ifstream in(dir / "93WPXCW.ASC", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korval
