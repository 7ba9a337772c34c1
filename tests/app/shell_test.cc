/*
 * Drives the whole interactive program with scripted keys and checks the text, colours and cursor
 * it leaves on the screen, together with its exit status and loaded state. A test stores logs in a
 * fake file system, queues keys and starts a run; when the keys run out the device throws, which
 * leaves the screen as it stood at the prompt under test. Keys must be queued before the run,
 * since nothing adds more while it waits. Tests with several runs either reset the shared fixture
 * or build a local device, console and context. The last test works on the real disk instead.
 */
#include "app/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>

#include "support/fake_file_system.h"
#include "support/fixture.h"

namespace korval {
namespace {

using testing::FakeFileSystem;

// A header and two QSO records, so a complete load gives a qsoCount() of 2. The menu shows the
// header's WPXCW as contest WPX and mode CW.
constexpr const char* kWpxLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0001|3|W1AW|2|5|W1|1\n";

// Pads or cuts to the screen width, because rowText() returns full rows; padded("") stands for a
// blank row.
std::string padded(std::string text) {
  text.resize(kScreenColumns, ' ');
  return text;
}

// A row as it should read: texts placed at 1-based columns on a blank row.
std::string row(std::initializer_list<std::pair<int, std::string>> parts) {
  // Starting from blanks means a comparison also proves that nothing else stands on the row. Later
  // parts overwrite earlier ones. A text that runs past the last column makes the string longer
  // than a screen row, so the comparison fails instead of passing unnoticed.
  std::string line(kScreenColumns, ' ');
  for (const auto& [column, text] : parts) line.replace(column - 1, text.size(), text);
  return line;
}

// GoogleTest builds a new fixture for each test, so logs and keys do not carry over between tests;
// reset() serves further runs within one test.
class ShellTest : public ::testing::Test {
 protected:
  // The name has to be the full path as the program will ask for it: upper case, with directory
  // and extension. A second call with the same name replaces the log.
  void addLog(const std::string& name, const std::string& text) {
    files_.files[name] = testing::logBinary(text);
  }
  // Adds to the same script as type(), so the two can be mixed and the order of the calls is the
  // order in which the program reads the keys.
  void keys(std::initializer_list<Key> list) {
    for (const Key& k : list) device_.push(k);
  }
  void type(std::string_view text) { device_.type(text); }
  /// Runs the program until it ends; returns its status, or -1 when the key
  /// script ran out first (the screen then shows where it waited).
  int run(const std::string& commandLine = "") {
    // Only the exhausted script is caught here; another exception leaves run() and fails the test.
    // The statuses expected below are 0 for a quit and 1 for a refused log, so -1 cannot be
    // confused with either.
    try {
      return runInteractive(context_, console_, files_, commandLine);
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  /// Starts a fresh program run: new keys, state and screen; files stay.
  void reset() {
    // Assigned in place, because console_ was built on this very object and must see the keys
    // pushed after the reset. Since files_ is not touched, a test that wants another log or open
    // failure has to set it itself.
    device_ = ScriptedDevice();
    context_ = Context();
    console_.screen() = Screen();
  }
  std::string screenRow(int r) const { return console_.screen().rowText(r); }
  const Cell& cell(int r, int c) const { return console_.screen().cell(r, c); }

  // Declared before console_, which is constructed from it; members are initialised in the order
  // of their declaration.
  ScriptedDevice device_;
  Console console_{device_};
  Context context_;
  FakeFileSystem files_;
};

// No key is queued, so the run ends at its first wait and the screen is the untouched welcome
// screen.
TEST_F(ShellTest, WelcomeScreenAndIdentifierPrompt) {
  EXPECT_EQ(run(), -1);  // waits in the identifier field
  EXPECT_EQ(screenRow(3), row({{22, "W E L C O M E   T O  K O R V A L"}}));
  EXPECT_EQ(screenRow(5),
            row({{12, "Post-Contest logging program for the KMR, WPX and SS contests"}}));
  EXPECT_EQ(screenRow(6), row({{34, "Version 1.5"}}));
  EXPECT_EQ(screenRow(9), "\xDA" + std::string(78, '\xC4') + "\xBF");
  // The prompt has 42 characters from column 10, so it ends at column 51; the input field starts
  // at column 54, after two blanks.
  EXPECT_EQ(screenRow(13),
            row({{1, "\xB3"}, {10, "Enter identifier of logs for this session:"}, {80, "\xB3"}}));
  EXPECT_EQ(screenRow(24), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(screenRow(25), row({{4, " ENTER "},
                                {11, "-Selection OK"},
                                {34, " F1 "},
                                {38, "-Start over"},
                                {58, " ESC "},
                                {63, "-Quit KORVAL"}}));
  EXPECT_EQ(cell(25, 4).attribute, makeAttribute(kBlack, kLightGrey));
  EXPECT_EQ(cell(25, 11).attribute, makeAttribute(kLightGrey, kBlack));
  // The identifier field: 8 cells in 0 on 7, the cursor in its first cell.
  EXPECT_EQ(cell(13, 54).attribute, makeAttribute(kBlack, kLightGrey));
  EXPECT_EQ(cell(13, 61).attribute, makeAttribute(kBlack, kLightGrey));
  // The field covers columns 54 to 61, so column 62 is the first cell that must be back in the
  // normal colour.
  EXPECT_EQ(cell(13, 62).attribute, makeAttribute(kLightGrey, kBlack));
  EXPECT_EQ(console_.screen().cursorRow(), 13);
  EXPECT_EQ(console_.screen().cursorColumn(), 54);
}

TEST_F(ShellTest, TypedLogReachesTheMenuAndQuits) {
  addLog("C:\\KMR\\93WPXCW.KMR", kWpxLog);
  type("93wpxcw\r");
  keys({kKeyEnter});     // default directory
  EXPECT_EQ(run(), -1);  // waits at the menu
  EXPECT_EQ(context_.logPath, "C:\\KMR\\");
  EXPECT_EQ(context_.logId, "93WPXCW");
  EXPECT_EQ(screenRow(3), row({{23, "W E L C O M E   T O  K O R V A L "}}));
  EXPECT_EQ(screenRow(6), row({{34, "Version 2.0"}}));
  EXPECT_EQ(screenRow(9), row({{25, "Log File ID: C:\\KMR\\93WPXCW.KMR"}}));
  EXPECT_EQ(screenRow(10), row({{29, "Contest:"}, {38, "WPX"}}));
  EXPECT_EQ(screenRow(11), row({{32, "Mode:"}, {38, "CW"}}));
  // The menu box is 25 cells wide, a corner, 23 line characters and a corner, which puts its right
  // edge at column 51.
  EXPECT_EQ(screenRow(13), row({{27, "\xDA" + std::string(23, '\xC4') + "\xBF"}}));
  EXPECT_EQ(screenRow(14), row({{27, "\xB3"}, {30, "Make Selection:"}, {51, "\xB3"}}));
  EXPECT_EQ(screenRow(17), row({{27, "\xB3"}, {31, "D(X)-BASE log"}, {51, "\xB3"}}));
  EXPECT_EQ(screenRow(20), row({{27, "\xC0" + std::string(23, '\xC4') + "\xD9"}}));
  EXPECT_EQ(screenRow(22), padded(""));
  // The cursor waits directly after "Make Selection:", whose 15 characters start at column 30,
  // hence column 45.
  EXPECT_EQ(console_.screen().cursorRow(), 14);
  EXPECT_EQ(console_.screen().cursorColumn(), 45);
  EXPECT_TRUE(console_.screen().cursorVisible());
  EXPECT_EQ(context_.qsoCount(), 2);
}

TEST_F(ShellTest, MenuBellsAndQuitQuestion) {
  addLog("C:\\KMR\\93WPXCW.KMR", kWpxLog);
  keys({kKeyEnter});  // accept the command-line log
  // F1, Enter, z and the up arrow are no menu choices and ring once each, which gives the four
  // bells below. Q rings none and opens the question.
  keys({kKeyF1, kKeyEnter, Key("z"), extendedKey(scan::kUp), Key("Q")});
  EXPECT_EQ(run("93WPXCW"), -1);
  EXPECT_EQ(device_.bells(), 4);
  EXPECT_EQ(screenRow(22), row({{15, " Quit Program (Y/N)?:N"}}));
  // The question has 22 characters from column 15, so the cursor stands at 37, just after the
  // default answer N.
  EXPECT_EQ(console_.screen().cursorColumn(), 37);

  ScriptedDevice device;
  Console console(device);
  Context context;
  // Esc takes the default N and the letter n refuses outright. After either one row 22 must be
  // wiped and the cursor back at the selection, or the second q would not reach the menu.
  for (const Key& k : {kKeyEnter, Key("q"), kKeyEsc, Key("q"), Key("n")}) device.push(k);
  EXPECT_THROW(runInteractive(context, console, files_, "93WPXCW"), ScriptExhausted);
  EXPECT_EQ(console.screen().rowText(22), padded(""));
  EXPECT_EQ(console.screen().cursorRow(), 14);
  EXPECT_EQ(console.screen().cursorColumn(), 45);

  ScriptedDevice device2;
  Console console2(device2);
  Context context2;
  // Only this script ends by itself: y confirms, and the run returns 0 instead of running out of
  // keys.
  for (const Key& k : {kKeyEnter, Key("Q"), Key("y")}) device2.push(k);
  EXPECT_EQ(runInteractive(context2, console2, files_, "93WPXCW"), 0);
}

// No log is stored, so the open fails in each case and the error box shows the exact path the
// program built. That makes the completion rules visible without loading anything.
TEST_F(ShellTest, DirectoryCompletionShowsInTheOpenError) {
  struct Case {
    const char* typed;
    const char* name;
  };
  // An empty field takes the default directory. A lone D becomes a drive without a backslash,
  // while D: gets one. A missing final separator is added, an existing one is not doubled, and
  // outer blanks are dropped. A path written with forward slashes is closed with a forward slash.
  const Case cases[] = {
      {"", "C:\\KMR\\TEST.KMR"},
      {"D", "D:TEST.KMR"},
      {"D:", "D:\\TEST.KMR"},
      {"D:\\LOGS", "D:\\LOGS\\TEST.KMR"},
      {"D:\\LOGS\\", "D:\\LOGS\\TEST.KMR"},
      {"  D:\\X  ", "D:\\X\\TEST.KMR"},
      {"/srv/logs", "/SRV/LOGS/TEST.KMR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedDevice device;
    Console console(device);
    Context context;
    device.type("test\r");
    device.type(c.typed);
    device.push(kKeyEnter);
    EXPECT_THROW(runInteractive(context, console, files_, ""), ScriptExhausted);
    EXPECT_EQ(
        console.screen().rowText(16),
        row({{1, "*"}, {14, std::string("Cannot open the specified file: ") + c.name}, {80, "*"}}));
  }
}

TEST_F(ShellTest, IdentifierIsTrimmedAndSlashesRefused) {
  // The run stops in the directory field, so the trimmed identifier is already stored in the
  // context before a directory is given.
  type("  AB  \r");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(context_.logId, "AB");

  ScriptedDevice device;
  Console console(device);
  Context context;
  device.type("A/B\r");
  EXPECT_THROW(runInteractive(context, console, files_, ""), ScriptExhausted);
  // Refused: the field is blank again and the cursor back in its first cell.
  EXPECT_EQ(console.screen().rowText(13).substr(53, 8), std::string(8, ' '));
  EXPECT_EQ(console.screen().cursorColumn(), 54);
  EXPECT_EQ(console.screen().cursorRow(), 13);
}

// The path-not-found half uses a log named on the command line, where a key ends the program with
// status 1; a typed log leads back to the welcome screen instead.
TEST_F(ShellTest, OpenErrorsByClassAndHowTheLogWasChosen) {
  // File not found for a typed log: start over on any key but Esc/F7.
  type("TEST\r");
  keys({kKeyEnter});
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(screenRow(15).substr(0, 30), std::string(29, '*') + " ");
  // Index 29 is column 30: the title follows 29 asterisks and is 24 characters long with its two
  // blanks on each side.
  EXPECT_EQ(screenRow(15).substr(29, 24), "  FILE OR DISK ERROR!!  ");
  EXPECT_EQ(
      screenRow(17),
      row({{1, "*"}, {14, "Press any key to start over or ESC to quit program."}, {80, "*"}}));
  EXPECT_EQ(cell(16, 14).attribute, makeAttribute(kBrightWhite, kBlack));
  reset();
  type("TEST\r");
  keys({kKeyEnter, Key("x")});
  EXPECT_EQ(run(), -1);  // back at the welcome screen with an empty field
  EXPECT_EQ(screenRow(13).substr(9, 42), "Enter identifier of logs for this session:");
  EXPECT_EQ(screenRow(13).substr(53, 8), std::string(8, ' '));
  EXPECT_EQ(screenRow(15).substr(0, 3), "\xB3  ");  // the box is gone

  // Path not found with the log named on the command line: any key ends.
  ScriptedDevice device;
  Console console(device);
  Context context;
  FakeFileSystem files;
  // Forces the error class by hand, since a fake file system with no such file would give the
  // file-not-found text instead.
  files.openFailures = {FileError::kPathNotFound};
  device.push(kKeyEnter);
  EXPECT_THROW(runInteractive(context, console, files, "D:\\LOGS\\93SSCW"), ScriptExhausted);
  EXPECT_EQ(
      console.screen().rowText(16),
      row({{1, "*"}, {14, "The path you have chosen: 'D:\\LOGS\\' cannot be found. "}, {80, "*"}}));
  EXPECT_EQ(console.screen().rowText(17),
            row({{1, "*"}, {14, "Press any key to quit program."}, {80, "*"}}));
  // Any key then ends the program, F1 included.
  ScriptedDevice device2;
  Console console2(device2);
  Context context2;
  // Set again for the second run, because both runs share files and the first has already met its
  // failure.
  files.openFailures = {FileError::kPathNotFound};
  device2.push(kKeyEnter);
  device2.push(kKeyF1);
  EXPECT_EQ(runInteractive(context2, console2, files, "D:\\LOGS\\93SSCW"), 1);
}

TEST_F(ShellTest, DiskNotReadyRetriesTheFailedOperation) {
  addLog("A:\\LOG93.KMR", kWpxLog);
  // The list gives the outcome of each open in order: the first succeeds and the second finds no
  // disk. The retry after the key comes after the last entry and succeeds.
  files_.openFailures = {FileError::kNone, FileError::kDiskNotReady};
  keys({kKeyEnter, kKeyF1});  // confirm; F1 in the box retries too
  EXPECT_EQ(run("A:LOG93"), -1);
  EXPECT_EQ(screenRow(10), row({{29, "Contest:"}, {38, "WPX"}}));
  // Exactly two QSOs: a retry that loaded the records a second time would show here as a higher
  // count.
  EXPECT_EQ(context_.qsoCount(), 2);
  // Rows 15 to 18 show the menu again after the box.
  EXPECT_EQ(screenRow(16), row({{27, "\xB3"}, {31, "(D)upesheets"}, {51, "\xB3"}}));
}

TEST_F(ShellTest, DiskNotReadyBoxAtColumnFour) {
  files_.openFailures = {FileError::kDiskNotReady};
  keys({kKeyEnter});
  EXPECT_EQ(run("A:LOG93"), -1);
  EXPECT_EQ(
      screenRow(16),
      row({{1, "*"}, {4, "Floppy disk drive A or B has no disk or door is open."}, {80, "*"}}));
  // This line has 69 characters, so from column 4 it ends at column 72. From column 14, where the
  // other error texts start, it would end at 82 and run over the right border.
  EXPECT_EQ(screenRow(17), row({{1, "*"},
                                {4,
                                 "Put in disk, close door, and press any key  to retry or ESC "
                                 "to abort."},
                                {80, "*"}}));
  reset();
  files_.openFailures = {FileError::kDiskNotReady};
  keys({kKeyEnter, kKeyF7});
  // F7 gives up like Esc instead of retrying, and the unopened log makes the status 1.
  EXPECT_EQ(run("A:LOG93"), 1);
}

TEST_F(ShellTest, LocationQuestion) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool inCalifornia;
  };
  // YES is selected at the start and Tab switches between the two answers, so two Tabs are back at
  // YES. The x leaves the selection as it was, and the Enter after it still answers YES.
  const std::vector<Case> cases = {
      {"enter", {kKeyEnter}, true},
      {"tab tab enter", {kKeyTab, kKeyTab, kKeyEnter}, true},
      {"tab enter", {kKeyTab, kKeyEnter}, false},
      {"other key rings", {Key("x"), kKeyEnter}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDevice device;
    Console console(device);
    Context context;
    FakeFileSystem files;
    // The name on the command line has no directory, so the log is stored under the default one.
    // Its header holds a contest without a mode, which is why row 11 of the menu must stay blank.
    files.files["C:\\KMR\\93CQP.KMR"] =
        testing::logBinary("header|KMR\n10233|1600|3|W6AA|1|1|12|3\n");
    device.push(kKeyEnter);  // confirm the command-line log
    for (const Key& k : c.keys) device.push(k);
    EXPECT_THROW(runInteractive(context, console, files, "93CQP"), ScriptExhausted);
    EXPECT_EQ(context.inCalifornia, c.inCalifornia);
    EXPECT_EQ(console.screen().rowText(10), row({{29, "Contest:"}, {38, "KMR"}}));
    EXPECT_EQ(console.screen().rowText(11), padded(""));  // no mode line
  }
}

TEST_F(ShellTest, LocationQuestionScreenAndStartOver) {
  // A header without QSO records is enough, because the question depends on the contest and not on
  // the records.
  addLog("C:\\KMR\\93CQP.KMR", "header|KMR\n");
  keys({kKeyEnter, kKeyTab});
  EXPECT_EQ(run("93CQP"), -1);
  EXPECT_EQ(screenRow(11), row({{1, "\xB3"},
                                {15, "Was KMR Station in Calif?:"},
                                {43, "YES"},
                                {49, "NO"},
                                {80, "\xB3"}}));
  EXPECT_EQ(screenRow(12),
            row({{1, "\xB3"}, {20, "(Use TAB key to change, ENTER to select)"}, {80, "\xB3"}}));
  // The selected answer is the one in black on light grey. After one Tab that is NO, and YES must
  // have lost the highlight.
  EXPECT_EQ(cell(11, 43).attribute, makeAttribute(kLightGrey, kBlack));  // after Tab
  EXPECT_EQ(cell(11, 49).attribute, makeAttribute(kBlack, kLightGrey));
  // F1 goes back to the selection screens; the flag of the command line
  // still stands, so the named log is offered again.
  reset();
  keys({kKeyEnter, kKeyF1});
  EXPECT_EQ(run("93CQP"), -1);
  EXPECT_EQ(screenRow(12).substr(3, 20), "Chosen log file is: ");
  EXPECT_FALSE(context_.firstLoad);
}

TEST_F(ShellTest, ADeepDirectoryScrollsInItsField) {
  // 27 characters in the 20-cell field: the log is looked for in all of it.
  addLog("/HOME/OP/CONTEST-LOGS/2023/93WPXCW.KMR", kWpxLog);
  type("93wpxcw\r");
  type("/home/op/contest-logs/2023/");
  EXPECT_EQ(run(), -1);  // waits in the directory field
  // The field covers columns 55 to 74. With the cursor in its last cell 19 characters stay
  // visible, so the first 8 of the 27, "/HOME/OP", have scrolled out. Six blanks follow: the
  // cursor's cell and columns 75 to 79, then the border at 80.
  EXPECT_EQ(screenRow(20).substr(54, 26), "/CONTEST-LOGS/2023/" + std::string(6, ' ') + "\xB3");
  EXPECT_EQ(cell(20, 75).attribute, makeAttribute(kLightGrey, kBlack));
  EXPECT_EQ(console_.screen().cursorColumn(), 74);
  EXPECT_EQ(device_.bells(), 0);

  reset();
  type("93wpxcw\r");
  type("/home/op/contest-logs/2023/");
  keys({kKeyEnter});
  EXPECT_EQ(run(), -1);  // at the menu
  EXPECT_EQ(context_.logPath, "/HOME/OP/CONTEST-LOGS/2023/");
  EXPECT_EQ(context_.qsoCount(), 2);

  // The field takes as long a directory as the host takes, then rings.
  reset();
  type("93wpxcw\r");
  // One bell for PATH_MAX characters means that PATH_MAX - 1 were taken and the last was refused,
  // as PATH_MAX also counts the terminating null.
  type(std::string(PATH_MAX, 'd'));
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(device_.bells(), 1);
  EXPECT_EQ(screenRow(20).substr(54, 20), std::string(19, 'D') + " ");
}

TEST_F(ShellTest, ACutLogIsSaidBeforeTheMenu) {
  // 12 bytes past the last whole record: the box waits over the menu
  // screen, a key puts the rows back and the menu takes keys.
  files_.files["C:\\KMR\\CUT.KMR"] = testing::logBinary(kWpxLog).substr(0, 64);
  keys({kKeyEnter});
  EXPECT_EQ(run("CUT"), -1);
  EXPECT_EQ(screenRow(15).substr(0, 50), std::string(29, '*') + "  LOG FILE WARNING  *");
  EXPECT_EQ(screenRow(16),
            row({{1, "*"},
                 {4, "The log ends with 12 bytes that are no whole record; left out."},
                 {80, "*"}}));
  EXPECT_EQ(screenRow(17),
            row({{1, "*"}, {4, "Press any key to continue or ESC to quit program."}, {80, "*"}}));
  // The file was cut to 64 bytes; less the 12 reported, 52 bytes remain, which hold the header and
  // the first QSO. The damaged second record must not be counted.
  EXPECT_EQ(context_.qsoCount(), 1);

  reset();
  keys({kKeyEnter, Key("x")});
  EXPECT_EQ(run("CUT"), -1);  // at the menu, its rows as before the box
  EXPECT_EQ(screenRow(17), row({{27, "\xB3"}, {31, "D(X)-BASE log"}, {51, "\xB3"}}));
  EXPECT_EQ(screenRow(16).substr(0, 2), "  ");

  reset();
  keys({kKeyEnter, kKeyEsc});
  // Esc at this warning is an ordinary quit with status 0, since the log was accepted; the
  // refusals in the other tests end with 1.
  EXPECT_EQ(run("CUT"), 0);

  // A whole log shows no box.
  reset();
  addLog("C:\\KMR\\WHOLE.KMR", kWpxLog);
  keys({kKeyEnter});
  EXPECT_EQ(run("WHOLE"), -1);
  EXPECT_EQ(screenRow(17), row({{27, "\xB3"}, {31, "D(X)-BASE log"}, {51, "\xB3"}}));
}

TEST_F(ShellTest, EmptyAndShortFilesAreRefusedForWhatTheyAre) {
  struct Row {
    std::size_t length;
    const char* line;
  };
  // An empty file has its own message, while a file that holds something, but too little, is
  // reported with its size.
  const Row rows[] = {{0, "The chosen log file is empty."},
                      {13, "The chosen log file is too short to be a log (13 bytes)."}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.length);
    reset();
    files_.files["C:\\KMR\\SHORT.KMR"] = testing::logBinary(kWpxLog).substr(0, r.length);
    keys({kKeyEnter, Key("x")});
    EXPECT_EQ(run("SHORT"), 1);
    // The message box stands inside the outer frame, with its asterisks at columns 2 and 79. It is
    // checked after the program has ended, so the last screen must still be there.
    EXPECT_EQ(screenRow(11), row({{1, "\xB3"}, {2, "*"}, {3, r.line}, {79, "*"}, {80, "\xB3"}}));
  }
}

TEST_F(ShellTest, OldFormatIsRefused) {
  // The lower-case contest name marks the old format; the same header in upper case is accepted in
  // the location tests.
  addLog("C:\\KMR\\OLD.KMR", "header|kmr\n");
  keys({kKeyEnter, Key("x")});
  EXPECT_EQ(run("OLD"), 1);
  EXPECT_EQ(screenRow(10), row({{1, "\xB3"}, {2, std::string(78, '*')}, {80, "\xB3"}}));
  EXPECT_EQ(screenRow(11),
            row({{1, "\xB3"},
                 {2, "*"},
                 {3, "The chosen log file was produced with version 3.5 or earlier of KMR."},
                 {79, "*"},
                 {80, "\xB3"}}));
  EXPECT_EQ(cell(12, 40).attribute, makeAttribute(kBlack, kLightGrey));
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// Builds a log with one numbered call per QSO, K1A, K2A and so on. With newPrefixes each record
// also has a prefix of its own, so the prefix count equals count; without it the prefix field
// stays empty and adds nothing to that count.
std::string logOfQsos(int count, bool newPrefixes) {
  std::string text = "header|WPXCW\n";
  for (int q = 1; q <= count; ++q) {
    text += "10233|0000|3|K" + std::to_string(q) + "A|1|1|" +
            (newPrefixes ? "P" + std::to_string(q) : std::string()) + "|1\n";
  }
  return text;
}

TEST_F(ShellTest, LogsBeyondTheStoreAreRefusedInABox) {
  struct Case {
    const char* name;
    int qsos;
    bool prefixes;
    const char* message;
  };
  // Each case breaks one limit only. The 2401 records have no prefixes, and the 1001 records with
  // prefixes are far below 2400, so the message shows which check refused the log.
  const Case cases[] = {
      {"records", 2401, false, "The log holds 2401 QSO records; KORVAL handles at most 2400."},
      {"prefixes", 1001, true, "The log holds 1001 WPX prefixes; KORVAL handles at most 1000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    addLog("C:\\KMR\\BIG.KMR", logOfQsos(c.qsos, c.prefixes));
    keys({kKeyEnter});
    EXPECT_EQ(run("BIG"), -1);
    // Columns 3 to 78 are the inside of the box, 76 cells; the expected message is padded with
    // blanks to that width so that leftovers behind it would be noticed.
    EXPECT_EQ(screenRow(11).substr(2, 76), (c.message + std::string(76, ' ')).substr(0, 76));
    keys({Key("x")});
    reset();
    addLog("C:\\KMR\\BIG.KMR", logOfQsos(c.qsos, c.prefixes));
    keys({kKeyEnter, Key("x")});
    EXPECT_EQ(run("BIG"), 1);
    // The log itself is the one file present, so a refused log has produced no output.
    EXPECT_EQ(files_.files.size(), 1u) << "nothing written";
  }
  // At the limits the log loads.
  reset();
  addLog("C:\\KMR\\BIG.KMR", logOfQsos(1000, true));
  keys({kKeyEnter});
  EXPECT_EQ(run("BIG"), -1);
  // Exactly 1000 prefixes are accepted, so the limit is the highest allowed count and not the
  // first refused one.
  EXPECT_EQ(context_.tallies.wpxPrefixCount, 1000);
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// A FIFO named as the log on the command line: opened without blocking and
// refused through the open-error box like any other unreadable log.
TEST(ShellOnDisk, AFifoAsTheLogIsRefusedWithoutBlocking) {
  namespace fs = std::filesystem;
  // The process id keeps parallel test processes out of each other's directory, and clearing it
  // first removes what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("korval-shell-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // An assertion that stops the test, because without the FIFO the rest would check a different
  // open error.
  ASSERT_EQ(::mkfifo((dir / "F.KMR").c_str(), 0644), 0);
  HostFileSystem files;
  ScriptedDevice device;
  Console console(device);
  Context context;
  device.push(kKeyEnter);  // accepts the command-line log; the box then waits
  ::alarm(20);             // a blocking open would hang: the alarm ends the test
  // Both spellings are passed on: the upper-case form, as in the other runs, and the path as
  // typed. The directory name contains lower-case letters, and on a case-sensitive file system the
  // upper-case form alone would not find it.
  const std::string typed = (dir / "f").string();
  std::string upper = typed;
  // The cast to unsigned char is required, as toupper is undefined for negative values, which a
  // plain char can have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // No process opens the FIFO for writing, so an ordinary open for reading would wait for ever.
  // Reaching the exhausted script proves that the program got as far as the error box.
  EXPECT_THROW(runInteractive(context, console, files, upper, typed), ScriptExhausted);
  ::alarm(0);
  EXPECT_NE(
      console.screen().rowText(16).find("Unidentified error in attempting to open program files."),
      std::string::npos)
      << console.screen().rowText(16);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korval
