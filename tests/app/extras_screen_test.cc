// The extras screen behind the menu's E key, driven with scripted keys: each
// item's question, its files (the same bytes as batch mode writes), the
// station profile form, the findings list, and the faults each item shows.

#include "app/extras_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "app/batch.h"
#include "app/shell.h"
#include "support/fake_file_system.h"
#include "support/fixture.h"

namespace korval {
namespace {

using testing::FakeFileSystem;

// Scripted key presses drive the whole interactive program against an in-memory file system, and
// the tests compare the resulting screen, the bells and the files with what they expect. A test
// first puts a log, and often a profile, into the fixture's file map, then calls run() with keys
// that begin at the menu. A run usually ends because the script runs dry, which leaves the screen
// just as the program shows it while waiting for the next key. Longer dialogues are therefore
// checked by replaying the script from the start with more keys added. The file map outlives a
// run, so files written by one run are input to the next unless the test replaces the map.
constexpr const char* kSsLog =
    "header|SS CW\n"
    "11063|2100|3|K6AAA|1|1|A7305|2\n"
    "11063|2101|3|W1AW|2|2|B6901|2\n";
// A profile that leaves the exports nothing to warn about.
constexpr const char* kSsProfile =
    "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\nCATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-POWER: HIGH\n";

const Key kUp = extendedKey(scan::kUp);
const Key kDown = extendedKey(scan::kDown);
const Key kPgUp = extendedKey(scan::kPgUp);
const Key kPgDn = extendedKey(scan::kPgDn);
const Key kHome = extendedKey(scan::kHome);
const Key kEnd = extendedKey(scan::kEnd);
const Key kF10 = extendedKey(scan::kF10);
// A one-byte key, so run() pushes it as a single press. The form tests use it to empty a field
// that already holds a value before they type a new one.
const Key kCtrlY = Key(1, '\x19');

// A row as it should read: texts placed at 1-based columns on a blank row.
std::string row(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line(kScreenColumns, ' ');
  // Later parts overwrite earlier ones, so a title can be laid over a full row of asterisks.
  // Columns start at 1, hence the minus one; a text that ran past column 80 would lengthen the row
  // and make the comparison fail.
  for (const auto& [column, text] : parts) line.replace(column - 1, text.size(), text);
  return line;
}

// A fixed creation time, so that the ADIF files of two runs compare equal.
class FixedEpoch {
 public:
  // The object has to live across both the interactive run and the batch run it is compared with.
  // The destructor removes the variable, so the fixed time does not reach later tests in the same
  // process.
  FixedEpoch() { ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
  ~FixedEpoch() { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

// Holds one simulated installation: log id, command-line options, keyboard, console, program
// context and files. run() renews the keyboard, context and screen but leaves id_, extras_ and
// files_ alone, so options, saved profiles and injected write failures stay in force until the
// test changes them.
class ExtrasScreenTest : public ::testing::Test {
 protected:
  // Also makes the given id the current one. addProfile(), file() and run() build their names from
  // id_, so the log has to be added before its profile.
  void addLog(const std::string& text, const std::string& id = "93SS") {
    id_ = id;
    files_.files["C:\\KMR\\" + id + ".KMR"] = testing::logBinary(text);
  }
  void addProfile(const std::string& text) { files_.files["C:\\KMR\\" + id_ + ".STN"] = text; }
  /// Runs the program with the command-line log accepted, then the keys
  /// (a string is typed key by key); returns -1 when the keys ran out.
  int run(const std::vector<Key>& keys) {
    // Assigned in place rather than replaced by a new object, because console_ was built on this
    // very device and reads the keys pushed here afterwards.
    device_ = ScriptedDevice();
    context_ = Context();
    console_.screen() = Screen();
    // Accepts the log named on the command line, so the keys a test passes begin at the main menu.
    device_.push(kKeyEnter);
    for (const Key& key : keys) {
      // A string longer than one character that is not an extended key is text to type, such as
      // "w6xyz". Extended keys are also longer than one character but must arrive as one press.
      if (key.size() > 1 && !isExtended(key)) {
        device_.type(key);
      } else {
        device_.push(key);
      }
    }
    try {
      return runInteractive(context_, console_, files_, id_, {}, extras_);
    } catch (const ScriptExhausted&) {
      // Running out of keys is the normal end of most runs here. Any other value is the program's
      // own exit code, as the 0 after Q and Y at the menu.
      return -1;
    }
  }
  std::string screenRow(int r) const { return console_.screen().rowText(r); }
  std::string screenText() const { return console_.screen().text(); }
  const Cell& cell(int r, int c) const { return console_.screen().cell(r, c); }
  // Names the files that are neither logs nor profiles, so that a test can compare the whole set
  // of outputs at once. A saved profile does not show up here and has to be checked through file()
  // or the map. The length test comes first because the subtraction would wrap around for a name
  // shorter than four characters.
  std::set<std::string> written() const {
    std::set<std::string> names;
    for (const auto& [name, bytes] : files_.files) {
      if (name.size() < 4 ||
          (name.substr(name.size() - 4) != ".KMR" && name.substr(name.size() - 4) != ".STN"))
        names.insert(name);
    }
    return names;
  }
  // A missing file gives an empty string, so an empty result does not tell a missing file from an
  // empty one. Tests that care about the difference count the name in the map instead.
  std::string file(const std::string& extension) const {
    const auto it = files_.files.find("C:\\KMR\\" + id_ + extension);
    return it == files_.files.end() ? std::string() : it->second;
  }
  /// The same outputs written by batch mode, from the same files.
  std::map<std::string, std::string> batchFiles(const std::string& outputs) {
    FakeFileSystem batch;
    for (const auto& [name, bytes] : files_.files) {
      const std::string extension = name.substr(name.size() - 4);
      // Only the inputs are copied. If the outputs of the interactive run came along, a file that
      // batch mode failed to write would still be found and would compare equal to itself.
      if (extension == ".KMR" || extension == ".STN") batch.files[name] = bytes;
    }
    std::ostringstream out, err;
    EXPECT_EQ(runBatch({"--batch", "--outputs=" + outputs, id_}, batch, out, err), kExitOk)
        << err.str();
    return batch.files;
  }

  std::string id_ = "93SS";
  ExtrasOptions extras_;
  ScriptedDevice device_;
  // Built from device_, so it has to be declared after it: members are constructed in the order of
  // their declaration.
  Console console_{device_};
  Context context_;
  FakeFileSystem files_;
};

TEST_F(ExtrasScreenTest, TheKeyOpensTheScreenAndEscOrF1GoBackToTheMenuAsItWas) {
  addLog(kSsLog);
  ASSERT_EQ(run({}), -1);
  // A copy, since the next run resets the console's screen. It is the reference for the way back
  // from the extras screen.
  const Screen menu = console_.screen();

  ASSERT_EQ(run({Key("e")}), -1);
  EXPECT_EQ(screenRow(3), row({{27, "K O R V A L   E X T R A S"}}));
  EXPECT_EQ(screenRow(9), menu.rowText(9)) << "the log's name as on the menu";
  // The corner at column 23 plus 33 line characters puts the right corner at column 57, where the
  // side bars of the rows below stand.
  EXPECT_EQ(screenRow(13), row({{23, "\xDA" + std::string(33, '\xC4') + "\xBF"}}));
  EXPECT_EQ(screenRow(14), row({{23, "\xB3"}, {26, "Make Selection:"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(15), row({{23, "\xB3"}, {27, "(C)abrillo and ADIF files"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(16), row({{23, "\xB3"}, {27, "Chec(K) by sponsor's rules"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(17), row({{23, "\xB3"}, {27, "(J)SON and CSV files"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(18), row({{23, "\xB3"}, {27, "(G)raph of QSO rates"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(25), row({{4, " ESC "}, {9, "-Back to the main menu"}}));
  EXPECT_EQ(cell(25, 4).attribute, makeAttribute(kBlack, kLightGrey));
  EXPECT_EQ(console_.screen().cursorRow(), 14);
  // The prompt starts at column 26 and has 15 characters, so column 41 is the one right after it.
  EXPECT_EQ(console_.screen().cursorColumn(), 41);

  for (const Key& back : {kKeyEsc, kKeyF1}) {
    // Keys that are no item ring the bell and change nothing; then back.
    ASSERT_EQ(run({Key("E"), Key("x"), kKeyEnter, kDown, back}), -1);
    // One bell for each of X, Enter and Down. Esc or F1, the key that leaves, adds none.
    EXPECT_EQ(device_.bells(), 3);
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenColumns; ++c) {
        // Cells are compared rather than row texts, so a colour left over from the extras screen
        // would be noticed too.
        ASSERT_EQ(cell(r, c), menu.cell(r, c)) << "row " << r << ", column " << c;
      }
    }
    EXPECT_EQ(console_.screen().cursorRow(), 14);
    EXPECT_EQ(console_.screen().cursorColumn(), 45);
    EXPECT_TRUE(console_.screen().cursorVisible());
  }
  // The menu goes on as before.
  EXPECT_EQ(run({Key("e"), kKeyEsc, Key("q"), Key("y")}), 0);
  EXPECT_TRUE(written().empty());
}

TEST_F(ExtrasScreenTest, EachItemAsksItsQuestionAndWritesWhatBatchModeWrites) {
  const FixedEpoch epoch;
  struct Case {
    const char* name;
    Key key;
    std::string question;
    std::string outputs;  // batch mode's names of the same files
    std::set<std::string> files;
    std::string row22;  // the first file written
    std::string row23;
  };
  const std::vector<Case> cases = {
      {"exports",
       Key("c"),
       " Create Cabrillo and ADIF files (Y/N)?:Y",
       "cabrillo,adif",
       {"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"},
       "C:\\KMR\\93SS.LOG",
       "and 93SS.ADI"},
      {"data files",
       Key("J"),
       " Create JSON and CSV files (Y/N)?:Y",
       "json,csv",
       {"C:\\KMR\\93SS.JSON", "C:\\KMR\\93SS_BANDS.CSV", "C:\\KMR\\93SS_HOURS.CSV"},
       "C:\\KMR\\93SS.JSON",
       "and 93SS_BANDS.CSV, 93SS_HOURS.CSV"},
      {"chart",
       Key("g"),
       " Create rate chart (Y/N)?:Y",
       "chart",
       {"C:\\KMR\\93SS.SVG"},
       "C:\\KMR\\93SS.SVG",
       "Open it in a web browser to see the chart."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh file system for each item, because written() would otherwise also report the files
    // of the item before.
    files_ = FakeFileSystem();
    addLog(kSsLog);
    // The complete profile keeps the form away, and without warnings there is no question about
    // listing them on row 22, where the names of the written files are expected.
    addProfile(kSsProfile);
    ASSERT_EQ(run({Key("e")}), -1);
    // The untouched extras screen, which a declined question has to restore exactly.
    const std::string extras = screenText();

    ASSERT_EQ(run({Key("e"), c.key}), -1);
    EXPECT_EQ(screenRow(22), row({{15, c.question}}));
    ASSERT_EQ(run({Key("e"), c.key, Key("n")}), -1);
    EXPECT_EQ(screenText(), extras) << "declined: nothing shown, nothing written";
    EXPECT_TRUE(written().empty());

    // Enter takes the Y already standing in the question.
    ASSERT_EQ(run({Key("e"), c.key, kKeyEnter}), -1);
    EXPECT_EQ(written(), c.files);
    EXPECT_EQ(screenRow(22), row({{15, "Written: " + c.row22}}));
    EXPECT_EQ(screenRow(23), row({{15, c.row23}}));
    EXPECT_EQ(device_.bells(), 0);
    // Runs batch mode on the same log and profile. The comparison of the bytes relies on the fixed
    // creation time still being set at this point.
    const std::map<std::string, std::string> batch = batchFiles(c.outputs);
    for (const std::string& name : c.files) {
      EXPECT_EQ(files_.files[name], batch.at(name)) << name;
    }
    // The next key erases the result.
    ASSERT_EQ(run({Key("e"), c.key, kKeyEnter, c.key}), -1);
    EXPECT_EQ(screenRow(22), row({{15, c.question}}));
    EXPECT_EQ(screenRow(23), std::string(80, ' '));
  }
}

TEST_F(ExtrasScreenTest, TheFormAsksWhatTheProfileLacksAndSavesIt) {
  const FixedEpoch epoch;
  addLog(kSsLog);
  // There is no profile yet, so accepting the exports' question leads to the form instead of
  // writing files.
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(screenRow(3), row({{26, "S T A T I O N   P R O F I L E"}}));
  const struct {
    int row;
    const char* label;
    const char* value;
  } fields[] = {{9, "Own call sign:", ""},
                {10, "Year of the contest:", "1993"},
                {11, "Sent exchange:", ""},
                {12, "Operator category:", "SINGLE-OP"},
                {13, "Assisted category:", "NON-ASSISTED"},
                {14, "Power category:", "HIGH"},
                {15, "Transmitter category:", "ONE"}};
  for (const auto& f : fields) {
    // The values start at column 34, which is offset 33 in the substr() calls on form rows further
    // down.
    EXPECT_EQ(screenRow(f.row), row({{5, "\xB3"}, {8, f.label}, {34, f.value}, {76, "\xB3"}}));
  }
  EXPECT_EQ(cell(9, 34).attribute, makeAttribute(kBlack, kLightGrey)) << "the field's colour";
  EXPECT_EQ(screenRow(23), row({{3, "Letters, digits and at most two /, as W6XYZ or W6XYZ/7"}}));
  EXPECT_EQ(console_.screen().cursorRow(), 9);
  EXPECT_EQ(console_.screen().cursorColumn(), 34);

  // Down to the exchange: its allowed values on row 23.
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, Key("w6xyz"), kKeyEnter, kKeyTab}), -1);
  EXPECT_EQ(screenRow(9).substr(33, 12), "W6XYZ       ");
  EXPECT_EQ(screenRow(23).substr(2, 20), "PREC CHECK SECTION: ");
  EXPECT_EQ(console_.screen().cursorRow(), 11);

  // Filled in, saved, then both files written with the saved profile.
  const std::vector<Key> filled = {Key("e"),  Key("c"),  kKeyEnter,       Key("w6xyz"),
                                   kKeyEnter, kKeyEnter, Key("a 74 scv"), kF10};
  std::vector<Key> keys = filled;
  // Stops at the question about saving, so that its text can be read. The same script is then
  // replayed with the answer added.
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenRow(3), row({{27, "K O R V A L   E X T R A S"}}));
  EXPECT_EQ(screenRow(22), row({{15, " Save the profile to 93SS.STN (Y/N)?:Y"}}));
  keys.push_back(kKeyEnter);
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(file(".STN"),
            "CALLSIGN: W6XYZ\nYEAR: 1993\nEXCHANGE: A 74 SCV\nCATEGORY-OPERATOR: SINGLE-OP\n"
            "CATEGORY-ASSISTED: NON-ASSISTED\n"
            "CATEGORY-POWER: HIGH\nCATEGORY-TRANSMITTER: ONE\n");
  EXPECT_EQ(written(), (std::set<std::string>{"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"}));
  // Batch mode reads the profile that was just saved, so equal bytes show that the export used the
  // same values as the file holds.
  EXPECT_EQ(file(".LOG"), batchFiles("cabrillo").at("C:\\KMR\\93SS.LOG"));
  EXPECT_NE(file(".LOG").find("CALLSIGN: W6XYZ\r\n"), std::string::npos);

  // Not saved: the files are written all the same, and no LOGID.STN.
  files_ = FakeFileSystem();
  addLog(kSsLog);
  keys = filled;
  keys.push_back(Key("n"));
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(files_.files.count("C:\\KMR\\93SS.STN"), 0u);
  EXPECT_EQ(written(), (std::set<std::string>{"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"}));

  // A profile that cannot be saved is shown in the write-error box; the
  // files are written after it all the same.
  files_ = FakeFileSystem();
  addLog(kSsLog);
  // The failure belongs to files_ and so applies to both runs that follow.
  files_.writeFailures["C:\\KMR\\93SS.STN"] =
      WriteFailure{FileError::kOther, "read-only file system", {}};
  keys = filled;
  keys.push_back(kKeyEnter);
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenRow(15).substr(29, 22), "  FILE WRITE ERROR!!  ");
  EXPECT_EQ(screenRow(16).substr(3, 37), "Cannot write the file C:\\KMR\\93SS.STN");
  // Nothing is exported while the box is up: the attempt to save comes before the exports, which
  // wait for the key that closes the box.
  EXPECT_TRUE(written().empty());
  keys.push_back(kKeyEnter);
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(written(), (std::set<std::string>{"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"}));
}

TEST_F(ExtrasScreenTest, MovingDownThroughTheFormNeverEndsIt) {
  addLog(kSsLog);
  for (const Key& key : {kDown, kKeyTab}) {
    SCOPED_TRACE(key);
    // From the call down past the last of the seven fields.
    std::vector<Key> keys = {Key("e"), Key("c"), kKeyEnter};
    // Six presses lead from the call on row 9 to the last field on row 15. The two further ones
    // must leave the cursor there and the form open.
    for (int i = 0; i < 8; ++i) keys.push_back(key);
    ASSERT_EQ(run(keys), -1);
    EXPECT_EQ(screenRow(3), row({{26, "S T A T I O N   P R O F I L E"}}));
    EXPECT_EQ(console_.screen().cursorRow(), 15);
  }
}

TEST_F(ExtrasScreenTest, AnswersNotSavedAreOfferedAgainWhileTheScreenIsOpen) {
  addLog(kSsLog);
  const std::vector<Key> filled = {Key("e"),  Key("c"),  kKeyEnter,       Key("w6xyz"),
                                   kKeyEnter, kKeyEnter, Key("a 74 scv"), kF10};
  // Declined, then asked for again: the form shows the answers.
  std::vector<Key> keys = filled;
  // Declines to save, then asks for the exports a second time. As no profile file exists, the
  // answers now in the form can only come from the screen's own memory.
  for (const Key& key : {Key("n"), Key("n"), Key("c"), kKeyEnter}) keys.push_back(key);
  ASSERT_EQ(run(keys), -1);
  EXPECT_TRUE(file(".STN").empty());
  EXPECT_NE(file(".LOG").find("CALLSIGN: W6XYZ"), std::string::npos);
  EXPECT_EQ(screenRow(9).substr(33, 12), "W6XYZ       ");
  EXPECT_EQ(screenRow(11).substr(33, 20), "A 74 SCV            ");
  // F10 takes them as they are; now saved.
  keys.push_back(kF10);
  keys.push_back(kKeyEnter);
  ASSERT_EQ(run(keys), -1);
  EXPECT_NE(file(".STN").find("CALLSIGN: W6XYZ\nYEAR: 1993\nEXCHANGE: A 74 SCV\n"),
            std::string::npos)
      << file(".STN");
  // A new visit of the screen starts from the file again.
  files_.files.erase("C:\\KMR\\93SS.STN");
  keys = filled;
  for (const Key& key : {Key("n"), Key("n"), kKeyEsc, Key("e"), Key("c"), kKeyEnter}) {
    keys.push_back(key);
  }
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenRow(3), row({{26, "S T A T I O N   P R O F I L E"}}));
  // Leaving with Esc and coming back drops the unsaved answers, so the call is blank again.
  EXPECT_EQ(screenRow(9).substr(33, 12), "            ");
}

TEST_F(ExtrasScreenTest, TheFormKeepsTheFilesOtherLinesAndRefusesBadValuesInPlace) {
  addLog(kSsLog);
  // A profile without the exchange: the form shows what the file gives.
  addProfile("# my station\r\nCALLSIGN: W6XYZ\r\nNAME: Ann Operator\r\nCATEGORY-POWER: LOW\r\n");
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(screenRow(9).substr(33, 5), "W6XYZ");
  EXPECT_EQ(screenRow(14).substr(33, 4), "LOW ");

  struct Case {
    const char* name;
    std::vector<Key> keys;  // from the call field
    int faultRow;           // the field the cursor is back in
    std::string fault;
  };
  // Each script starts in the call field. F10 has to refuse the form, ring once and put the cursor
  // into the field at fault, which need not be the field F10 was pressed in: the second case
  // presses it in the exchange and ends up in the year on row 10.
  const std::vector<Case> cases = {
      {"year too early",
       {kKeyEnter, kCtrlY, Key("1899"), kF10},
       10,
       "Year of the contest: year 1899 is before 1930"},
      {"year of another decade digit",
       {kKeyEnter, kCtrlY, Key("1994"), kKeyEnter, Key("A 74 SCV"), kF10},
       10,
       "Year of the contest: year 1994 ends in 4 but the log's first QSO is dated in a year "
       "ending in 3"},
      {"no exchange", {kF10}, 11, "Sent exchange: needed for the Cabrillo and ADIF files"},
      {"bad section",
       {kDown, kDown, Key("A 74 XYZ"), kF10},
       11,
       "Sent exchange: section 'XYZ' is no ARRL section"},
      {"bad category",
       {kDown, kDown, Key("A 74 SCV"), kDown, kCtrlY, Key("SOLO"), kF10},
       12,
       "CATEGORY-OPERATOR 'SOLO' is not one of SINGLE-OP, MULTI-OP, CHECKLOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Key> keys = {Key("e"), Key("c"), kKeyEnter};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    ASSERT_EQ(run(keys), -1);
    EXPECT_EQ(screenRow(3), row({{26, "S T A T I O N   P R O F I L E"}})) << "still the form";
    // Works for a blank row too. The first erase then removes everything, and the second starts at
    // 0 because npos plus one wraps around to it.
    auto trimmed = [](std::string text) {
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    // A long fault is spread over rows 21 and 22, so both are joined with one space. When row 22
    // is blank, the outer call removes that space again.
    std::string shown = trimmed(trimmed(screenRow(21)) + " " + trimmed(screenRow(22)));
    EXPECT_EQ(shown, c.fault);
    EXPECT_EQ(console_.screen().cursorRow(), c.faultRow);
    EXPECT_EQ(device_.bells(), 1);
  }

  // Esc leaves the form: the extras screen as it was, nothing written.
  ASSERT_EQ(run({Key("e")}), -1);
  const std::string extras = screenText();
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, kKeyEsc}), -1);
  EXPECT_EQ(screenText(), extras);
  EXPECT_TRUE(written().empty());

  // Saved: the comment, the name and the line ends stay; the power is
  // replaced in its place, the fields the file lacked come at the end.
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, kDown, kDown, Key("B 01 EB"), kF10, kKeyEnter}),
            -1);
  // LOW was not changed, so its line stays where it was, ahead of the year. The added lines follow
  // in the order of the form and take over the file's CR LF line ends.
  EXPECT_EQ(file(".STN"),
            "# my station\r\nCALLSIGN: W6XYZ\r\nNAME: Ann Operator\r\nCATEGORY-POWER: LOW\r\n"
            "YEAR: 1993\r\nEXCHANGE: B 01 EB\r\nCATEGORY-OPERATOR: SINGLE-OP\r\n"
            "CATEGORY-ASSISTED: NON-ASSISTED\r\nCATEGORY-TRANSMITTER: ONE\r\n");
  // The operator's name is no field of the form, yet it reaches the Cabrillo file: the lines the
  // form does not show still count for the export.
  EXPECT_NE(file(".LOG").find("NAME: Ann Operator"), std::string::npos);
}

TEST_F(ExtrasScreenTest, FaultsAreShownInABoxAndTheScreenComesBack) {
  struct Case {
    const char* name;
    const char* log;
    const char* profile;  // null: none
    std::vector<Key> keys;
    std::string title;
    std::string first;
    std::string second;
  };
  const std::vector<Case> cases = {
      {"profile fault, exports",
       kSsLog,
       "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\nGRID-LOCATOR: CM87\n",
       {Key("c"), kKeyEnter},
       "  STATION PROFILE ERROR!!  ",
       "C:\\KMR\\93SS.STN:3: GRID-LOCATOR is rejected by the sponsors' log robots",
       "Press any key to return to the extras screen."},
      {"profile fault, check",
       kSsLog,
       "YEAR: 1899\nFOO: bar\n",
       {Key("k"), kKeyEnter},
       "  STATION PROFILE ERROR!!  ",
       "C:\\KMR\\93SS.STN:1: year 1899 is before 1930",
       "1 more fault. Press any key to return to the extras screen."},
      {"profile fault, chart",
       kSsLog,
       "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\nCATEGORY-POWER: MEGA\n",
       {Key("g"), kKeyEnter},
       "  STATION PROFILE ERROR!!  ",
       "C:\\KMR\\93SS.STN:3: CATEGORY-POWER 'MEGA' is not one of HIGH, LOW, QRP",
       "Press any key to return to the extras screen."},
      {"a fault longer than the box's row",
       kSsLog,
       "CALLSIGN: W6XYZ\n",
       {Key("j"), kKeyEnter},
       "  STATION PROFILE ERROR!!  ",
       "C:\\KMR\\93SS.STN: no EXCHANGE (the sent Sweepstakes exchange, PREC CHECK",
       "SECTION); add an EXCHANGE line or give --exchange"},
      {"a QSO that cannot form a line",
       "header|SS CW\n11063|2100|3|K6AAA|1|1|A7305|2\n11063|2500|3|W1AW|2|2|B6901|2\n",
       kSsProfile,
       {Key("c"), kKeyEnter},
       "  FILES NOT WRITTEN!!  ",
       "C:\\KMR\\93SS.KMR: QSO 2: time 2500 cannot form a QSO line",
       "C:\\KMR\\93SS.LOG and C:\\KMR\\93SS.ADI not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files_ = FakeFileSystem();
    addLog(c.log);
    if (c.profile != nullptr) addProfile(c.profile);
    ASSERT_EQ(run({Key("e")}), -1);
    const std::string extras = screenText();
    std::vector<Key> keys = {Key("e")};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    ASSERT_EQ(run(keys), -1);
    EXPECT_EQ(screenRow(15), row({{1, std::string(80, '*')}, {30, c.title}}));
    // Both rows of the box share one starting column: 14 as a rule, 4 as soon as either text has
    // more than 60 characters. The second case's longer text has 59 and stays at column 14; the
    // first case's fault has 71 and moves both rows to column 4.
    const int column = c.first.size() > 60 || c.second.size() > 60 ? 4 : 14;
    EXPECT_EQ(screenRow(16).substr(column - 1, c.first.size()), c.first) << screenRow(16);
    EXPECT_EQ(screenRow(17).substr(column - 1, c.second.size()), c.second) << screenRow(17);
    keys.push_back(kKeyEnter);
    ASSERT_EQ(run(keys), -1);
    // Closing the box leads back to the plain extras screen, without a result line on rows 22 and
    // 23.
    EXPECT_EQ(screenText(), extras) << "the box gone, nothing else shown";
    EXPECT_TRUE(written().empty());
  }
}

TEST_F(ExtrasScreenTest, AWriteFailureIsShownInTheWriteErrorBox) {
  addLog(kSsLog);
  addProfile(kSsProfile);
  // Only the second of the two files fails, so the Cabrillo file is already written when the box
  // appears.
  files_.writeFailures["C:\\KMR\\93SS.ADI"] =
      WriteFailure{FileError::kOther, "no space left on device", {}};
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(screenRow(15).substr(29, 22), "  FILE WRITE ERROR!!  ");
  // The three blanks at the end make sure that the name stops there and nothing is appended to it.
  EXPECT_EQ(screenRow(16).substr(3, 40), "Cannot write the file C:\\KMR\\93SS.ADI   ");
  // The system's message is shown as a sentence of its own, with a capital letter and a full stop.
  EXPECT_EQ(screenRow(17).substr(3, 69),
            "No space left on device. Press any key to return to the extras screen");
  // After the box: what was written is named, the extras screen goes on.
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, kKeyEnter}), -1);
  EXPECT_EQ(screenRow(15), row({{23, "\xB3"}, {27, "(C)abrillo and ADIF files"}, {57, "\xB3"}}));
  EXPECT_EQ(screenRow(22), row({{15, "Written: C:\\KMR\\93SS.LOG"}}));
  // Only one file was written, so the second line of the result, which would name the other, stays
  // blank.
  EXPECT_EQ(screenRow(23), std::string(80, ' '));
  EXPECT_EQ(written(), std::set<std::string>{"C:\\KMR\\93SS.LOG"});
}

// A WPX log with 30 QSOs on 6 m, each an error, for a list longer than a
// page.
std::string logOnSixMetres() {
  std::string text = "header|WPXCW\n";
  for (int i = 0; i < 30; ++i) {
    // Pads the minute to two digits: 7 becomes "07" and the whole time "0007". Minutes run from 0
    // to 29, so none passes the hour.
    const std::string minute = (i < 10 ? "0" : "") + std::to_string(i);
    // The last two letters count up like digits in base 26, giving each QSO its own call: 0 gives
    // K6AAA, 25 gives K6AAZ and 27 gives K6ABB.
    text += "05293|00" + minute + "|7|K6A" + static_cast<char>('A' + i / 26) +
            static_cast<char>('A' + i % 26) + "|" + std::to_string(i + 1) + "|5|" +
            (i == 0 ? "K6" : "") + "|3\n";
  }
  return text;
}

TEST_F(ExtrasScreenTest, TheFindingsListScrollsAndShowsAQsoInFull) {
  addLog(logOnSixMetres(), "93WPXCW");
  const std::vector<Key> open = {Key("e"), Key("k"), kKeyEnter};
  ASSERT_EQ(run(open), -1);
  EXPECT_EQ(screenRow(1).substr(0, 50), " Check of 93WPXCW.KMR by the CQ WPX CW rules of 19");
  const std::string first = screenRow(3);
  EXPECT_EQ(first.substr(0, 11), " E      1  ");
  EXPECT_NE(first.find("6 m is no band of CQ WPX CW"), std::string::npos) << first;
  EXPECT_EQ(cell(3, 2).attribute, makeAttribute(kBlack, kLightGrey)) << "selected";
  EXPECT_EQ(cell(4, 2).attribute, makeAttribute(12, kBlack)) << "an error, in light red";
  EXPECT_EQ(cell(4, 2).character, 'E');
  const std::string status = screenRow(23);
  EXPECT_EQ(status.substr(0, 10), " 30 errors") << status;
  EXPECT_NE(status.find("score"), std::string::npos);
  EXPECT_NE(status.find("claimed"), std::string::npos);
  EXPECT_NE(status.find("off time"), std::string::npos);
  EXPECT_EQ(cell(23, 1).attribute, makeAttribute(kBlack, kLightGrey));

  // 30 errors by QSO, then one finding about the whole log: 31 rows.
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int top;       // the finding on row 3
    int selected;  // the selected finding
    int bells;
  };
  // The list shows 19 findings at a time, on rows 3 to 21, so with 31 findings the highest
  // possible top is 31 - 19 + 1 = 13. Page down moves both selection and top by 19 and limits
  // each: from 1 the selection goes to 20, the top to 13. Page up from the end gives 31 - 19 = 12,
  // with the top held at 1. A key that cannot move the selection rings the bell.
  const std::vector<Case> cases = {
      {"up at the top", {kUp}, 1, 1, 1},
      {"down within the page", {kDown, kDown}, 1, 3, 0},
      {"down past the page", std::vector<Key>(19, kDown), 2, 20, 0},
      {"page down", {kPgDn}, 13, 20, 0},
      {"page down to the end", {kPgDn, kPgDn}, 13, 31, 0},
      {"page down at the end", {kPgDn, kPgDn, kPgDn}, 13, 31, 1},
      {"end", {kEnd}, 13, 31, 0},
      {"down at the end", {kEnd, kDown}, 13, 31, 1},
      {"home", {kEnd, kHome}, 1, 1, 0},
      {"page up", {kEnd, kPgUp}, 1, 12, 0},
      {"page up at the top", {kPgUp}, 1, 1, 1},
  };
  std::vector<Key> keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys = open;
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    ASSERT_EQ(run(keys), -1);
    // Reads the QSO number from the first row of the list. It equals the position in the list
    // because each of the 30 QSOs has exactly one error, and the top stays at 13 or less, far from
    // the unnumbered finding at the end.
    EXPECT_EQ(std::stoi(screenRow(3).substr(3, 7)), c.top) << screenRow(3);
    // For the end of the list this is 3 + 31 - 13 = 21, the last row of the page.
    const int selectedRow = 3 + c.selected - c.top;
    EXPECT_EQ(cell(selectedRow, 2).attribute, makeAttribute(kBlack, kLightGrey));
    // Looks at a neighbour of the selection: row 3, or row 4 when row 3 is itself selected. It
    // must not have the black letters of the selected row.
    EXPECT_EQ(cell(selectedRow == 3 ? 4 : 3, 2).foreground() != kBlack, true);
    // "Finding " and " of 31" have 14 characters together, and the digits of the number come on
    // top.
    EXPECT_EQ(screenRow(24).substr(1, 14 + std::to_string(c.selected).size()),
              "Finding " + std::to_string(c.selected) + " of 31");
    EXPECT_EQ(device_.bells(), c.bells);
  }
  keys = open;
  keys.push_back(kEnd);
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenRow(21).substr(0, 11), " N    log  ") << "the whole log's finding last";

  // Enter: the QSO as the ASCII log prints it.
  ASSERT_EQ(run({Key("a"), kKeyEnter}), -1);
  const std::string ascii = file(".ASC");
  keys = open;
  // Two presses of Down select the third finding, which belongs to QSO 3. The file record is 4
  // because the header comes before the QSOs.
  keys.insert(keys.end(), {kDown, kDown, kKeyEnter});
  ASSERT_EQ(run(keys), -1);
  EXPECT_NE(screenRow(7).find("QSO 3 (file record 4), as the ASCII log prints it:"),
            std::string::npos)
      << screenRow(7);
  // Skips two line ends to reach the start of the third line, which is QSO 3, as the ASCII log
  // starts with the QSOs right away.
  const std::size_t third = ascii.find("\r\n", ascii.find("\r\n") + 2) + 2;
  EXPECT_EQ(screenRow(9).substr(4, ascii.find("\r\n", third) - third),
            ascii.substr(third, ascii.find("\r\n", third) - third));
  EXPECT_NE(screenRow(11).find("error: 6 m is no band of CQ WPX CW [band-not-in-contest]"),
            std::string::npos);

  // A key back to the list, Esc back to the extras screen.
  ASSERT_EQ(run({Key("e")}), -1);
  const std::string extras = screenText();
  // X closes the single QSO and returns to the list; only then does Esc leave the list.
  keys.insert(keys.end(), {Key("x"), kKeyEsc});
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenText(), extras);
}

TEST_F(ExtrasScreenTest, ACleanLogHasAnEmptyList) {
  addLog(kSsLog);
  // The first Enter accepts the question, the second is pressed in the empty list. No profile is
  // given: the check runs without one and does not open the form.
  ASSERT_EQ(run({Key("e"), Key("k"), kKeyEnter, kKeyEnter, kDown}), -1);
  EXPECT_EQ(screenRow(3), row({{2, "No findings: by the sponsor's rules the log is clean."}}));
  EXPECT_EQ(screenRow(23).substr(0, 31), " 0 errors, 0 warnings, 0 notes ");
  EXPECT_EQ(device_.bells(), 2) << "Enter and Down have nothing to act on";
}

TEST_F(ExtrasScreenTest, TheExportsWarningsAreOfferedAsAList) {
  // The second QSO is on 6 m, which the contest does not have. That is a warning and not a fault,
  // so both files are still written, with this QSO marked as X-QSO.
  addLog("header|SS CW\n11063|2100|3|K6AAA|1|1|A7305|2\n11063|2101|7|W1AW|2|2|B6901|2\n");
  addProfile(kSsProfile);
  const std::vector<Key> keys = {Key("e"), Key("c"), kKeyEnter};
  ASSERT_EQ(run(keys), -1);
  EXPECT_EQ(screenRow(22), row({{15, " 1 warning about the QSO lines; list them (Y/N)?:Y"}}));
  EXPECT_EQ(screenRow(23), row({}));  // no half of the list of files written
  // The files are already there when the question appears, so the answer decides only about the
  // list.
  EXPECT_EQ(written(), (std::set<std::string>{"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"}));

  std::vector<Key> listed = keys;
  listed.push_back(kKeyEnter);
  ASSERT_EQ(run(listed), -1);
  EXPECT_EQ(screenRow(1), row({{2, "Warnings of 93SS.LOG and 93SS.ADI"}}));
  EXPECT_EQ(screenRow(3),
            row({{1, " W      2  6 m is not a band of this contest; written as X-QSO:"}}));
  EXPECT_EQ(screenRow(24), row({{2, "Finding 1 of 1"}}));

  // A warning about the whole file, after the QSOs' ones.
  files_.files["C:\\KMR\\93SS.STN"] =
      "CALLSIGN: W6XYZ\nEXCHANGE: A 74 SCV\nCATEGORY-OPERATOR: SINGLE-OP\n";
  ASSERT_EQ(run(listed), -1);
  EXPECT_EQ(screenRow(24), row({{2, "Finding 1 of 2"}}));
  EXPECT_EQ(screenRow(4).substr(0, 31), " W    log  C:\\KMR\\93SS.LOG: no ");
  // Back to the profile with a single warning, since the runs below expect a count of 1.
  addProfile(kSsProfile);

  // Back, or declined: what was written is named, and the count.
  for (const Key& answer : {kKeyEsc, Key("n")}) {
    std::vector<Key> back = keys;
    // Esc is pressed inside the list, so the question has to be accepted first. N answers the
    // question itself.
    if (answer == kKeyEsc) back.push_back(kKeyEnter);
    back.push_back(answer);
    ASSERT_EQ(run(back), -1);
    EXPECT_EQ(screenRow(3), row({{27, "K O R V A L   E X T R A S"}}));
    EXPECT_EQ(screenRow(22), row({{15, "Written: C:\\KMR\\93SS.LOG"}}));
    EXPECT_EQ(screenRow(23), row({{15, "and 93SS.ADI"}}));
    EXPECT_EQ(screenRow(24), row({{15, "1 warning about the QSO lines"}}));
  }
}

TEST_F(ExtrasScreenTest, TheCommandLinesProfileFieldsComeFirst) {
  const FixedEpoch epoch;
  addLog(kSsLog);
  // Call and exchange given: no form, no LOGID.STN.
  extras_.overrides = {"W6XYZ", std::nullopt, "A 74 SCV"};
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(written(), (std::set<std::string>{"C:\\KMR\\93SS.LOG", "C:\\KMR\\93SS.ADI"}));
  EXPECT_EQ(files_.files.count("C:\\KMR\\93SS.STN"), 0u);

  // The call alone: the form shows it, and the file saved holds it.
  files_ = FakeFileSystem();
  addLog(kSsLog);
  extras_.overrides = {"W6XYZ", std::nullopt, std::nullopt};
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(screenRow(9).substr(33, 6), "W6XYZ ");
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, kDown, kDown, Key("A 74 SCV"), kF10, kKeyEnter}),
            -1);
  // The call given on the command line becomes part of the saved profile, although it was not
  // typed into the form.
  EXPECT_EQ(file(".STN").substr(0, 16), "CALLSIGN: W6XYZ\n");

