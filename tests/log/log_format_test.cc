/*
 * Checks the fixed 26-byte QSO record and the values derived from it. Raw bytes are decoded into a
 * QsoRecord and encoded back; band, mode, points, multiplier and section numbers are then worked
 * out from its codes and text fields. Those numbers index the reference tables, whose entries are
 * checked from 1 up, so a shifted table or a changed derivation shows here.
 */
#include "log/format/log_format.h"

#include <gtest/gtest.h>

#include "log/rules/reference_tables.h"

namespace korval {
namespace {

// The count is length / 26 rounded to the nearest whole number, ties going to the even one: 38 /
// 26 = 1.46 gives 1, 65 / 26 = 2.5 gives 2 and 66 / 26 = 2.54 gives 3.
TEST(RecordCount, RoundsHalfToEven) {
  struct Row {
    std::uint64_t length;
    int records;
  };
  const Row rows[] = {
      {0, 0},  {12, 0},           {13, 0},  // half of one record: 0 whole records is even
      {14, 1}, {25, 1},           {26, 1},
      {27, 1}, {38, 1},           {39, 2},  // 1 whole record (odd) and 13 bytes: rounds up to 2
      {40, 2}, {52, 2},           {65, 2},  // 2 whole records (even) and 13 bytes: stays 2
      {66, 3}, {26 * 2401, 2401},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("length " + std::to_string(row.length));
    EXPECT_EQ(recordCountForLength(row.length), row.records);
  }
}

TEST(QsoRecord, DecodesLittleEndianFieldsAtTheirOffsets) {
  std::uint8_t bytes[kRecordSize];
  const std::string_view text = "K6AAA     ";
  // Low byte first: 0x27F3 = 39 * 256 + 243 = 10227.
  bytes[0] = 0xF3, bytes[1] = 0x27;  // 10227
  bytes[2] = 0x3B, bytes[3] = 0x09;  // 2363 (not validated)
  bytes[4] = 0x0B, bytes[5] = 0x00;  // 11
  for (int i = 0; i < 10; ++i) bytes[6 + i] = static_cast<std::uint8_t>(text[i]);
  bytes[16] = 0xFF, bytes[17] = 0xFF;  // -1
  bytes[18] = 0x00, bytes[19] = 0x80;  // -32768
  for (int i = 0; i < 5; ++i) bytes[20 + i] = static_cast<std::uint8_t>("A73 5"[i]);
  bytes[25] = '2';

  const QsoRecord r = QsoRecord::decode(bytes);
  EXPECT_EQ(r.qsoDate, 10227);
  EXPECT_EQ(r.qsoTime, 2363);
  EXPECT_EQ(r.bandModeCode, 11);
  EXPECT_EQ(r.call(), text);
  EXPECT_EQ(r.sentSerial, -1);
  EXPECT_EQ(r.rcvdSerial, -32768);
  EXPECT_EQ(r.exchangeText(), "A73 5");
  EXPECT_EQ(r.qsoPoints, '2');

  const auto again = r.encode();
  EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes));
}

TEST(Derivations, BandIndexModeAndWpxBand) {
  // Codes 1 to 8 are CW and 9 to 16 the same eight bands on phone, so code 14 is band 14 - 8 = 6.
  // Entry 0 only lets the code serve as index.
  const int bands[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int code = 1; code <= 16; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(bandIndex(code), bands[code]);
    EXPECT_EQ(isPhoneCode(code), code > 8);
    EXPECT_EQ(wpxBand(code), bands[code]);
  }
  EXPECT_EQ(kBandLabels[bandIndex(14)], "160");
  EXPECT_EQ(kBandLabels[bandIndex(clampedCode(0))], "6m ");
  // A code outside 1 to 16 becomes 7, the CW code of the 6m band, so it can still index the label
  // table.
  EXPECT_EQ(clampedCode(20), 7);
  EXPECT_EQ(clampedCode(16), 16);
  EXPECT_EQ(clampedCode(-3), 7);
}

TEST(Derivations, PointsValueTreatsNonDigitsAsDupes) {
  EXPECT_EQ(pointsValue('3'), 3);
  EXPECT_EQ(pointsValue('9'), 9);
  // A '0' counts as a dupe just like a byte that is no digit; '/' is the character directly before
  // '0' and catches a range check that is off by one.
  for (const char c : {'0', ' ', 'A', '\0', '/'}) {
    SCOPED_TRACE(std::string("points byte ") + std::to_string(static_cast<int>(c)));
    EXPECT_EQ(pointsValue(c), 0);
    QsoRecord r;
    r.qsoPoints = c;
    EXPECT_TRUE(isDupe(r));
  }
}

