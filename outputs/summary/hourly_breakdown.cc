// The ".BRK" file: one row per contest hour with the QSOs on each band, the
// hour's total and the running total, then the band totals. QSO-party cells
// are "phone/CW"; WPX rows add the hour's points, points per QSO and new
// prefixes. Items are placed with moveToColumn, so a cell too wide for its
// column pushes the rest of the row onto a new line at the next item's
// column.

#include "outputs/summary/hourly_breakdown.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korval {
namespace {

struct ColumnHead {
  int column;
  std::string_view text;
};

struct BreakdownLayout {
  int dashes;
  std::array<ColumnHead, 16> heads;
  int headCount;
  std::array<int, 9> hourCellColumns;   // per band, element 0 unused
  std::array<int, 9> totalCellColumns;  // per band in the band-totals row
  int hourTotalColumn;
  int cumulativeColumn;
};

constexpr BreakdownLayout kPartyLayout{
    66,
    {{{1, "Hour"},
      {7, "10"},
      {13, "15"},
      {19, "20"},
      {25, "40"},
      {32, "80"},
      {38, "160"},
      {44, "6m"},
      {48, "2m"},
      {52, "Total"},
      {59, "Cumulative"}}},
    11,
    {0, 5, 12, 19, 25, 31, 38, 44, 48},
    {0, 5, 12, 19, 25, 31, 38, 44, 48},
    53,
    62,
};

constexpr BreakdownLayout kSweepstakesLayout{
    66,
    {{{1, "Hour"},
      {7, "10"},
      {13, "15"},
      {19, "20"},
      {25, "40"},
      {32, "80"},
      {38, "160"},
      {42, "Total"},
      {50, "Cumulative"}}},
    9,
    {0, 7, 13, 19, 25, 32, 38, 0, 0},
    {0, 6, 13, 19, 25, 32, 38, 0, 0},
    43,
    53,
};

constexpr BreakdownLayout kWpxLayout{
    77,
    {{{1, "Hour"},
      {7, "10"},
      {13, "15"},
      {19, "20"},
      {25, "40"},
      {32, "80"},
      {38, "160"},
      {42, "Total"},
      {50, "Cumulative"},
      {61, "Pts"},
      {66, "Pts/Q"},
      {73, "Pfxs"}}},
    12,
    {0, 7, 13, 19, 25, 32, 38, 0, 0},
    {0, 6, 13, 19, 25, 32, 38, 0, 0},
    43,
    53,
};

void writeHeading(ColumnWriter& out, bool party, const BreakdownLayout& layout) {
  out.writeBlanks(15);
  out.write("QSO TOTALS BY BAND PER HOUR");
  out.endLine();
  if (party) {
    out.moveToColumn(21);
    out.write("(Phone/CW QSO's)");
    out.endLine();
  }
  out.endLine();
  for (int i = 0; i < layout.headCount; ++i) {
    out.moveToColumn(layout.heads[i].column);
    out.write(layout.heads[i].text);
  }
  out.endLine();
  out.endLine();
}

// One contest hour's row: the QSOs per band, the hour's and the running
// total, and for WPX the hour's points, points per QSO and new prefixes.
void writeHourRow(ColumnWriter& out, const HourlyTable& table, int h, bool party, bool withPoints,
                  const BreakdownLayout& layout) {
  const HourRow& row = table.rows[h];
  out.moveToColumn(1);
  out.writePrinted(h);
  for (int b = 1; b <= table.bands; ++b) {
    out.moveToColumn(layout.hourCellColumns[b]);
    out.write(plainFigure(row.qsos[b]));
    if (party) {
      out.write("/");
      out.write(plainFigure(row.cwQsos[b]));
    }
  }
  out.moveToColumn(layout.hourTotalColumn);
  out.writePrinted(row.total);
  out.moveToColumn(layout.cumulativeColumn);
  out.writePrinted(row.cumulative);
  if (withPoints) {
    out.moveToColumn(61);
    out.write(plainFigure(row.points));
    out.moveToColumn(66);
    out.writeUsing("#.##", row.pointsPerQso);
    out.moveToColumn(74);
    out.write(plainFigure(row.prefixes));
  }
  out.endLine();
}

// The rule and the band totals under the hours.
void writeBandTotals(ColumnWriter& out, const HourlyTable& table, bool party, bool withPoints,
                     const BreakdownLayout& layout) {
  out.writeRepeated('-', layout.dashes);
  out.endLine();
  out.write("All");
  for (int b = 1; b <= table.bands; ++b) {
    out.moveToColumn(layout.totalCellColumns[b]);
    out.write(plainFigure(table.bandTotals[b]));
    if (party) out.write("/");
  }

  if (party) {
    // The CW totals stand under the phone totals; the file ends after the
    // blank that follows the last of them.
    out.endLine();
    for (int b = 1; b <= table.bands; ++b) {
      out.moveToColumn(layout.totalCellColumns[b]);
      out.writePrinted(table.cwBandTotals[b]);
    }
  } else if (withPoints) {
    out.moveToColumn(59);
    out.write(rightAligned(table.totalQsoPoints, 4));
    out.moveToColumn(66);
    out.writeUsing("#.##", table.pointsPerQso);
    out.moveToColumn(72);
    out.write(rightAligned(table.multiplierCount, 4));
    out.endLine();
  }
}

}  // namespace

void writeHourlyBreakdown(ColumnWriter& out, const HourlyTable& table) {
  // The layout goes with the contest's summary form.
  const bool party = table.form == SummaryForm::kPartyForm;
  const bool withPoints = table.form == SummaryForm::kPrefixForm;
  const BreakdownLayout& layout =
      party ? kPartyLayout : (withPoints ? kWpxLayout : kSweepstakesLayout);

  writeHeading(out, party, layout);
  for (int h = 1; h <= table.hours; ++h) writeHourRow(out, table, h, party, withPoints, layout);
  writeBandTotals(out, table, party, withPoints, layout);
}

}  // namespace korval
