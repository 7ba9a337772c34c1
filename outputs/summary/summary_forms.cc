/*
 * Writes the summary forms of three contests as fixed-width text: the QSO party, Sweepstakes and
 * WPX. Each form function appends its lines from top to bottom to the caller's ColumnWriter,
 * taking ready figures from SummaryFigures and leaving underscores where the entrant writes by
 * hand. The party and Sweepstakes forms place text by counted blanks, so a longer figure can push
 * what follows to the right. The WPX table uses moveToColumn instead, which starts a new line when
 * a field has run too far. Each form ends after its signature line; the closing block is a
 * separate call.
 */
#include "outputs/summary/summary_forms.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "log/rules/reference_tables.h"

namespace korval {
namespace {

// count must not be negative: the cast would make it a huge size, whereas
// ColumnWriter::writeRepeated writes nothing in that case.
std::string repeated(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

void writeLine(ColumnWriter& out, std::string_view text) {
  out.write(text);
  out.endLine();
}

void writeEmptyLines(ColumnWriter& out, int count) {
  for (int i = 0; i < count; ++i) out.endLine();
}

std::string modeWord(const SummaryFigures& figures) { return figures.isCw ? "CW" : "PHONE"; }

// "Year ________          Mode: CW", shared by the Sweepstakes and WPX forms.
void writeYearAndMode(ColumnWriter& out, const SummaryFigures& figures) {
  out.writeBlanks(20);
  out.write("Year ");
  out.writeRepeated('_', 8);
  out.writeBlanks(10);
  out.write(" Mode: ");
  writeLine(out, modeWord(figures));
}

void writeClubParticipation(ColumnWriter& out) {
  out.write("Club participation?   Yes ");
  out.writeRepeated('_', 5);
  out.write("  No ");
  out.writeRepeated('_', 5);
  out.endLine();
}

// ---- California QSO Party ----

struct PartyBandRow {
  std::string_view bandText;  // 17 characters, the band ending in column 11
  // Both codes index partyQsosByBandMode. In the table the phone code is the CW code plus 8, as 3
  // and 11 for 20 m.
  int cwCode;
  int phoneCode;
  std::string_view classText;
  // With two four-character counts a width of 20 leaves 12 blanks and puts classText in column 42.
  // The 2 m row uses 12, which leaves 4 and puts "Total" in column 34, above the sum of the "Mode
  // QSO's" line.
  int fillWidth;  // the count texts and the fill together
};

// From 160 m down to 10 m, then 6 m and 2 m; the class boxes run beside the
// first six rows and "Total" heads the total QSOs of the "Mode QSO's" line.
constexpr std::array<PartyBandRow, 8> kPartyBandRows{{
    {"        160      ", 6, 14, "( ) Single Operator", 20},
    {"         80      ", 5, 13, "( ) Multi-Single", 20},
    {"         40      ", 4, 12, "( ) Multi-Multi", 20},
    {"         20      ", 3, 11, "( ) Calif County Expdn", 20},
    {"         15      ", 2, 10, "( ) Mobile", 20},
    {"         10      ", 1, 9, "( ) Novice/Technician", 20},
    {"          6      ", 7, 15, "", 20},
    {"          2      ", 8, 16, "Total", 12},
}};

void writePartyBandRow(ColumnWriter& out, const SummaryFigures& figures, const PartyBandRow& row) {
  const std::string cw = rightAligned(figures.partyQsosByBandMode[row.cwCode], 4);
  const std::string phone = rightAligned(figures.partyQsosByBandMode[row.phoneCode], 4);
  out.write(row.bandText);
  out.write(cw);
  out.writeBlanks(4);
  out.write(phone);
  // The fill gives up what a wide count takes, so classText keeps its column: 12345 CW and 678
  // phone QSOs leave 20 - (5 + 4) = 11 blanks. Only the phone count moves right by one. Counts
  // that use up the whole fill leave no blanks.
  out.writeBlanks(row.fillWidth - static_cast<int>(cw.size() + phone.size()));
  writeLine(out, row.classText);
}

// ---- WPX ----

// Blanks that put a printed figure's last digit where a figure of width
// digits would end; none when the figure is that wide or wider.
void writePaddingFor(ColumnWriter& out, std::int64_t value, int width) {
  // For 25 and a width of 4 this writes two blanks; the printed figure then adds its sign blank,
  // so the last digit lands in the fifth column from the start.
  out.writeBlanks(width - static_cast<int>(plainFigure(value).size()));
}

// No line is ended inside the loop. A finished row stands well past column 7, so the next row's
// moveToColumn(7) starts the new line. The writer must be at the start of a line on entry, or the
// first row is pushed down or misplaced.
void writeWpxBandRows(ColumnWriter& out, const SummaryFigures& figures) {
  for (int b = 1; b <= kWpxBands; ++b) {
    const WpxBandFigures& band = figures.wpxBands[b];
    out.moveToColumn(7);
    out.write(kBandLabels[b]);
    out.moveToColumn(14);
    // From column 14 the units digit falls in column 18, just where the totals row ends its four
    // columns from 15. The totals row starts one column later because rightAligned has no sign
    // position. Points pair up the same way in column 27 and prefixes in column 47; change both
    // functions together.
    writePaddingFor(out, band.qsos, 4);
    out.writePrinted(band.qsos);
    out.moveToColumn(23);
    writePaddingFor(out, band.points, 4);
    out.writePrinted(band.points);
    out.moveToColumn(34);
    out.writeUsing("#.##", band.pointsPerQso);
    out.moveToColumn(44);
    writePaddingFor(out, band.prefixes, 3);
    out.writePrinted(band.prefixes);
  }
  // The last band's row is still open here, so "SCORE" shares its line and heads the claimed score
  // of the totals row. The endLine after it is what lets the caller draw its rule on a fresh line.
  out.moveToColumn(58);
  out.write("SCORE");
  out.endLine();
}

void writeWpxTotalsRow(ColumnWriter& out, const SummaryFigures& figures) {
  // A log with no band worked also reads "Singleband", since the test is for fewer than two.
  out.write(figures.wpxBandsWorked < 2 ? "Singleband" : "All bands");
  out.moveToColumn(15);
  out.write(rightAligned(figures.qsoRecords, 4));
  out.moveToColumn(24);
  out.write(rightAligned(figures.totalQsoPoints, 4));
  out.moveToColumn(34);
  out.writeUsing("#.##", figures.wpxPointsPerQso);
  out.moveToColumn(44);
  out.write(rightAligned(figures.multiplierCount, 4));
  out.moveToColumn(51);
  // The score's leading blanks depend on its digit count, so the 9-column
  // picture field after them ends earlier the longer the score is.
  writePaddingFor(out, figures.claimedScore, 10);
  // A score of 12345 gets five blanks, so its field fills columns 56-64; 1234567 gets three and
  // fills columns 54-62.
  out.writeUsing("#,###,###", figures.claimedScore);
  out.endLine();
}

}  // namespace

// Writes hours and minutes without ending the line, so the caller can add text or must end it: 125
// minutes give " 2:05".
void writeHoursFigure(ColumnWriter& out, int operatingMinutes) {
  // Floor division, so that the minutes stay 0..59 whatever the sign.
  int hours = operatingMinutes / 60;
  // Division truncates toward zero, so -30 gives 0 hours and remainder -30; taking one hour off
  // gives -1 and minutes of -30 + 60 = 30.
  if (operatingMinutes % 60 < 0) --hours;
  const int minutes = operatingMinutes - 60 * hours;
  // Hours of three digits do not fit the picture: 100 comes out as "%100", or as "100" once the
  // writer's widenColumns has been called.
  out.writeUsing("##", hours);
  out.write(":");
  if (minutes < 10) out.write("0");
  out.write(plainFigure(minutes));
}

// The text stops in mid-sentence. The caller has to follow it at once with a line beginning "bound
// by the decisions of", which names the contest's own committee.
void writeRulesDeclaration(ColumnWriter& out) {
  writeLine(out, "I have observed all competition rules as well as all regulations");
  writeLine(out, "established for amateur radio in my country.  My report is ");
  writeLine(out, "correct and true to the best of my knowledge.  I agree to be");
}

void writeSignatureLine(ColumnWriter& out) {
  out.write("Date:");
  out.writeRepeated('_', 16);
  out.write("  Signature:");
  out.writeRepeated('_', 30);
  out.endLine();
}

void writeClosingBlock(ColumnWriter& out) {
  // This gives an empty line only when the text before it has ended its own line, as
  // writeSignatureLine does.
  out.endLine();
  // The fills are counted so that the name, address and two continuation lines end in column 63:
  // here 5 + 42 + 5 + 11.
  writeLine(out, "Name:" + repeated('_', 42) + "Call:" + repeated('_', 11));
  writeLine(out, "Address:" + repeated('_', 55));
  writeLine(out, repeated('_', 63));
  writeLine(out, repeated('_', 63));
  writeLine(out, "Telephone:" + repeated('_', 21));
}

namespace {

// The party form's heading and its QSOs per band.
void writePartyHeading(ColumnWriter& out, const SummaryFigures& figures) {
  writeEmptyLines(out, 6);
  writeLine(out, repeated(' ', 10) + "C A L I F O R N I A   Q S O   P A R T Y");
  writeLine(out, repeated(' ', 8) + "Sponsored By Northern California Contest Club");
  out.endLine();
  writeLine(out, repeated(' ', 20) + " Year:" + repeated('_', 8));
  out.endLine();
  writeLine(out, "Call:" + repeated('_', 13) +
                     "   County/State/Province/Country:" + repeated('_', 13) + " ");
  out.endLine();
  writeLine(out, repeated(' ', 20) + "QSO'S");
  writeLine(out, "        BAND       CW   PHONE       CLASS (Check all that apply)");
  for (const PartyBandRow& row : kPartyBandRows) writePartyBandRow(out, figures, row);
  // "Qso's" falls in column 34, under the "Total" of the 2 m row, so the two words form one
  // heading over the sum in the next line.
  writeLine(out, "   Total" + repeated(' ', 25) + "Qso's");
}

// The party form's totals: QSOs and points per mode, multipliers and the
// final score.
void writePartyTotals(ColumnWriter& out, const SummaryFigures& figures) {
  const int cwQsos = figures.partyCwQsos;
  const int phoneQsos = figures.partyPhoneQsos;
  out.write(" Mode QSO's      ");
  out.write(rightAligned(cwQsos, 4));
  out.writeBlanks(4);
  out.write(rightAligned(phoneQsos, 4));
  out.writeBlanks(4);
  writeLine(out, signedFigure(cwQsos + phoneQsos));

  writeLine(out, repeated(' ', 15) + repeated('-', 23));
  // "x3" and "x2" are only printed text. The points below come from the figures as they stand, so
  // editing these labels changes no result.
  writeLine(out,
            "                  x3       x2" + repeated(' ', 10) + "Operators:" + repeated('_', 15));

  out.write("    QSO PTS:    ");
  // Five columns after a label of 16 end in column 21, and the phone points end in column 29, the
  // same columns as the QSO counts above, so the units digits line up.
  out.write(rightAligned(figures.partyCwPoints, 5));
  out.writeBlanks(3);
  out.write(rightAligned(figures.partyPhonePoints, 5));
  out.writeBlanks(20);
  // Continues the Operators fill of the line above, as a second row to write on.
  out.writeRepeated('_', 15);
  out.endLine();
  out.endLine();

  out.write("  TOTAL PTS:        ");
  out.write(rightAligned(figures.totalQsoPoints, 5));
  out.writeBlanks(14);
  writeLine(out, "Power level:" + repeated('_', 13));
  out.endLine();

  // Concatenated, not placed: a one-digit multiplier count starts the club
  // box in column 39, a two-digit one in column 40.
  out.write("MULTIPLIERS:          ");
  out.write(signedFigure(figures.multiplierCount));
  out.writeBlanks(14);
  writeLine(out, "( ) Club competition");
  // Column 40, directly under the club box when the multiplier count has two digits.
  writeLine(out, repeated(' ', 39) + "Club:" + repeated('_', 20));

  out.write("FINAL SCORE:       ");
  // Ends in column 25, like the total points and a two-digit multiplier count, so the three
  // figures stand under one another.
  writeLine(out, rightAligned(figures.partyFinalScore, 6));
  writeLine(out, repeated(' ', 15) + repeated('-', 15));
  out.endLine();
}

}  // namespace

void writeQsoPartyForm(ColumnWriter& out, const SummaryFigures& figures) {
  writePartyHeading(out, figures);
  writePartyTotals(out, figures);
  out.write("Total Hours of Operation: ");
  writeHoursFigure(out, figures.operatingMinutes);
  // The hours figure leaves its line open: the first call ends that line, the second makes the
  // empty one.
  out.endLine();
  out.endLine();

  writeLine(out, "Age:______ T-Shirt size:  ( )LG  ( )XLG");
  writeLine(out, "( ) $1 Enclosed for results");
  out.endLine();
  writeRulesDeclaration(out);
  writeLine(out, "bound by the decisions of the NCCC Awards Committee.");
  out.endLine();
  writeSignatureLine(out);
}

void writeSweepstakesForm(ColumnWriter& out, const SummaryFigures& figures) {
  writeEmptyLines(out, 8);
  writeLine(out, repeated(' ', 15) + "A R R L  N O V E M B E R  S W E E P S T A K E S");
  out.endLine();
  writeYearAndMode(out, figures);
  out.endLine();
  writeLine(out, "Call Used " + repeated('_', 20) + "      ARRL Section " + repeated('_', 21));
  writeLine(out, "License Class:  ( ) Novice  ( ) Technician  ( ) Other");
  out.endLine();
  writeLine(out, repeated('-', 70));

  // No fixed columns: each figure is as long as its digits.
  out.write("      CLAIMED SCORE: ");
  // signedFigure brings its own sign position, so a positive score stands two blanks after the
  // colon.
  out.write(signedFigure(figures.claimedScore));
  out.write("     QSO'S: ");
  out.write(signedFigure(figures.sweepstakesQsos));
  out.write("     SECTIONS: ");
  writeLine(out, signedFigure(figures.multiplierCount));

  out.write("      POWER: ");
  out.writeRepeated('_', 6);
  out.write("      HOURS OF OPERATION: ");
  writeHoursFigure(out, figures.operatingMinutes);
  out.endLine();
  writeLine(out, repeated('-', 70));

  writeLine(out, "Exchange sent:" + repeated('_', 30));
  out.endLine();
  // Label and underscores together reach column 70, the width of the dashed rules: 56 + 14 here,
  // 42 + 28 in the next line. When a label's wording changes, its fill has to change by the same
  // amount.
  writeLine(out, "( ) Single operator. Call of operator if not call used: " + repeated('_', 14));
  writeLine(out, "( ) Multioperator station. Show all calls:" + repeated('_', 28));
  writeEmptyLines(out, 2);
  writeClubParticipation(out);
  writeLine(out, "If yes, name of ARRL affiliated club: " + repeated('_', 32));
  out.endLine();
  writeLine(out, "Equipment description:");
  writeLine(out, "Rigs: " + repeated('_', 64));
  writeLine(out, "Antennas: " + repeated('_', 60));
  out.endLine();
  writeRulesDeclaration(out);
  writeLine(out, "bound by the decisions of the ARRL Awards Committee.");
  out.endLine();
  writeSignatureLine(out);
}

void writeWpxForm(ColumnWriter& out, const SummaryFigures& figures) {
  writeEmptyLines(out, 5);
  writeYearAndMode(out, figures);
  out.endLine();
  writeLine(out, repeated(' ', 15) + "W O R L D - W I D E   W P X   C O N T E S T ");
  out.endLine();
  writeLine(out, repeated(' ', 9) + "Callsign " + repeated('_', 17) + "      Country " +
                     repeated('_', 21));
  out.endLine();
  writeLine(out, "  ( ) Single Operator:     ( ) Multi-operator:          Power:");
  writeLine(out, "      ( ) All Band             ( ) Single transmitter     ( ) Qrp");
  writeLine(out, "      ( ) Single Band          ( ) Multi-transmitter      ( ) _____watts");

  out.write("Total hours of operation: ");
  writeHoursFigure(out, figures.operatingMinutes);
  writeLine(out, " (off times shown in log)");
  out.endLine();

  // The band and totals rows place their figures by column number, independent of this text, so
  // moving a title means changing the numbers in writeWpxBandRows and writeWpxTotalsRow too.
  writeLine(out, "    Band      QSO's   QSO Pts   Pts/Q    Prefixes   ");
  writeWpxBandRows(out, figures);
  writeLine(out, repeated('-', 67));
  writeWpxTotalsRow(out, figures);
  writeLine(out, repeated('-', 67));
  out.endLine();

  writeLine(out, "All reports sent 59(9) unless noted differently");
  writeLine(out, "Equipment description:");
  writeLine(out, "Rigs: " + repeated('_', 64));
  out.endLine();
  writeLine(out, "Antennas: " + repeated('_', 60));
  out.endLine();
  writeLine(out, "Operators: " + repeated('_', 59));
  writeClubParticipation(out);
  writeLine(out, "If yes, name of club: " + repeated('_', 48));
  out.endLine();
  writeLine(out, "This is to certify that in this contest I have operated my");
  writeLine(out, "transmitter within the limitations of my license and have ");
  writeLine(out, "observed fully the rules and requlations of the contest.");
  out.endLine();
  writeSignatureLine(out);
}

}  // namespace korval