  // --station names the file read and saved; one that is not there, or a
  // faulty option, is shown in the box.
  files_ = FakeFileSystem();
  addLog(kSsLog);
  files_.files["OTHER.STN"] = "CALLSIGN: K6ABC\n";
  // Replaces both options, so the call from the step before no longer applies. The name is used as
  // it stands, without the log's directory.
  extras_ = {"OTHER.STN", {}};
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  EXPECT_EQ(screenRow(9).substr(33, 6), "K6ABC ");
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, kDown, kDown, Key("A 74 SCV"), kF10, kKeyEnter}),
            -1);
  EXPECT_EQ(files_.files["OTHER.STN"],
            "CALLSIGN: K6ABC\nYEAR: 1993\nEXCHANGE: A 74 SCV\n"
            "CATEGORY-OPERATOR: SINGLE-OP\n"
            "CATEGORY-ASSISTED: NON-ASSISTED\nCATEGORY-POWER: HIGH\n"
            "CATEGORY-TRANSMITTER: ONE\n");
  EXPECT_EQ(files_.files.count("C:\\KMR\\93SS.STN"), 0u);
  ExtrasOptions missingFile;
  missingFile.stationFile = "NONE.STN";
  ExtrasOptions badYear;
  badYear.overrides.year = "1899";
  const std::vector<std::pair<ExtrasOptions, std::string>> faults = {
      {missingFile, "NONE.STN: file not found"},
      {badYear, "korval: --year=1899: year 1899 is before 1930"}};
  for (const auto& [options, first] : faults) {
    SCOPED_TRACE(first);
    extras_ = options;
    // A missing station file or a bad year stops each of these items at the box. The form does not
    // open for the exports either, although they would ask for missing fields.
    for (const Key& item : {Key("c"), Key("k"), Key("j")}) {
      ASSERT_EQ(run({Key("e"), item, kKeyEnter}), -1);
      EXPECT_EQ(screenRow(15).substr(29, 27), "  STATION PROFILE ERROR!!  ");
      EXPECT_EQ(screenRow(16).substr(13, first.size()), first);
    }
  }
}

