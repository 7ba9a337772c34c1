// Station profiles on the host: every failure to open one gives the
// system's reason and the host path as found; hostile values from logs and
// options reach standard error escaped, one fault a line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sstream>

#include "app/batch.h"
#include "hardening/hardening_support.h"
#include "log/files/file_system.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

// Keeps the two streams apart so that a test can compare standard error as a whole.
struct BatchRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Calls runBatch inside the test process instead of starting the program, with string streams in
// place of the standard ones but the host's real files. The arguments are taken by value because
// "--batch" is put in front of them.
BatchRun batch(std::vector<std::string> arguments) {
  HostFileSystem files;
  std::ostringstream out, err;
  arguments.insert(arguments.begin(), "--batch");
  BatchRun run;
  run.status = runBatch(arguments, files, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string sample(const char* name) {
  return readFile(fs::path(KORVAL_SOURCE_DIR) / "samples" / name);
}

TEST(ProfileFiles, AFailureToOpenGivesTheSystemsReason) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  writeFile(dir / "93WPXCW.KMR", sample("93WPXCW.KMR"));
  const std::string profile = "CALLSIGN: W6XYZ\n";
  // Written before its mode is cleared, since an ordinary user could not open a file of mode 0 for
  // writing.
  writeFile(dir / "locked.stn", profile);
  ::chmod((dir / "locked.stn").c_str(), 0);
  fs::create_directories(dir / "folder.stn");
  // Nothing ever opens the writing end, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo((dir / "fifo.stn").c_str(), 0600), 0);
  // Each link names the other, relative to their own directory, so following either one never
  // reaches a file.
  fs::create_symlink("loop2.stn", dir / "loop1.stn");
  fs::create_symlink("loop1.stn", dir / "loop2.stn");
  fs::create_directories(dir / "twins");
  // The names differ only in case and the row below asks for "A.stn", which equals neither but
  // matches both once case is ignored. This needs a file system that tells case apart; elsewhere
  // the second write would replace the first file.
  writeFile(dir / "twins" / "A.STN", profile);
  writeFile(dir / "twins" / "a.stn", profile);

  struct Row {
    std::string station;
    std::string message;
  };
  std::vector<Row> rows = {
      {(dir / "folder.stn").string(), (dir / "folder.stn").string() + ": is a directory"},
      {(dir / "fifo.stn").string(), (dir / "fifo.stn").string() + ": not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {(dir / "loop1.stn").string(),
       (dir / "loop1.stn").string() + ": too many levels of symbolic links"},
      {(dir / "twins" / "A.stn").string(),
       (dir / "twins" / "A.stn").string() + ": ambiguous: A.STN and a.stn"},
      {(dir / "none.stn").string(), (dir / "none.stn").string() + ": no such file or directory"},
  };
  // The superuser reads a file whatever its mode.
  if (::geteuid() != 0) {
    rows.push_back(
        {(dir / "locked.stn").string(), (dir / "locked.stn").string() + ": permission denied"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.station);
    const BatchRun run =
        batch({"--outputs=cabrillo", "--station=" + row.station, (dir / "93WPXCW.KMR").string()});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, row.message + "\n");
  }

  // Too many open files: the limit lowered so far that the profile is the
  // file too many.
  struct rlimit before {};
  // The limit holds for the whole process, so the old value is kept to be put back after the
  // attempt.
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  int spare[64];
  int opened = 0;
  struct rlimit low = before;
  // Only the soft limit goes down; with the hard one untouched, an ordinary user can raise it
  // again.
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  {
    const std::string station = (dir / "twins" / "A.STN").string();
    std::unique_ptr<ReadableFile> file;
    HostFileSystem files;
    // Takes every free descriptor until the system refuses one. With just 0 to 2 in use, 61 opens
    // succeed and the next fails; the bound of 64 keeps the index inside the array.
    for (; opened < 64; ++opened) {
      spare[opened] = ::open("/dev/null", O_RDONLY);
      if (spare[opened] < 0) break;
    }
    const std::optional<FileFailure> failure = files.openFile(station, file);
    // The spares go back before the assertions, because a failed ASSERT leaves the test at once.
    for (int i = 0; i < opened; ++i) ::close(spare[i]);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "too many open files");
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
}

// The profile beside the log is named by the host path of the log's
// directory, not by an upper-cased DOS name.
TEST(ProfileFiles, TheProfileBesideTheLogIsNamedByItsHostPath) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path() / "MixedCase" / "SubDir";
  fs::create_directories(dir);
  writeFile(dir / "93ssph.kmr", sample("93SSPH.KMR"));
  const std::string log = (dir / "93ssph.kmr").string();

  // No profile exists yet and the call comes from an option, so the exchange is what is missing.
  // The expected path keeps the directory's mixed case and upper-cases only the file name made
  // from the log's.
  const BatchRun missing = batch({"--outputs=cabrillo", "--call=W6XYZ", log});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_EQ(missing.err, (dir / "93SSPH.STN").string() +
                             ": no EXCHANGE (the sent Sweepstakes exchange, PREC CHECK SECTION); "
                             "no such file; write it or give --exchange\n");

  // Now the file exists in lower case, and the message must use that spelling. The bad section
  // stands on the second line, hence ":2:".
  writeFile(dir / "93ssph.stn", "CALLSIGN: W6XYZ\nEXCHANGE: A 74 XYZ\n");
  const BatchRun faulty = batch({"--outputs=cabrillo", log});
  EXPECT_EQ(faulty.status, kExitUsage);
  EXPECT_EQ(faulty.err, (dir / "93ssph.stn").string() + ":2: section 'XYZ' is no ARRL section\n");
}

