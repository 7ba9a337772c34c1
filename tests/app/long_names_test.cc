// Screens with host paths far longer than a row: nothing wraps into the next
// row, nothing is left behind by an erase, and the frames stay whole. The
// names are shortened with "..." in the middle, keeping their start and end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "support/fake_file_system.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

using testing::FakeFileSystem;

constexpr const char* kWpxLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0001|11|W1AW|2|5|W1|1\n"
    "10233|0002|3|JA1ABC|3|7|JA1|3\n";

/// A log name of exactly length characters as the program forms it from
/// the command line: deep directories and 93WPXCW.KMR, or, with a long file
/// name, one directory and a file name that fills the rest.
std::string logName(std::size_t length, bool longFileName = false) {
  if (longFileName) return "./" + std::string(length - 6, 'A') + ".KMR";
  const std::string file = "/93WPXCW.KMR";
  std::string directories = "/HOME/OP";
  for (int n = 1; directories.size() + 13 + 2 + file.size() <= length; ++n)
    directories += "/CONTEST-" + std::to_string(1000 + n);
  directories += "/" + std::string(length - directories.size() - file.size() - 1, 'L');
  return directories + file;
}

/// The command line that names the log: its name without the extension.
std::string commandLineFor(const std::string& name) { return name.substr(0, name.size() - 4); }

struct NameCase {
  const char* label;
  std::string name;
  std::string start;  // what must show of the name's start
  std::string end;    // and of its end, before the extension
};

std::vector<NameCase> names() {
  return {{"60", logName(60), "/HOME/", "/93WPXCW"},
          {"120", logName(120), "/HOME/", "/93WPXCW"},
          {"250", logName(250), "/HOME/", "/93WPXCW"},
          {"250, one long file name", logName(250, true), "./", "AAAA"}};
}

constexpr const char* kBar = "\xB3";  // the welcome frame's sides

// A row as it should read: texts placed at 1-based columns on a blank row.
std::string row(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line(kScreenColumns, ' ');
  for (const auto& [column, text] : parts) line.replace(column - 1, text.size(), text);
  return line;
}

