/*
 * Drives editField with scripted keystrokes and checks the text, exit code, cursor column, bells
 * and screen cells it leaves behind. One table of cases feeds two tests: the first compares each
 * case with its expected result, the second runs the shorter ones twice and requires a field with
 * spare capacity to act like a fixed one. Further tests cover text wider than the field,
 * repainting after Ctrl-Y and the state before the first key. Keys are queued on a ScriptedDevice
 * before the editor runs, and a script must end with a key that ends the entry, since reading past
 * its end throws ScriptExhausted.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korval {
namespace {

// Screen rows and columns count from 1, so the field covers columns 54 to 61.
constexpr int kRow = 13;
constexpr int kFirst = 54;
constexpr int kLength = 8;
constexpr int kLast = kFirst + kLength - 1;

const Key kLeft = extendedKey(scan::kLeft);
const Key kRight = extendedKey(scan::kRight);
const Key kHome = extendedKey(scan::kHome);
const Key kEnd = extendedKey(scan::kEnd);
const Key kIns = extendedKey(scan::kIns);
const Key kDel = extendedKey(scan::kDel);
// Ctrl-Y is a single control character (0x19), not an extended key, so script() can hold it in a
// typed string or as a part of its own.
const Key kCtrlY = Key(1, '\x19');

/// A key script: extended keys stay whole, any other string is typed one
/// character at a time.
std::vector<Key> script(std::initializer_list<Key> parts) {
  // One-character keys such as kCtrlY pass through the splitting branch unchanged. The isExtended
  // test has to come first, because splitting an extended key would turn it into separate
  // keystrokes.
  std::vector<Key> keys;
  for (const Key& part : parts) {
    if (isExtended(part)) {
      keys.push_back(part);
    } else {
      for (char c : part) keys.push_back(Key(1, c));
    }
  }
  return keys;
}

// One key script and the state expected once the editor returns. The name is more than a label:
// the scrolling comparison skips cases whose name contains "full".
struct EditCase {
  std::string name;
  int mode;
  std::vector<Key> keys;
  // Expected text after editing: letters come back in upper case, and typed trailing blanks count.
  std::string text;
  // Screen column, not an offset into the text: kFirst + 2 is column 56, the third cell.
  int cursorColumn;
  FieldExitCode exitCode;
  int bells;
};

// Builds the shared table: hand-written editing cases first, then one generated case for each key
// that ends an entry.
std::vector<EditCase> editCases() {
  using E = FieldExitCode;
  // Cursor columns follow from the keys. In "typing beyond the text", "ab" and two rights put the
  // cursor on column 58, x fills the fifth cell, and the cursor ends on 59 with two blanks before
  // the X. In a full field the cursor stays on the last cell, so a ninth letter rings and
  // backspace there removes the character to its left, G, and keeps H.
  std::vector<EditCase> cases = {
      {"nine letters into eight cells", 1, script({"abcdefghi", kKeyEnter}), "ABCDEFGH", kLast,
       E::kEnter, 1},
      {"typing beyond the text pads with blanks", 1, script({"ab", kRight, kRight, "x", kKeyTab}),
       "AB  X", kFirst + 5, E::kTab, 0},
      {"backspace two beyond the text only moves", 1,
       script({"ab", kRight, kRight, kKeyBackspace, kKeyEnter}), "AB", kFirst + 3, E::kEnter, 0},
      {"backspace right after the text deletes", 1,
       script({"ab", kRight, kRight, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEnter}), "A",
       kFirst + 1, E::kEnter, 0},
      {"backspace on the first cell does nothing", 1, script({kKeyBackspace, kKeyEnter}), "",
       kFirst, E::kEnter, 0},
      {"backspace inside the text", 1, script({"abc", kLeft, kKeyBackspace, kKeyEnter}), "AC",
       kFirst + 1, E::kEnter, 0},
      {"backspace on the last cell of a full field", 1,
       script({"abcdefgh", kKeyBackspace, kKeyEnter}), "ABCDEFH", kLast - 1, E::kEnter, 0},
      {"home then insert", 1, script({"abc", kHome, "x", kKeyEnter}), "XABC", kFirst + 1, E::kEnter,
       0},
      {"end goes just after the text", 1, script({"abc", kHome, kEnd, "d", kKeyEnter}), "ABCD",
       kFirst + 4, E::kEnter, 0},
      {"end on a full field stays on the last cell", 1,
       script({"abcdefgh", kHome, kEnd, "x", kKeyEnter}), "ABCDEFGH", kLast, E::kEnter, 1},
      {"arrows never change the text", 1, script({"abc", kLeft, kLeft, kRight, kKeyEnter}), "ABC",
       kFirst + 2, E::kEnter, 0},
      {"left on the first cell rings", 1, script({kLeft, kKeyEnter}), "", kFirst, E::kEnter, 1},
      {"right on the last cell rings", 1,
       script({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kKeyEnter}), "",
       kLast, E::kEnter, 1},
      {"del removes the character under the cursor", 1, script({"abc", kHome, kDel, kKeyEnter}),
       "BC", kFirst, E::kEnter, 0},
      {"del beyond the text does nothing", 1, script({"abc", kDel, kKeyEnter}), "ABC", kFirst + 3,
       E::kEnter, 0},
      {"ctrl-y empties the field", 1, script({"abc", kCtrlY, "d", kKeyEnter}), "D", kFirst + 1,
       E::kEnter, 0},
      {"control character rings", 1, script({"a", "\x01", kKeyEnter}), "A", kFirst + 1, E::kEnter,
       1},
      {"codes 127 to 255 are typed as they come", 1, script({"\x7f\x80\xff", kKeyEnter}),
       "\x7f\x80\xff", kFirst + 3, E::kEnter, 0},
      {"unknown extended key is ignored", 1, script({"a", extendedKey(200), kKeyEnter}), "A",
       kFirst + 1, E::kEnter, 0},
      {"mode 1: space typed, ins ends", 1, script({" a ", kIns}), " A ", kFirst + 3, E::kIns, 0},
      {"mode 2: ins toggles overwrite", 2, script({"abc", kHome, kIns, "x", kIns, "y", kKeyEnter}),
       "XYBC", kFirst + 2, E::kEnter, 0},
      {"mode 2: space typed", 2, script({"a b", kKeyEnter}), "A B", kFirst + 3, E::kEnter, 0},
      {"mode 3: space ends", 3, script({"ab "}), "AB", kFirst + 2, E::kSpace, 0},
      {"mode 3: ins ends", 3, script({"ab", kIns}), "AB", kFirst + 2, E::kIns, 0},
      {"mode 4: starts in overwrite", 4, script({"abc", kHome, "xy", kKeyEnter}), "XYC", kFirst + 2,
       E::kEnter, 0},
      {"mode 4: overwrite on the last cell of a full field", 4,
       script({"abcdefgh", "z", kKeyEnter}), "ABCDEFGZ", kLast, E::kEnter, 0},
      {"mode 4: ins toggles to insert", 4, script({"abc", kHome, kIns, "x", " ", kKeyEnter}),
       "X ABC", kFirst + 2, E::kEnter, 0},
      {"unknown mode behaves as mode 1", 9, script({"a ", kIns}), "A ", kFirst + 2, E::kIns, 0},
  };

  // Every key of the exit-code table ends the entry with the text as typed,
  // trailing blank included.
  struct ExitKey {
    std::string name;
    Key key;
    FieldExitCode code;
  };
  std::vector<ExitKey> exitKeys = {
      {"Esc", kKeyEsc, E::kEsc},
      {"Enter", kKeyEnter, E::kEnter},
      {"Tab", kKeyTab, E::kTab},
      {"Alt-C", extendedKey(scan::kAltC), E::kAltC},
      {"Alt-E", extendedKey(scan::kAltE), E::kAltE},
      {"Alt-H", extendedKey(scan::kAltH), E::kAltH},
      {"Alt-S", extendedKey(scan::kAltS), E::kAltS},
      {"Alt-Q", extendedKey(scan::kAltQ), E::kAltQ},
      {"Alt-V", extendedKey(scan::kAltV), E::kAltV},
      {"Alt-R", extendedKey(scan::kAltR), E::kAltR},
      {"Alt-T", extendedKey(scan::kAltT), E::kAltT},
      {"Alt-Y", extendedKey(scan::kAltY), E::kAltY},
      {"Shift-Tab", extendedKey(scan::kShiftTab), E::kShiftTab},
      {"PgUp", extendedKey(scan::kPgUp), E::kPgUp},
      {"PgDn", extendedKey(scan::kPgDn), E::kPgDn},
      {"Ctrl-PgUp", extendedKey(scan::kCtrlPgUp), E::kCtrlPgUp},
      {"Ctrl-PgDn", extendedKey(scan::kCtrlPgDn), E::kCtrlPgDn},
      {"Ins", kIns, E::kIns},
      {"Up", extendedKey(scan::kUp), E::kUp},
      {"Down", extendedKey(scan::kDown), E::kDown},
      {"Ctrl-F1", extendedKey(scan::kCtrlF1), E::kCtrlF1},
      {"Ctrl-F2", extendedKey(scan::kCtrlF2), E::kCtrlF2},
  };
  // Relies on the scan codes of F1 to F10 and of Alt-F1 to Alt-F10 each being consecutive. Exit
  // codes run 1 to 10 for the plain keys and 11 to 20 with Alt, so i = 9 gives F10 code 10 and
  // Alt-F10 code 20.
  for (int i = 0; i < 10; ++i) {
    exitKeys.push_back({"F" + std::to_string(i + 1), extendedKey(scan::kF1 + i),
                        static_cast<FieldExitCode>(1 + i)});
    exitKeys.push_back({"Alt-F" + std::to_string(i + 1), extendedKey(scan::kAltF1 + i),
                        static_cast<FieldExitCode>(11 + i)});
  }
  // These run in mode 1, where a space is typed rather than ending the entry, so the cursor stands
  // two cells in when the exit key arrives.
  for (const ExitKey& exitKey : exitKeys)
    cases.push_back({"exit key " + exitKey.name, 1, script({"a ", exitKey.key}), "A ", kFirst + 2,
                     exitKey.code, 0});
  return cases;
}

TEST(FieldEditorTest, KeySequences) {
  for (const EditCase& c : editCases()) {
    SCOPED_TRACE(c.name);
    ScriptedDevice device;
    for (const Key& key : c.keys) device.push(key);
    Console console(device);
    // The field is painted in its own colours first, then the console is switched to the opposite
    // pair. Text the editor wrote in the console's current colour would then fail the attribute
    // check below.
    console.setColor(kBlack, kLightGrey);
    console.blank(kRow, kFirst, kLength);
    console.setColor(kLightGrey, kBlack);

    std::string text;
    const FieldExitCode code =
        editField(console, kBlack, kLightGrey, text, kRow, kFirst, kLength, c.mode);

    EXPECT_EQ(text, c.text);
    // Compared as integers so that a failure prints the codes as numbers.
    EXPECT_EQ(static_cast<int>(code), static_cast<int>(c.exitCode));
    EXPECT_EQ(console.screen().cursorColumn(), c.cursorColumn);
    EXPECT_EQ(console.screen().cursorRow(), kRow);
    EXPECT_FALSE(console.screen().cursorVisible());
    EXPECT_EQ(device.bells(), c.bells);
    // No key may be left over: an editor that stopped before the last key of the script would be
    // caught here.
    EXPECT_EQ(device.pending(), 0u);

    // The field shows the text in the field colour; nothing outside it moved.
    std::string shown = c.text;
    // Pads the expected text to the field's width, so "AB" is compared as AB and six blanks.
    shown.resize(kLength, ' ');
    // rowText is indexed from 0 while columns count from 1, hence kFirst - 1.
    EXPECT_EQ(console.screen().rowText(kRow).substr(kFirst - 1, kLength), shown);
    for (int column = kFirst; column <= kLast; ++column)
      EXPECT_EQ(console.screen().cell(kRow, column).attribute, makeAttribute(kBlack, kLightGrey));
    // Index kLast is column 62, so this covers the 19 columns to the right of the field.
    EXPECT_EQ(console.screen().rowText(kRow).substr(kLast), std::string(80 - kLast, ' '));
  }
}

// What one run of the editor left behind, copied out because the device and console end with
// runField.
struct FieldRun {
  std::string text;
  std::string shown;  // the field's cells
  int cursorColumn = 0;
  int bells = 0;
  FieldExitCode code = FieldExitCode::kEnter;
  std::string row;  // the whole row
};

// Prepares the screen as KeySequences does and edits an initially empty text. The capacity is the
// most characters the text may hold; above kLength the field scrolls.
FieldRun runField(const std::vector<Key>& keys, int mode, int capacity) {
  ScriptedDevice device;
  for (const Key& key : keys) device.push(key);
  Console console(device);
  console.setColor(kBlack, kLightGrey);
  console.blank(kRow, kFirst, kLength);
  console.setColor(kLightGrey, kBlack);
  FieldRun run;
  run.code =
      editField(console, kBlack, kLightGrey, run.text, kRow, kFirst, kLength, mode, capacity);
  run.row = console.screen().rowText(kRow);
  run.shown = run.row.substr(kFirst - 1, kLength);
  run.cursorColumn = console.screen().cursorColumn();
  run.bells = device.bells();
  return run;
}

TEST(FieldEditorTest, AFieldThatScrollsEditsShortTextsAsTheFixedOne) {
  // Every key script whose text stays shorter than the field gives the same
  // screen, text, cursor and bells with room for a longer text.
  int compared = 0;
  for (const EditCase& c : editCases()) {
    // The size test alone is not enough: "backspace on the last cell of a full field" ends with
    // seven letters but held eight on the way. With spare capacity the cursor would have moved on
    // past the H, and the same backspace would delete a different letter.
    if (c.text.size() >= static_cast<std::size_t>(kLength) ||
        c.name.find("full") != std::string::npos) {
      continue;
    }
    SCOPED_TRACE(c.name);
    const FieldRun fixed = runField(c.keys, c.mode, kLength);
    // Room for 32 characters in the same eight cells.
    const FieldRun scrolling = runField(c.keys, c.mode, 4 * kLength);
    EXPECT_EQ(scrolling.row, fixed.row);
    EXPECT_EQ(scrolling.text, fixed.text);
    EXPECT_EQ(scrolling.cursorColumn, fixed.cursorColumn);
    EXPECT_EQ(scrolling.bells, fixed.bells);
    EXPECT_EQ(static_cast<int>(scrolling.code), static_cast<int>(fixed.code));
    ++compared;
  }
  // Guards against a filter that skips nearly everything, which would let the loop pass without
  // comparing much.
  EXPECT_GT(compared, 40);
}

// In a scrolling field the cursor takes a cell of its own after the text. With eleven letters
// typed it stands on the last cell, so the seven cells before it show E to K.
TEST(FieldEditorTest, ALongerTextScrollsThroughTheField) {
  // Eight cells, room for twelve characters.
  constexpr int kCapacity = 12;
  struct Row {
    const char* name;
    std::vector<Key> keys;
    std::string text;
    std::string shown;
    int cursorColumn;
    int bells;
  };
  std::vector<Key> rights;
  // Nine rights from the start put the cursor on the tenth letter, two further than the cells
  // reach, so the view begins at C.
  for (int i = 0; i < 9; ++i) rights.push_back(kRight);
  // From the end of eleven letters, seven lefts reach the first cell, on E, and the eighth scrolls
  // the view back to D.
  std::vector<Key> lefts(8, kLeft);
  // Joins two key lists, taking the first by value so that typed stays unchanged for the other
  // rows. Unlike script() it splits nothing, so typed text must go through script() first.
  auto with = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Eleven letters, one below the capacity, so a row can still insert one more without a bell.
  const std::vector<Key> typed = script({"abcdefghijk"});
  const std::vector<Row> rows = {
      {"typing goes on past the last cell", with(typed, {kKeyEnter}), "ABCDEFGHIJK", "EFGHIJK ",
       kLast, 0},
      {"a key past the capacity rings", script({"abcdefghijklm", kKeyEnter}), "ABCDEFGHIJKL",
       "FGHIJKL ", kLast, 1},
      {"home shows the start", with(typed, {kHome, kKeyEnter}), "ABCDEFGHIJK", "ABCDEFGH", kFirst,
       0},
      {"end goes just after the text", with(typed, script({kHome, kEnd, "x", kKeyEnter})),
       "ABCDEFGHIJKX", "FGHIJKX ", kLast, 0},
      {"left on the first cell scrolls back", with(with(typed, lefts), script({"x", kKeyEnter})),
       "ABCXDEFGHIJK", "XDEFGHIJ", kFirst + 1, 0},
      {"right on the last cell goes on through the text",
       with(with(typed, {kHome}), with(rights, {kKeyEnter})), "ABCDEFGHIJK", "CDEFGHIJ", kLast, 0},
      {"backspace at the end brings the text back",
       with(typed, {kKeyBackspace, kKeyBackspace, kKeyEnter}), "ABCDEFGHI", "CDEFGHI ", kLast, 0},
      {"del inside a scrolled text", with(with(typed, lefts), {kDel, kKeyEnter}), "ABCEFGHIJK",
       "EFGHIJK ", kFirst, 0},
      {"ctrl-y starts again from the first cell", with(typed, script({kCtrlY, "z", kKeyEnter})),
       "Z", "Z       ", kFirst + 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FieldRun run = runField(row.keys, kEditInsEnds, kCapacity);
    EXPECT_EQ(run.text, row.text);
    EXPECT_EQ(run.shown, row.shown);
    EXPECT_EQ(run.cursorColumn, row.cursorColumn);
    EXPECT_EQ(run.bells, row.bells);
    // The field keeps its width: nothing is written past its last cell.
    EXPECT_EQ(run.row.substr(kLast), std::string(80 - kLast, ' '));
  }
}

TEST(FieldEditorTest, CtrlYRepaintsWholeFieldInFieldColour) {
  ScriptedDevice device;
  device.type("abc\x19");
  device.push(kKeyEnter);
  Console console(device);
  // A field painted in another colour: Ctrl-Y must repaint all eight cells.
  console.setColor(kLightGrey, kBlack);
  // Fills all eight cells, while "abc" reaches just three: clearing only the typed text would
  // leave marks in the other five.
  console.writeAt(kRow, kFirst, "########");
  std::string text;
  editField(console, kBlack, kLightGrey, text, kRow, kFirst, kLength, kEditInsEnds);
  EXPECT_EQ(console.screen().rowText(kRow).substr(kFirst - 1, kLength), std::string(8, ' '));
  for (int column = kFirst; column <= kLast; ++column)
    EXPECT_EQ(console.screen().cell(kRow, column).attribute, makeAttribute(kBlack, kLightGrey));
}

// With no keys queued, the editor's first read throws, which exposes the state it sets up before
// any input.
TEST(FieldEditorTest, StartsOnFirstCellWithCursorShown) {
  ScriptedDevice device;
  Console console(device);
  // Hidden beforehand, so a visible cursor afterwards must be the editor's doing.
  console.hideCursor();
  std::string text = "KEEP";
  EXPECT_THROW(editField(console, kBlack, kLightGrey, text, kRow, kFirst, kLength, 1),
               ScriptExhausted);
  // The cursor starts on the first cell even though the text already holds four characters.
  EXPECT_EQ(console.screen().cursorColumn(), kFirst);
  EXPECT_TRUE(console.screen().cursorVisible());
  EXPECT_EQ(text, "KEEP");
  // The editor does not draw the starting text.
  EXPECT_EQ(console.screen().rowText(kRow).substr(kFirst - 1, 4), "    ");
}

}  // namespace
}  // namespace korval
