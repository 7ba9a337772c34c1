/*
 * Checks the text console on its in-memory 25 by 80 screen: where writing puts characters and the
 * cursor, which colours cells get, how boxes are drawn and how a yes/no question reads its key.
 * The tests write through the console and then look at single cells or whole rows of its screen.
 * Rows and columns count from 1, while substr() on a row counts from 0, so column 78 is index 77.
 * Colour and cursor persist from call to call, so the order of the calls within a test matters.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// The device has to come before the console that is built on it, as members are initialised in the
// order of their declaration.
class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedDevice device;
  Console console{device};

  char at(int row, int column) const {
    return static_cast<char>(console.screen().cell(row, column).character);
  }
};

// A goes to column 79, B to 80, and C wraps to the first cell of row 2, which leaves the cursor at
// column 2 there.
TEST_F(ConsoleTest, WriteWrapsPastColumn80AndNeverScrolls) {
  console.writeAt(1, 79, "ABC");
  EXPECT_EQ(at(1, 79), 'A');
  EXPECT_EQ(at(1, 80), 'B');
  EXPECT_EQ(at(2, 1), 'C');
  EXPECT_EQ(console.screen().cursorRow(), 2);
  EXPECT_EQ(console.screen().cursorColumn(), 2);

  // Row 1 stays in place when row 25 is written to the end: nothing scrolls
  // and characters with no cell left are dropped.
  console.writeAt(25, 78, "XYZ!!", true);
  // X, Y and Z take columns 78 to 80 and both exclamation marks are dropped. The line end cannot
  // move below row 25, so the cursor only returns to column 1.
  EXPECT_EQ(console.screen().rowText(25).substr(77), "XYZ");
  EXPECT_EQ(at(1, 79), 'A');
  EXPECT_EQ(console.screen().cursorRow(), 25);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(ConsoleTest, EndLineMovesToNextRowOnceAfterFullRow) {
  // The 80th character already wraps the cursor to row 16. The line end must not add another step,
  // or a full-width line would be followed by an empty row.
  console.writeAt(15, 1, std::string(80, '-'), true);
  EXPECT_EQ(console.screen().cursorRow(), 16);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().rowText(16), std::string(80, ' '));

  console.writeAt(3, 10, "Hi", true);
  EXPECT_EQ(console.screen().cursorRow(), 4);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(ConsoleTest, WritesUseCurrentColourAndClearBlanksInIt) {
  console.setColor(kBlack, kLightGrey);
  console.writeAt(5, 5, "X");
  EXPECT_EQ(console.screen().cell(5, 5).attribute, makeAttribute(kBlack, kLightGrey));
  // The neighbouring cell keeps the default colours, so setColor() changes only what is written
  // afterwards.
  EXPECT_EQ(console.screen().cell(5, 6).attribute, makeAttribute(kLightGrey, kBlack));

  console.setColor(kBrightWhite, kBlack);
  console.clear();
  // clear() fills the screen with blanks in the current colour, not the default one, and puts the
  // cursor in the first cell.
  EXPECT_EQ(console.screen().cell(5, 5), (Cell{' ', makeAttribute(kBrightWhite, kBlack)}));
  EXPECT_EQ(console.screen().cell(25, 80), (Cell{' ', makeAttribute(kBrightWhite, kBlack)}));
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(ConsoleTest, VersionChangesWithEveryChange) {
  // Moving or hiding the cursor counts as a change just as writing does, so code that compares
  // versions also notices changes that leave the text alone. Only inequality is checked, not the
  // direction or the size of the step.
  auto version = console.screen().version();
  console.locate(3, 3);
  EXPECT_NE(console.screen().version(), version);
  version = console.screen().version();
  console.hideCursor();
  EXPECT_NE(console.screen().version(), version);
  version = console.screen().version();
  console.write("a");
  EXPECT_NE(console.screen().version(), version);
}

TEST_F(ConsoleTest, FullWidthBoxEndingOnRow24DoesNotScrollAndKeepsInside) {
  console.writeAt(1, 1, "top line");
  console.writeAt(12, 10, "inside");
  // Sixteen rows from row 9 end at 9 + 16 - 1 = 24. The bottom right corner lies in column 80,
  // where writing wraps the cursor to row 25; the top line and the blank row 25 show that nothing
  // moved.
  console.drawBox(9, 1, 16, 80, kLightGrey, kBlack, BoxStyle::kSingle);

  const std::string top = console.screen().rowText(9);
  EXPECT_EQ(top, "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(console.screen().rowText(24), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(console.screen().rowText(12),
            "\xB3" + std::string(8, ' ') + "inside" + std::string(64, ' ') + "\xB3");
  EXPECT_EQ(console.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(console.screen().rowText(1).substr(0, 8), "top line");
}

TEST_F(ConsoleTest, BoxStylesAndColour) {
  struct Case {
    BoxStyle style;
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  const Case cases[] = {
      {BoxStyle::kDouble, '\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
      {BoxStyle::kSingle, '\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
      {BoxStyle::kAsterisk, '*', '*', '*', '*', '*', '*'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // drawBox() leaves its own colour as the current one, so each round has to restore the normal
    // colour before clear() uses it.
    console.setColor(kLightGrey, kBlack);
    console.clear();
    for (int row = 3; row <= 5; ++row) console.writeAt(row, 11, "....");
    // Top 2, left 10, height 5 and width 6 give borders on rows 2 and 6 and in columns 10 and 15.
    // The inside is rows 3 to 5, columns 11 to 14, exactly where the dots stand.
    console.drawBox(2, 10, 5, 6, kBrightWhite, kBlack, c.style);
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.rowText(2).substr(9, 6),
              c.topLeft + std::string(4, c.horizontal) + c.topRight);
    for (int row = 3; row <= 5; ++row)
      EXPECT_EQ(screen.rowText(row).substr(9, 6), c.vertical + std::string("....") + c.vertical);
    EXPECT_EQ(screen.rowText(6).substr(9, 6),
              c.bottomLeft + std::string(4, c.horizontal) + c.bottomRight);
    EXPECT_EQ(screen.rowText(7), std::string(80, ' '));
    EXPECT_EQ(screen.cell(2, 10).attribute, makeAttribute(kBrightWhite, kBlack));
    EXPECT_EQ(screen.cell(4, 15).attribute, makeAttribute(kBrightWhite, kBlack));
    // An inner cell keeps the colour it had: the box draws its border only and does not fill.
    EXPECT_EQ(screen.cell(4, 11).attribute, makeAttribute(kLightGrey, kBlack));
    EXPECT_EQ(screen.attribute(), makeAttribute(kBrightWhite, kBlack));
  }
}

TEST_F(ConsoleTest, ReadScreenRowReadsWholeRowAndLeavesCursor) {
  console.writeAt(7, 1, "A");
  console.writeAt(7, 80, "Z");
  console.locate(7, 1);
  // Reads the given number of characters from the cursor onwards, blanks included, and puts the
  // cursor back; from column 79 a count of 2 therefore gives " Z".
  const std::string row = console.readScreenRow(80);
  EXPECT_EQ(row, "A" + std::string(78, ' ') + "Z");
  EXPECT_EQ(console.screen().cursorRow(), 7);
  EXPECT_EQ(console.screen().cursorColumn(), 1);

  console.locate(7, 79);
  EXPECT_EQ(console.readScreenRow(2), " Z");
}

TEST_F(ConsoleTest, AskYesNoDefaults) {
  struct Case {
    const char* name;
    Key key;
    Answer defaultAnswer;
    Answer expected;
  };
  // Only y and n, in either case, decide the answer; Enter, Esc and function keys give the
  // default. The extended key carrying the code of Y guards against reading a scan code as a
  // letter.
  const Case cases[] = {
      {"Enter, default Y", kKeyEnter, Answer::kYes, Answer::kYes},
      {"Esc, default Y", kKeyEsc, Answer::kYes, Answer::kYes},
      {"F1, default Y", kKeyF1, Answer::kYes, Answer::kYes},
      {"n, default Y", "n", Answer::kYes, Answer::kNo},
      {"N, default Y", "N", Answer::kYes, Answer::kNo},
      {"Enter, default N", kKeyEnter, Answer::kNo, Answer::kNo},
      {"Esc, default N", kKeyEsc, Answer::kNo, Answer::kNo},
      {"extended key with scan code of Y, default N", extendedKey('Y'), Answer::kNo, Answer::kNo},
      {"y, default N", "y", Answer::kNo, Answer::kYes},
      {"Y, default N", "Y", Answer::kNo, Answer::kYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets a different colour and hides the cursor first, so the checks below prove that
    // askYesNo() sets both itself.
    console.setColor(kBlack, kLightGrey);
    console.hideCursor();
    device.push(c.key);
    EXPECT_EQ(console.askYesNo(" Quit Program (Y/N)?:N", c.defaultAnswer), c.expected);
    // One key answers the question without Enter, and nothing may remain queued for the next
    // prompt.
    EXPECT_EQ(device.pending(), 0u);
    EXPECT_EQ(console.screen().rowText(22).substr(14, 22), " Quit Program (Y/N)?:N");
    EXPECT_EQ(console.screen().cell(22, 15).attribute, makeAttribute(kLightGrey, kBlack));
    EXPECT_TRUE(console.screen().cursorVisible());
    EXPECT_EQ(console.screen().cursorRow(), 22);
    // The prompt's 22 characters start at column 15, so the cursor ends at column 37.
    EXPECT_EQ(console.screen().cursorColumn(), 37);
  }
}

TEST(ScriptedDeviceTest, RunsOutWithoutHanging) {
  ScriptedDevice device;
  device.type("ab");
  device.push(kKeyF7);
  EXPECT_EQ(device.readKey(), "a");
  EXPECT_EQ(device.waitKey(), "b");
  EXPECT_EQ(scanCode(device.waitKey()), scan::kF7);
  // With the script used up, readKey() returns an empty key at once, while waitKey() throws
  // because no key can come any more. The shell tests rely on that exception to stop at a prompt.
  EXPECT_EQ(device.readKey(), "");
  EXPECT_THROW(device.waitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace korval