TEST_F(ExtrasScreenTest, ALongHostPathIsShortenedAndNothingWrapsOrStays) {
  std::string directory = "/HOME/OP";
  // Starts at 8 characters and adds 13 each time, so it stops after 15 parts with 203 characters,
  // more than two screen rows.
  for (int n = 1; directory.size() < 200; ++n) directory += "/CONTEST-" + std::to_string(1000 + n);
  // Sets the id directly because addLog() would put the DOS directory in front. file() does the
  // same, so this test looks into the map itself.
  id_ = directory + "/93SS";
  files_.files[id_ + ".KMR"] = testing::logBinary(kSsLog);
  files_.files[id_ + ".STN"] = kSsProfile;
  ASSERT_EQ(run({}), -1);
  const std::string menuRow9 = screenRow(9);
  ASSERT_EQ(run({Key("e")}), -1);
  EXPECT_EQ(screenRow(9), menuRow9) << "shortened as the menu shortens it";
  const std::string extras = screenText();

  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  const std::string written = screenRow(22);
  EXPECT_EQ(written.substr(0, 23), std::string(14, ' ') + "Written: ");
  EXPECT_NE(written.find("/HOME/..."), std::string::npos) << written;
  const std::string shown = written.substr(0, written.find_last_not_of(' ') + 1);
  // At most 79 of the 80 columns are used. The shortening takes out the middle of the path and
  // keeps its start and the file's own name.
  EXPECT_LE(shown.size(), 79u);
  EXPECT_EQ(shown.substr(shown.size() - 9), "/93SS.LOG");
  // Only the display is shortened; the file is written under its full path.
  EXPECT_EQ(files_.files.count(id_ + ".ADI"), 1u);
  // The next key erases all of it.
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter, Key("j"), Key("n")}), -1);
  EXPECT_EQ(screenText(), extras);

  files_.writeFailures[id_ + ".LOG"] = WriteFailure{FileError::kOther, "permission denied", {}};
  ASSERT_EQ(run({Key("e"), Key("c"), kKeyEnter}), -1);
  const std::string box = screenRow(16);
  // The asterisks at both edges show that the long name neither overwrote the frame nor ran on
  // into the next row.
  EXPECT_EQ(box.front(), '*');
  EXPECT_EQ(box.back(), '*');
  EXPECT_NE(box.find("Cannot write the file /HOME/..."), std::string::npos) << box;
  EXPECT_NE(box.find("/93SS.LOG"), std::string::npos) << box;
}

}  // namespace
}  // namespace korval