TEST(Derivations, ReadNumber) {
  struct Row {
    std::string_view text;
    int value;
  };
  // Reading stops at the first character that does not fit, so "5A" gives 5, and text without a
  // number gives 0. Fractions round half to even (2.5 to 2, 3.5 to 4), and a value too large for
  // int stops at its maximum.
  const Row rows[] = {
      {"12", 12},  {"  12", 12}, {"12   ", 12}, {"05", 5},
      {" 5", 5},   {"", 0},      {"SF", 0},     {"5A", 5},
      {"-3", -3},  {"+7", 7},    {"2.5", 2},    {"3.5", 4},
      {"2.51", 3}, {"-", 0},     {".", 0},      {"99999999999", 2147483647},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("\"" + std::string(row.text) + "\"");
    EXPECT_EQ(readNumber(row.text), row.value);
  }
}

TEST(Derivations, MultiplierAndSectionNumbers) {
  QsoRecord r;
  r.exchange = {'1', '2', ' ', ' ', ' '};
  EXPECT_EQ(multiplierNumber(r), 12);
  // The section number is in the last two of the five characters, with a blank or a zero in front
  // of a single digit; the 73 before it must not leak in.
  r.exchange = {'A', '7', '3', '0', '5'};
  EXPECT_EQ(sectionNumber(r), 5);
  r.exchange = {'A', '7', '3', ' ', '5'};
  EXPECT_EQ(sectionNumber(r), 5);
  r.exchange = {'B', '9', '9', '7', '7'};
  EXPECT_EQ(sectionNumber(r), 77);
  EXPECT_EQ(trimRight("  K1  "), "  K1");
  EXPECT_EQ(trim("  K1  "), "K1");
}

TEST(ReferenceTables, ListsAndLookups) {
  EXPECT_EQ(kStatesAndProvinces[kCaliforniaMultiplier], "CA");
  EXPECT_EQ(kStatesAndProvinces[20], "MDC");
  EXPECT_EQ(kStatesAndProvinces[52], "QUE");
  EXPECT_EQ(kStatesAndProvinces[56], "ALT");
  EXPECT_EQ(kStatesAndProvinces[58], "NWT");
  EXPECT_EQ(kCaliforniaCounties[1], "ALA");
  EXPECT_EQ(kCaliforniaCounties[12], "HUMB");
  EXPECT_EQ(kCaliforniaCounties[19], "LAX");
  EXPECT_EQ(kCaliforniaCounties[58], "YUBA");
  EXPECT_EQ(kArrlSections[5], "RI");
  EXPECT_EQ(kArrlSections[37], "LAX");
  EXPECT_EQ(kArrlSections[71], "PQ");
  EXPECT_EQ(kArrlSections[75], "AB");
  EXPECT_EQ(kArrlSections[77], "NWT");
  for (int i = 1; i <= kSectionCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(kArrlSections[i].size(), 2u);
    // The loop runs over the sections, so this bound keeps the index inside the other two tables.
    if (i <= kMultiplierCount) {
      EXPECT_GE(kStatesAndProvinces[i].size(), 2u);
      EXPECT_GE(kCaliforniaCounties[i].size(), 2u);
    }
  }
  const std::string_view labels[] = {"10 ", "15 ", "20 ", "40 ", "80 ", "160", "6m ", "2m "};
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(kBandLabels[b], labels[b - 1]);

  MultiplierTables tables;
  tables.fill();
  EXPECT_EQ(tables.multiplierNames[5], "CA");
  EXPECT_EQ(tables.sectionNames[42], "SF");
  EXPECT_EQ(tables.multiplierWorked[58], 'N');
  EXPECT_EQ(tables.sectionWorked[77], 'N');
  // A county must match exactly: case and blanks count, and the empty string is no county.
  EXPECT_TRUE(tables.isCounty("SDGO"));
  EXPECT_FALSE(tables.isCounty("SDG"));  // a section, not a county
  EXPECT_FALSE(tables.isCounty("sf"));
  EXPECT_FALSE(tables.isCounty(" SF"));
  EXPECT_FALSE(tables.isCounty(""));
}

}  // namespace
}  // namespace korval