// A profile of a million faults says twenty and counts the rest.
TEST(ProfileFiles, ManyFaultsAreListedUpToTwentyThenCounted) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "93WPXCW.KMR", sample("93WPXCW.KMR"));
  // Two bytes a line fill exactly 1 MiB, which makes 524,288 lines, each a fault for want of a
  // colon.
  std::string lines;
  while (lines.size() + 2 <= (std::size_t{1} << 20)) lines += "x\n";
  writeFile(scratch.path() / "BAD.STN", lines);
  const std::string station = (scratch.path() / "BAD.STN").string();
  const BatchRun run = batch({"--outputs=cabrillo", "--call=W6XYZ", "--station=" + station,
                              (scratch.path() / "93WPXCW.KMR").string()});
  EXPECT_EQ(run.status, kExitUsage);
  std::istringstream err(run.err);
  std::vector<std::string> shown;
  for (std::string line; std::getline(err, line);) shown.push_back(line);
  // Twenty faults and the line that counts the rest. The check comes before the indexing below,
  // and its message is cut so that a failure does not flood the output.
  ASSERT_EQ(shown.size(), 21u) << run.err.substr(0, 2000);
  EXPECT_EQ(shown[0], station + ":1: not a TAG: value line (no colon)");
  EXPECT_EQ(shown[19], station + ":20: not a TAG: value line (no colon)");
  // 524,288 lines less the twenty shown leaves 524,268.
  EXPECT_EQ(shown[20], station + ": and " + std::to_string(lines.size() / 2 - 20) + " more faults");
}

// Values of the log that a warning quotes are escaped, and the warning says
// what the file holds; odd calls are exported with a warning.
TEST(ProfileFiles, ExportWarningsQuoteLoggedValuesEscaped) {
  ScratchDirectory scratch;
  const fs::path dir = scratch.path();
  std::vector<QsoRecord> records = plainRecords(6);
  // Blanks go in first so that nothing of the former exchange is left behind a shorter text; a
  // longer one is cut to five characters.
  auto setExchange = [](QsoRecord& r, std::string_view text) {
    std::fill(r.exchange.begin(), r.exchange.end(), ' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 5), r.exchange.begin());
  };
  auto setCall = [](QsoRecord& r, std::string_view text) {
    std::fill(r.callSign.begin(), r.callSign.end(), ' ');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 10), r.callSign.begin());
  };
  // All records get a QTH that raises no warning, so the two changed next are the only ones to
  // draw a QTH warning.
  for (QsoRecord& r : records) setExchange(r, "SCLA");
  setExchange(records[0], "\x1b[2J");
  setExchange(records[1], "AB\xe9");
  setCall(records[2], "<EOR>");
  setCall(records[3], "<CALL:4>XX");
  setCall(records[4], "K<1A");
  setCall(records[5], "K:1C");
  writeFile(dir / "93CQP.KMR", logBytes("KMROS", records));
  writeFile(dir / "93CQP.STN",
            "CALLSIGN: W6XYZ\nEXCHANGE: NV\nCATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-POWER: LOW\n");
  const BatchRun run = batch({"--outputs=cabrillo,adif", (dir / "93CQP.KMR").string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  const std::string where = (dir / "93CQP.LOG").string() + ":";
  std::istringstream err(run.err);
  std::vector<std::string> lines;
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  // One warning for each of the six records, in record order, which the indexes below rely on.
  ASSERT_EQ(lines.size(), 6u) << run.err;
  // The quoted value shows the byte as an escape, while the value written to the log has a
  // question mark in its place.
  EXPECT_NE(lines[0].find(": QSO 1: QTH '\\x1B[2J' is no county; written as ?[2J"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find(": QSO 2: QTH 'AB\\xE9' is no county; written as AB?"), std::string::npos)
      << lines[1];
  const char* calls[] = {"<EOR>", "<CALL:4>XX", "K<1A", "K:1C"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(calls[i]);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(lines[2 + i].rfind(where, 0), 0u) << lines[2 + i];
    EXPECT_NE(lines[2 + i].find(": QSO " + std::to_string(3 + i) + ": call '" + calls[i] +
                                "' holds characters other than letters, digits and /; "
                                "written as logged"),
              std::string::npos)
        << lines[2 + i];
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find('\xe9'), std::string::npos);
  }
  // The ADIF keeps each call whole, its length said.
  const std::string adif = readFile(dir / "93CQP.ADI");
  // The length of 10 makes a reader take the next ten characters as data, so the tag-like text
  // inside the call is not read as a tag.
  EXPECT_NE(adif.find("<CALL:10><CALL:4>XX"), std::string::npos);
  EXPECT_NE(adif.find("<CALL:5><EOR>"), std::string::npos);
}

}  // namespace
}  // namespace korval::hardening
