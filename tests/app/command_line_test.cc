/*
 * Turns argument lists and log names into the values the program runs on, and checks the results
 * field by field. Most tests are tables: a row gives the input and the expected fields, the loop
 * parses it, and SCOPED_TRACE names the row in a failure. A rejected command line still yields an
 * Invocation, with the message in error beside the mode and logs, so those can be compared for bad
 * input too. The usage tests take their expectations from the option and output tables. The batch
 * tests go one step further and run the arguments against an in-memory file system, looking at
 * exit status, both streams and the files left behind.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/batch.h"
#include "support/fake_file_system.h"
#include "support/fixture.h"

namespace korval {
namespace {

// Blanks are dropped at the front only: the trailing one in the second case survives, and a line
// of nothing but blanks becomes empty. Upper-casing covers the whole line, path and extension
// included.
TEST(CommandLine, NormalizesLeadingBlanksAndCase) {
  EXPECT_EQ(normalizeCommandLine("   93wpxcw"), "93WPXCW");
  EXPECT_EQ(normalizeCommandLine("d:\\logs\\x.kmr "), "D:\\LOGS\\X.KMR ");
  EXPECT_EQ(normalizeCommandLine("   "), "");
  EXPECT_EQ(joinArguments({"A", "B"}), "A B");
}

TEST(CommandLine, SplitsIntoPathAndIdentifier) {
  struct Case {
    const char* line;
    const char* path;
    const char* id;
  };
  const Case cases[] = {
      {"93WPXCW", "C:\\KMR\\", "93WPXCW"},
      {"D:\\LOGS\\93SSCW.KMR", "D:\\LOGS\\", "93SSCW"},
      {"A:LOG93", "A:\\", "LOG93"},
      {"C:\\LOGS\\", "C:\\LOGS\\", ""},
      // The extension is cut at the final name's last dot only.
      {"..\\LOGS\\93WPX", "..\\LOGS\\", "93WPX"},
      {"./LOGS/93WPXCW.KMR", "./LOGS/", "93WPXCW"},
      {"93WPX.OLD.KMR", "C:\\KMR\\", "93WPX.OLD"},
      {"/HOME/OP/93CQP.KMR", "/HOME/OP/", "93CQP"},
      {"LOGS.V2\\TEST", "LOGS.V2\\", "TEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LogName name = splitCommandLine(c.line);
    EXPECT_EQ(name.logPath, c.path);
    EXPECT_EQ(name.logId, c.id);
  }
}

// Each argument that is not an option names one whole log; options follow
// GNU conventions.
TEST(ParseCommandLine, ModesLogsAndUsageErrors) {
  // An empty error means the arguments were accepted. The logs are expected as typed, lower case
  // and blanks included: parsing does not normalize them.
  struct Case {
    std::vector<std::string> arguments;
    RunMode mode;
    std::vector<std::string> logs;
    const char* error;
  };
  // Several rows fix precedence. A later --help overrides the error of an unknown option before
  // it; of -h and --version the first wins; --batch replaces --key-echo; --check followed by
  // --batch stays in check mode and reports the conflict. After "--" even "--verbose" is a log
  // name, and a lone "-" is one anywhere.
  const Case cases[] = {
      {{}, RunMode::kInteractive, {}, ""},
      {{"93wpxcw"}, RunMode::kInteractive, {"93wpxcw"}, ""},
      {{"my log"}, RunMode::kInteractive, {"my log"}, ""},
      {{"a", "b"},
       RunMode::kInteractive,
       {"a", "b"},
       "one log at a time; quote a name with blanks"},
      {{"--batch", "a", "b"}, RunMode::kBatch, {"a", "b"}, ""},
      {{"--", "-x"}, RunMode::kInteractive, {"-x"}, ""},
      {{"--batch", "--", "--verbose"}, RunMode::kBatch, {"--verbose"}, ""},
      {{"-"}, RunMode::kInteractive, {"-"}, ""},
      {{""}, RunMode::kInteractive, {""}, "no log named"},
      // In batch mode a blank name fails that log only, when the logs run.
      {{"--batch", "  "}, RunMode::kBatch, {"  "}, ""},
      {{"--check", ""}, RunMode::kCheck, {""}, "no log named"},
      {{"--batch"}, RunMode::kBatch, {}, "no log named"},
      {{"-v", "93wpxcw"}, RunMode::kInteractive, {"93wpxcw"}, "unknown option -v"},
      {{"--batch", "-x", "log"}, RunMode::kBatch, {"log"}, "unknown option -x"},
      {{"--bogus=1", "log"}, RunMode::kInteractive, {"log"}, "unknown option --bogus"},
      {{"--verbose", "log"},
       RunMode::kInteractive,
       {"log"},
       "--verbose belongs to batch mode (korval --batch --verbose LOG)"},
      {{"--outputs=ascii", "log"},
       RunMode::kInteractive,
       {"log"},
       "--outputs belongs to batch mode (korval --batch --outputs=LIST LOG)"},
      {{"--batch", "--verbose=yes", "log"},
       RunMode::kBatch,
       {"log"},
       "option --verbose takes no value"},
      {{"--batch", "log", "--outputs"},
       RunMode::kBatch,
       {"log"},
       "option --outputs needs a value (--outputs=LIST)"},
      {{"--batch", "--california=maybe", "log"},
       RunMode::kBatch,
       {"log"},
       "--california takes yes or no, not 'maybe'"},
      {{"log", "--batch"}, RunMode::kBatch, {"log"}, ""},
      {{"--bogus", "--help"}, RunMode::kHelp, {}, ""},
      {{"-h", "--version"}, RunMode::kHelp, {}, ""},
      {{"--version", "-h"}, RunMode::kVersion, {}, ""},
      {{"--key-echo"}, RunMode::kKeyEcho, {}, ""},
      {{"--key-echo", "--batch", "log"}, RunMode::kBatch, {"log"}, ""},
      {{"--check", "log"}, RunMode::kCheck, {"log"}, ""},
      {{"--check"}, RunMode::kCheck, {}, "no log named"},
      {{"--check", "--batch", "log"},
       RunMode::kCheck,
       {"log"},
       "--batch and --check do not go together"},
      {{"--check", "--verbose", "log"},
       RunMode::kCheck,
       {"log"},
       "--verbose belongs to batch mode (korval --batch --verbose LOG)"},
      {{"--batch", "--format=json", "log"},
       RunMode::kBatch,
       {"log"},
       "--format belongs to check mode (korval --check --format=text|json LOG)"},
      {{"--check", "--format=xml", "log"},
       RunMode::kCheck,
       {"log"},
       "unknown format 'xml' (use text or json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joinArguments(c.arguments));
    const Invocation invocation = parseCommandLine(c.arguments);
    EXPECT_EQ(invocation.mode, c.mode);
    // Help and version rows skip this comparison, so the empty lists in those rows are
    // placeholders and not a promise about logs.
    if (c.mode != RunMode::kHelp && c.mode != RunMode::kVersion) {
      EXPECT_EQ(invocation.logs, c.logs);
    }
    EXPECT_EQ(invocation.error, c.error);
  }
}

TEST(ParseCommandLine, CheckOptions) {
  // Mixes the two spellings on purpose: --station takes the next argument as its value, the others
  // carry theirs after "=".
  const Invocation invocation = parseCommandLine({"--check", "--station", "ME.STN", "--year=2023",
                                                  "--format=json", "--california=yes", "log"});
  EXPECT_EQ(invocation.error, "");
  EXPECT_EQ(invocation.mode, RunMode::kCheck);
  EXPECT_EQ(invocation.stationFile, "ME.STN");
  // The year is held as the text that was typed, inside an optional, so a year that was not given
  // stays distinct from an empty one.
  EXPECT_EQ(invocation.profileOverrides.year, std::optional<std::string>("2023"));
  EXPECT_TRUE(invocation.jsonReport);
  EXPECT_EQ(invocation.inCalifornia, std::optional<bool>(true));
  // Batch mode fills in a default list when --outputs is missing, as BatchOptions shows; check
  // mode must leave the list empty.
  EXPECT_TRUE(invocation.outputs.empty());
  // The exports' own profile options are not the check's.
  EXPECT_EQ(parseCommandLine({"--check", "--call=W6XYZ", "log"}).error,
            "--call belongs to batch mode (korval --batch --call=CALL LOG)");
}

TEST(ParseCommandLine, TheFullScreenProgramTakesTheProfileOptions) {
  const Invocation invocation = parseCommandLine(
      {"--station=ME.STN", "--call", "W6XYZ", "--year=1993", "--exchange=A 74 SCV", "log"});
  EXPECT_EQ(invocation.error, "");
  EXPECT_EQ(invocation.mode, RunMode::kInteractive);
  EXPECT_EQ(invocation.stationFile, "ME.STN");
  EXPECT_EQ(invocation.profileOverrides.call, std::optional<std::string>("W6XYZ"));
  // The exchange is a single argument, so its inner blanks must come through unsplit.
  EXPECT_EQ(invocation.profileOverrides.exchange, std::optional<std::string>("A 74 SCV"));
  // Compares the text up to the first newline, which ties the synopsis to the profile options
  // accepted above.
  EXPECT_EQ(usageText().substr(0, usageText().find('\n')),
            "Usage: korval [--station=FILE] [--call=CALL] [--year=YYYY]");
}

TEST(ParseCommandLine, BatchOptions) {
  const Invocation invocation = parseCommandLine(
      {"--batch", "--delete-usa", "--california", "no", "--verbose", "--delete-japan", "log"});
  EXPECT_EQ(invocation.error, "");
  EXPECT_TRUE(invocation.options.dxBase.deleteJapan);
  EXPECT_TRUE(invocation.options.dxBase.deleteUsa);
  // An optional holding false is not equal to an empty one, so this fails if an explicit "no" were
  // treated like an option that was not given.
  EXPECT_EQ(invocation.inCalifornia, std::optional<bool>(false));
  EXPECT_TRUE(invocation.verbose);
  // No --outputs was given, so this is the default set. Vectors compare by position, which makes
  // the order part of the expectation.
  EXPECT_EQ(invocation.outputs, (std::vector<OutputId>{OutputId::kDupes, OutputId::kAscii,
                                                       OutputId::kDxBase, OutputId::kSummary}));
}

// --outputs given twice or naming an output twice writes each once, in the
// order first named; an empty name is a usage error.
TEST(ParseCommandLine, OutputsAreTheUnionInTheOrderFirstNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<OutputId> outputs;
    const char* error;
  };
  // The names come from the output table, so a new output changes no test.
  const std::string unknownPdf = "unknown output 'pdf' (use " + outputNames() + ", all)";
  // The last row points into unknownPdf through c_str(), so that string has to stay alive and
  // unchanged while the table is in use.
  const Case cases[] = {
      {{"--outputs=ascii,ascii"}, {OutputId::kAscii}, ""},
      {{"--outputs=summary", "--outputs=ascii,summary"},
       {OutputId::kSummary, OutputId::kAscii},
       ""},
      {{"--outputs", "dxbase,dupes"}, {OutputId::kDxBase, OutputId::kDupes}, ""},
      {{"--outputs=ascii,"}, {OutputId::kAscii}, "empty name in the --outputs list"},
      {{"--outputs=,ascii"}, {}, "empty name in the --outputs list"},
      {{"--outputs="}, {}, "empty name in the --outputs list"},
      {{"--outputs=ascii,pdf"}, {OutputId::kAscii}, unknownPdf.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joinArguments(c.arguments));
    // Each row is wrapped in --batch and a log name; without them the parse would fail with a mode
    // error or "no log named" instead of the --outputs error under test.
    std::vector<std::string> arguments{"--batch"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("log");
    const Invocation invocation = parseCommandLine(arguments);
    EXPECT_EQ(invocation.error, c.error);
    // For a rejected list the outputs are not compared, so the outputs given in the error rows
    // have no effect.
    if (*c.error == '\0') {
      EXPECT_EQ(invocation.outputs, c.outputs);
    }
  }
}

// --jobs takes a number, in either spelling; --report's value may be left
// out and then never takes the next argument, which stays a log. Options
// may come after the logs; "--" ends them.
TEST(ParseCommandLine, JobsReportAndSeveralLogs) {
  // A jobs value of 0 in an accepted row means that --jobs was not given, since 0 itself is
  // refused as a value.
  struct Case {
    std::vector<std::string> arguments;
    unsigned jobs;
    ReportFormat report;
    std::vector<std::string> logs;
    const char* error;
  };
  // The upper limit is tried from both sides: 1024 passes and 1025 fails. An empty value after "="
  // is a bad number and is quoted as '', while a final --jobs with nothing after it gets the
  // separate "needs a value" message.
  const Case cases[] = {
      {{"a", "b"}, 0, ReportFormat::kNone, {"a", "b"}, ""},
      {{"--jobs=4", "a"}, 4, ReportFormat::kNone, {"a"}, ""},
      {{"a", "--jobs", "16", "b"}, 16, ReportFormat::kNone, {"a", "b"}, ""},
      {{"--jobs=1024", "a"}, 1024, ReportFormat::kNone, {"a"}, ""},
      {{"--report", "json"}, 0, ReportFormat::kText, {"json"}, ""},
      {{"a", "--report=json", "b"}, 0, ReportFormat::kJson, {"a", "b"}, ""},
      {{"--report=text", "a"}, 0, ReportFormat::kText, {"a"}, ""},
      {{"a", "--", "--report", "-b"}, 0, ReportFormat::kNone, {"a", "--report", "-b"}, ""},
      {{"--jobs=0", "a"},
       0,
       ReportFormat::kNone,
       {"a"},
       "--jobs takes a number from 1 to 1024, not '0'"},
      {{"--jobs=1025", "a"},
       0,
       ReportFormat::kNone,
       {"a"},
       "--jobs takes a number from 1 to 1024, not '1025'"},
      {{"--jobs=-2", "a"},
       0,
       ReportFormat::kNone,
       {"a"},
       "--jobs takes a number from 1 to 1024, not '-2'"},
      {{"--jobs=", "a"},
       0,
       ReportFormat::kNone,
       {"a"},
       "--jobs takes a number from 1 to 1024, not ''"},
      {{"a", "--jobs"}, 0, ReportFormat::kNone, {"a"}, "option --jobs needs a value (--jobs=N)"},
      {{"--report=xml", "a"},
       0,
       ReportFormat::kNone,
       {"a"},
       "--report takes json or no value, not 'xml'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joinArguments(c.arguments));
    std::vector<std::string> arguments{"--batch"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Invocation invocation = parseCommandLine(arguments);
    EXPECT_EQ(invocation.error, c.error);
    // Compared for rejected rows as well: a bad option value must not lose the log names around
    // it.
    EXPECT_EQ(invocation.logs, c.logs);
    if (*c.error == '\0') {
      EXPECT_EQ(invocation.jobs, c.jobs);
      EXPECT_EQ(invocation.report, c.report);
    }
  }
  EXPECT_EQ(parseCommandLine({"--report", "a"}).error,
            "--report belongs to batch mode (korval --batch --report[=json] LOG)");
}

// The help lists every option that has a text and every output, from the
// tables, and says what --delete-usa leaves out of a WPX log.
TEST(Usage, MadeFromTheTables) {
  const std::string usage = usageText();
  for (const OptionRow& row : optionTable()) {
    SCOPED_TRACE(std::string(row.name));
    // The character after the name keeps one option from matching as the start of a longer one. A
    // plain switch is sought with a blank, a required value with "=", and a value name starting
    // with '[' with "[=". The empty test comes first because front() must not be called on an
    // empty string.
    const std::string label = std::string(row.name) + (row.valueName.empty()          ? " "
                                                       : row.valueName.front() == '[' ? "[="
                                                                                      : "=");
    // Works in both directions: an option with a help text must appear, and one without must not
    // show up in this form anywhere in the usage.
    EXPECT_EQ(usage.find(label) != std::string::npos, !row.help.empty());
  }
  for (const OutputRow& row : outputTable()) {
    EXPECT_NE(usage.find(std::string(row.batchName)), std::string::npos) << row.batchName;
  }
  EXPECT_NE(usage.find("for a WPX log, the QSOs whose points digit is 0"), std::string::npos)
      << usage;
  // Measures each line without its newline: for "abc\nde\n" the lengths are 3 and 2. The condition
  // sets end before the body or the step reads it. Text after the last newline is not measured, so
  // the usage has to end in one for its last line to count.
  for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
}

// Shares its phrase with the usage test above; rewording the help means changing the README and
// both expectations.
TEST(Usage, ReadmeSaysWhatDeleteUsaDoesForWpx) {
  const std::string readme = testing::readSourceFile("README.md");
  EXPECT_NE(readme.find("points digit is 0"), std::string::npos);
}

// A list of files written that does not reach standard output is a
// failure, reported on standard error.
TEST(Batch, ALostVerboseListExitsOne) {
  // No put area is ever set, so the first character written reaches overflow, and its eof makes
  // the stream set badbit. That state is what lets a run find out that its output was lost.
  class FullBuffer final : public std::streambuf {
   protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
  };
  testing::FakeFileSystem files;
  files.files["C:\\KMR\\93WPXCW.KMR"] =
      testing::logBinary("header|WPXCW\n10233|0000|3|K6AAA|1|1|K6|3\n");
  FullBuffer full;
  std::ostream out(&full);
  std::ostringstream err;
  EXPECT_EQ(runBatch({"--batch", "--verbose", "--outputs=ascii", "93WPXCW"}, files, out, err),
            kExitWriteFailed);
  EXPECT_EQ(err.str(), "korval: standard output: write error\n");
  // The log's own output was written before the list failed, and it stays in place despite the
  // exit status.
  EXPECT_TRUE(files.files.count("C:\\KMR\\93WPXCW.ASC"));

  // Without --verbose nothing is written there, so nothing is lost.
  std::ostringstream quiet;
  // The test does not reset out, which still carries the failure of the first run. Exit status 0
  // therefore also shows that the state of this stream does not count when nothing is to be
  // listed.
  EXPECT_EQ(runBatch({"--batch", "--outputs=ascii", "93WPXCW"}, files, out, quiet), kExitOk);
  EXPECT_EQ(quiet.str(), "");
}

// Two --outputs and a repeated name write each file once, in order.
TEST(Batch, EachOutputOnceInTheOrderFirstNamed) {
  testing::FakeFileSystem files;
  files.files["C:\\KMR\\93WPXCW.KMR"] =
      testing::logBinary("header|WPXCW\n10233|0000|3|K6AAA|1|1|K6|3\n");
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"--batch", "--verbose", "--outputs=summary", "--outputs=ascii,summary",
                      "--outputs=ascii", "93wpxcw"},
                     files, out, err),
            kExitOk);
  EXPECT_EQ(err.str(), "");
  // The four mentions shrink to summary, then ascii. Summary accounts for two files, .SUM and
  // .BRK, so two outputs give three lines. The lower-case name still finds the upper-case file.
  EXPECT_EQ(out.str(), "C:\\KMR\\93WPXCW.SUM\nC:\\KMR\\93WPXCW.BRK\nC:\\KMR\\93WPXCW.ASC\n");
}

}  // namespace
}  // namespace korval