/// The text shown in a row from column first to column last, without its
/// trailing blanks.
std::string shownBetween(const std::string& rowText, int first, int last) {
  std::string text = rowText.substr(first - 1, last - first + 1);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

/// A text holding a name as shown in width columns: whole when it fits,
/// else the label with the name's start, the dots, and the name's end with
/// what follows it.
void expectShown(const std::string& shown, std::size_t width, const std::string& label,
                 const std::string& name, const std::string& start, const std::string& end,
                 const std::string& after = "") {
  SCOPED_TRACE(shown);
  std::string whole = label + name + after;
  whole.erase(whole.find_last_not_of(' ') + 1);
  if (whole.size() <= width) {
    EXPECT_EQ(shown, whole);
    return;
  }
  EXPECT_EQ(shown.substr(0, label.size() + start.size()), label + start);
  EXPECT_NE(shown.find("...", label.size()), std::string::npos);
  std::string tail = end + after;
  tail.erase(tail.find_last_not_of(' ') + 1);
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
}

/// The error box over rows 15 to 18 with its title, its frame whole, and
/// the second line in the same column as the first; returns that column.
int expectErrorBox(const Screen& screen, const std::string& title, const std::string& second) {
  EXPECT_EQ(screen.rowText(15), row({{1, std::string(80, '*')}, {30, title}}));
  EXPECT_EQ(screen.rowText(18), std::string(80, '*'));
  const std::string first = screen.rowText(16);
  EXPECT_EQ(first.front(), '*');
  EXPECT_EQ(first.back(), '*');
  const int column = static_cast<int>(first.find_first_not_of(' ', 1)) + 1;
  EXPECT_TRUE(column == 2 || column == 4 || column == 14) << column;
  EXPECT_EQ(screen.rowText(17), row({{1, "*"}, {column, second}, {80, "*"}}));
  return column;
}

class LongNamesTest : public ::testing::Test {
 protected:
  /// Runs the program on the command line with the keys; the screen then
  /// shows where it waited or ended. Returns -1 when the keys ran out.
  int run(const std::string& commandLine, const std::vector<Key>& keys) {
    device_ = ScriptedDevice();
    context_ = Context();
    console_.screen() = Screen();
    for (const Key& key : keys) device_.push(key);
    try {
      return runInteractive(context_, console_, files_, commandLine);
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  void addLog(const std::string& name) {
    std::string binary, error;
    ASSERT_TRUE(kmrTextToBinary(kWpxLog, binary, error)) << error;
    files_.files[name] = binary;
  }
  std::string screenRow(int r) const { return console_.screen().rowText(r); }
  std::string screenText() const { return console_.screen().text(); }

  ScriptedDevice device_;
  Console console_{device_};
  Context context_;
  FakeFileSystem files_;
};

TEST_F(LongNamesTest, ConfirmationAndOpenErrorsKeepTheirFrames) {
  ASSERT_EQ(run("93WPXCW", {}), -1);
  const Screen shortName = console_.screen();
  for (const NameCase& c : names()) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(c.name.size(), std::stoul(c.label));
    const std::string commandLine = commandLineFor(c.name);
    ASSERT_EQ(run(commandLine, {}), -1);
    // The welcome screen is the design's; only the name's row differs, and
    // its text ends inside the 75 columns that the erase covers.
    for (int r = 1; r <= kScreenRows; ++r) {
      if (r != 12) {
        EXPECT_EQ(screenRow(r), shortName.rowText(r)) << "row " << r;
      }
    }
    const std::string chosen = screenRow(12);
    EXPECT_EQ(chosen.substr(0, 3), std::string(kBar) + "  ");
    EXPECT_EQ(chosen.substr(78), std::string(" ") + kBar);
    expectShown(shownBetween(chosen, 4, 78), 75, "Chosen log file is: ", c.name, c.start,
                c.end + ".KMR");

    // Accepted, the confirmation is erased whole; the log is not there.
    ASSERT_EQ(run(commandLine, {kKeyEnter}), -1);
    for (int r = 12; r <= 14; ++r) {
      EXPECT_EQ(screenRow(r), std::string(kBar) + std::string(78, ' ') + kBar) << "row " << r;
    }
    const int column = expectErrorBox(console_.screen(), "  FILE OR DISK ERROR!!  ",
                                      "Press any key to quit program.");
    expectShown(shownBetween(screenRow(16), column, 79), 78,
                "Cannot open the specified file: ", c.name, c.start, c.end + ".KMR");
    EXPECT_EQ(run(commandLine, {kKeyEnter, Key("x")}), 1);

    files_.openFailures = {FileError::kPathNotFound};
    ASSERT_EQ(run(commandLine, {kKeyEnter}), -1);
    const std::string directory = c.name.substr(0, c.name.find_last_of('/') + 1);
    const int pathColumn = expectErrorBox(console_.screen(), "  FILE OR DISK ERROR!!  ",
                                          "Press any key to quit program.");
    expectShown(shownBetween(screenRow(16), pathColumn, 79), 78, "The path you have chosen: '",
                directory, c.start, "/", "' cannot be found. ");
    files_.openFailures.clear();
  }
}

TEST_F(LongNamesTest, ErrorBoxTakesTheWholeInsideBeforeShortening) {
  // The path message is 46 characters and the directory.
  struct Case {
    std::size_t directoryLength;
    int column;
    bool whole;
  };
  const Case cases[] = {{14, 14, true}, {15, 4, true}, {30, 4, true},
                        {31, 2, true},  {32, 2, true}, {33, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directoryLength);
    const std::string directory = "/" + std::string(c.directoryLength - 2, 'D') + "/";
    files_.openFailures = {FileError::kPathNotFound};
    ASSERT_EQ(run(directory + "93WPXCW", {kKeyEnter}), -1);
    const std::string message = "The path you have chosen: '" + directory + "' cannot be found. ";
    EXPECT_EQ(expectErrorBox(console_.screen(), "  FILE OR DISK ERROR!!  ",
                             "Press any key to quit program."),
              c.column);
    const std::string shown = screenRow(16).substr(c.column - 1, message.size());
    if (c.whole) {
      EXPECT_EQ(shown, message);
    } else {
      EXPECT_NE(screenRow(16).find("..."), std::string::npos);
    }
  }
}

TEST_F(LongNamesTest, MenuAndEveryGeneratorLeaveNothingBehind) {
  addLog("C:\\KMR\\93WPXCW.KMR");
  ASSERT_EQ(run("93WPXCW", {kKeyEnter}), -1);
  const Screen shortName = console_.screen();
  struct Generator {
    const char* name;
    std::vector<Key> keys;
    const char* extension;
  };
  const Generator generators[] = {
      {"ascii", {Key("a"), kKeyEnter}, ".ASC"},
      {"dupes", {Key("d"), kKeyEnter}, ".PFX"},
      {"dxbase", {Key("x"), kKeyEnter, Key("y"), Key("y")}, ".SDF"},
      {"summary", {Key("s"), kKeyEnter}, ".SUM"},
  };
  for (const NameCase& c : names()) {
    SCOPED_TRACE(c.label);
    addLog(c.name);
    const std::string commandLine = commandLineFor(c.name);
    ASSERT_EQ(run(commandLine, {kKeyEnter}), -1);
    const std::string menu = screenText();
    for (int r = 1; r <= kScreenRows; ++r) {
      if (r != 9) {
        EXPECT_EQ(screenRow(r), shortName.rowText(r)) << "row " << r;
      }
    }
    EXPECT_EQ(screenRow(9).substr(0, 24), std::string(24, ' '));
    expectShown(shownBetween(screenRow(9), 25, 80), 56, "Log File ID: ", c.name, c.start,
                c.end + ".KMR");
    EXPECT_EQ(screenRow(10), row({{29, "Contest:"}, {38, "WPX"}}));

    for (const Generator& g : generators) {
      SCOPED_TRACE(g.name);
      std::vector<Key> keys = {kKeyEnter};
      keys.insert(keys.end(), g.keys.begin(), g.keys.end());
      ASSERT_EQ(run(commandLine, keys), -1);
      EXPECT_EQ(screenRow(22), std::string(kScreenColumns, ' '));
      EXPECT_EQ(screenRow(23), std::string(kScreenColumns, ' '));
      EXPECT_EQ(screenText(), menu) << "the menu as it was";
      EXPECT_EQ(files_.files.count(commandLine + g.extension), 1u);
    }
  }
}

TEST_F(LongNamesTest, WriteErrorBoxShortensTheName) {
  for (const NameCase& c : names()) {
    SCOPED_TRACE(c.label);
    addLog(c.name);
    const std::string commandLine = commandLineFor(c.name);
    ASSERT_EQ(run(commandLine, {kKeyEnter}), -1);
    const std::string menu = screenText();
    files_.writeFailures[commandLine + ".ASC"] =
        WriteFailure{FileError::kOther, "Permission denied"};
    ASSERT_EQ(run(commandLine, {kKeyEnter, Key("a"), kKeyEnter}), -1);
    const int column = expectErrorBox(console_.screen(), "  FILE WRITE ERROR!!  ",
                                      "Permission denied. Press any key to return to the menu.");
    expectShown(shownBetween(screenRow(16), column, 79), 78, "Cannot write the file ", c.name,
                c.start, c.end + ".ASC");
    ASSERT_EQ(run(commandLine, {kKeyEnter, Key("a"), kKeyEnter, kKeyEnter}), -1);
    EXPECT_EQ(screenText(), menu);
  }
}

}  // namespace
}  // namespace korval
