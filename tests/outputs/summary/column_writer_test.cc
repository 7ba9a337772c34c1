/*
 * Pins the character-level rules the summary texts rest on: how whole numbers are padded, how
 * numeric pictures round and overflow, and how a writer counts columns from 1. The free functions
 * are judged by the strings they return, the writer by its column and its accumulated text after a
 * run of calls. Column and text build up from call to call, so each writer case starts with a
 * fresh object.
 */
#include "outputs/summary/column_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "outputs/summary/summary_forms.h"

namespace korval {
namespace {

TEST(FigureRenderings, PlainSignedPrintedAndRightAligned) {
  EXPECT_EQ(plainFigure(25), "25");
  EXPECT_EQ(signedFigure(25), " 25");
  EXPECT_EQ(printedFigure(25), " 25 ");
  EXPECT_EQ(rightAligned(25, 4), "  25");
  EXPECT_EQ(plainFigure(0), "0");
  EXPECT_EQ(printedFigure(0), " 0 ");
  EXPECT_EQ(rightAligned(0, 6), "     0");
  EXPECT_EQ(rightAligned(2400, 4), "2400");
}

// The width is a minimum, not a limit: 12345 in 4 columns comes out as five characters, and
// whatever is written next starts one column later.
TEST(FigureRenderings, RightAlignedFigureWiderThanItsColumnsKeepsEveryDigit) {
  EXPECT_EQ(rightAligned(12345, 4), "12345");
  EXPECT_EQ(rightAligned(1000, 3), "1000");
}

struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

// Overflow is decided after rounding. 99.4 rounds to 99 and fits "##", while 99.5 rounds to 100,
// needs a third digit and comes out as "%100", wider than its picture.
TEST(Pictures, RoundAlignAndOverflowAtTheirEdges) {
  const PictureCase cases[] = {
      {"##", 0, " 0"},
      {"##", 5, " 5"},
      {"##", 99, "99"},
      {"##", 100, "%100"},
      {"##", 2.5, " 3"},  // a half goes away from zero
      {"##", 99.4, "99"},
      {"##", 99.5, "%100"},
      {"#.##", 0, "0.00"},
      {"#.##", 0.5F, "0.50"},
      {"#.##", 3, "3.00"},
      {"#.##", 2.0F / 3.0F, "0.67"},
      {"#.##", 1.125F, "1.13"},  // exact half in single precision
      {"#.##", 0.375F, "0.38"},  // exact half in single precision
      {"#.##", 1.005F, "1.00"},  // the float lies just below the half
      {"#.##", 2.005F, "2.01"},  // and this one just above it
      {"#.##", 9.994F, "9.99"},
      {"#.##", 9.996F, "%10.00"},  // rounds up to two digits before the point
      {"#.##", 10.53F, "%10.53"},
      {"#.##", 123.456F, "%123.46"},
      {"#,###,###", 0, "        0"},
      {"#,###,###", 999, "      999"},
      {"#,###,###", 1000, "    1,000"},
      {"#,###,###", 123456, "  123,456"},
      {"#,###,###", 1234567, "1,234,567"},
      {"#,###,###", 12345678, "%12,345,678"},
      {"#,###,###", 2147483647, "%2,147,483,647"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " of " + std::to_string(c.value));
    EXPECT_EQ(formatUsing(c.picture, c.value), c.expected);
  }
}

TEST(Pictures, AnUnknownPictureIsRefused) {
  EXPECT_THROW(formatUsing("###", 1), std::invalid_argument);
}

TEST(ColumnWriter, TracksTheColumnThroughWritesAndLineEnds) {
  ColumnWriter out;
  EXPECT_EQ(out.column(), 1);
  out.write("Hour");
  EXPECT_EQ(out.column(), 5);
  // The printed form is " 12 ", four characters, which takes the column from 5 to 9.
  out.writePrinted(12);
  EXPECT_EQ(out.column(), 9);
  out.writeUsing("#.##", 0.5F);
  EXPECT_EQ(out.column(), 13);
  // Zero and negative counts write nothing, so callers may pass a computed width without testing
  // it first.
  out.writeRepeated('_', 0);
  out.writeBlanks(-3);
  EXPECT_EQ(out.column(), 13);
  out.endLine();
  EXPECT_EQ(out.column(), 1);
  EXPECT_EQ(out.text(), "Hour 12 0.50\r\n");
}

TEST(ColumnWriter, MoveToColumnPadsOrPushesOntoANewLine) {
  ColumnWriter out;
  out.moveToColumn(1);  // already there: nothing
  out.write("ab");
  out.moveToColumn(3);  // already there: nothing
  out.moveToColumn(6);
  out.write("xyz");     // columns 6 to 8
  // The writer stands at column 9 here and cannot go back, so it ends the line and writes seven
  // blanks.
  out.moveToColumn(8);  // past it: a new line, then blanks to column 8
  out.write("!");
  EXPECT_EQ(out.column(), 9);
  EXPECT_EQ(out.text(), "ab   xyz\r\n       !");
}

TEST(ColumnWriter, TakeHandsOverTheTextAndStartsAfresh) {
  ColumnWriter out;
  out.write("abc");
  EXPECT_EQ(out.take(), "abc");
  EXPECT_EQ(out.column(), 1);
  EXPECT_EQ(out.text(), "");
}

// Hours are minutes / 60 and follow the "##" picture, overflow mark included: 6000 minutes are 100
// hours, hence "%100:00". 754 is 12 * 60 + 34.
TEST(HoursFigure, HoursThroughTheTwoDigitPictureAndTwoDigitMinutes) {
  const struct {
    int minutes;
    const char* expected;
  } cases[] = {
      {0, " 0:00"},   {9, " 0:09"},   {59, " 0:59"},   {60, " 1:00"},     {65, " 1:05"},
      {600, "10:00"}, {754, "12:34"}, {5999, "99:59"}, {6000, "%100:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    ColumnWriter out;
    writeHoursFigure(out, c.minutes);
    EXPECT_EQ(out.text(), c.expected);
  }
}

}  // namespace
}  // namespace korval
