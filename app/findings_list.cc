/*
 * Shows findings as a scrolling full-screen list and blocks until Esc or F1 leaves it. Two entry
 * points feed one list: a log check has its title and status line built from the report, while
 * other callers pass theirs ready made. Each key moves a selection that is kept within the visible
 * page, after which the rows are drawn again; Enter opens the selected finding in a box over the
 * list. The screen is not put back on return, so a caller that needs its old screen must save it
 * first and restore it afterwards.
 */
#include "app/findings_list.h"

#include <algorithm>
#include <numeric>

#include "console/shorten.h"

namespace korval {
namespace {

// Severity colours on black: errors light red, warnings yellow, notes the
// ordinary light grey; the selected row is black on light grey.
constexpr int kLightRed = 12;
constexpr int kYellow = 14;

// Notes take the default branch, as would a severity added later.
int severityColour(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return kLightRed;
    case Severity::kWarning:
      return kYellow;
    default:
      return kLightGrey;
  }
}

char severityLetter(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return 'E';
    case Severity::kWarning:
      return 'W';
    default:
      return 'N';
  }
}

// Zero takes the plural: "0 errors", "1 error", "2 errors".
std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

/// The text cut to width, with "..." at its end when it was longer.
std::string cut(std::string text, std::size_t width) {
  // The width must be at least 3, or the subtraction below wraps round. A cut text is exactly
  // width characters long, its dots included.
  if (text.size() <= width) return text;
  text.resize(width - 3);
  return text + "...";
}

/// One row of the list: the letter, the QSO number (blank for the whole
/// log) and the text, 80 columns.
std::string findingRow(const Finding& finding) {
  std::string row = " ";
  row += severityLetter(finding.severity);
  std::string qso = finding.qso > 0 ? std::to_string(finding.qso) : "log";
  // Right-aligns the number in seven columns: "12" gets five blanks before it. A longer number
  // still gets one blank, which keeps it off the letter.
  row += std::string(qso.size() < 7 ? 7 - qso.size() : 1, ' ') + qso + "  ";
  // With the usual 11 columns used so far, the text gets 80 - 1 - 11 = 68, so the last column
  // stays blank.
  row += cut(finding.text, kScreenColumns - 1 - row.size());
  // Padding to the full width lets a row overwrite whatever was there and carries the selection's
  // background across the screen.
  row.resize(kScreenColumns, ' ');
  return row;
}

std::string statusText(const CheckReport& report) {
  // The 64-bit start value makes the whole sum 64-bit, as accumulate adds in the type of its start
  // value.
  const std::int64_t offMinutes =
      std::accumulate(report.offPeriods.begin(), report.offPeriods.end(), std::int64_t{0},
                      [](std::int64_t sum, const CheckOffPeriod& p) { return sum + p.minutes; });
  std::string text = " " + counted(report.errors, "error", "errors") + ", " +
                     counted(report.warnings, "warning", "warnings") + ", " +
                     counted(report.notes, "note", "notes") + "   off time " +
                     std::to_string(offMinutes) + " min   score " +
                     std::to_string(report.sponsorScore.score) + ", claimed " +
                     std::to_string(report.claimedScore);
  return text;
}

// Console, findings and ASCII lines are held by reference and must outlive run(); title and status
// are the object's own.
class FindingsList {
 public:
  FindingsList(Console& console, std::string title, const std::vector<Finding>& findings,
               std::string status, const std::vector<std::string>& asciiLines)
      : console_(console),
        title_(std::move(title)),
        findings_(findings),
        status_(std::move(status)),
        asciiLines_(asciiLines) {}

  void run() {
    drawFrame();
    for (;;) {
      drawRows();
      const Key key = console_.waitKey();
      if (key == kKeyEsc || key == kKeyF1) return;
      if (key == kKeyEnter) {
        // An empty list still has selected_ at 0, so Enter must be refused before the element is
        // read.
        if (count() == 0) {
          console_.bell();
          continue;
        }
        showDetail(findings_[static_cast<std::size_t>(selected_)]);
        // The detail box overwrote part of the list, so the frame clears the screen before the
        // rows return.
        drawFrame();
        continue;
      }
      if (!move(key)) console_.bell();
    }
  }

 private:
  int count() const { return static_cast<int>(findings_.size()); }

  // Moves the selection for a scrolling key; false for a key that is none
  // or that cannot move at an end of the list.
  bool move(const Key& key) {
    // Kept at 0 for an empty list, since clamp needs a range whose upper end is not below its
    // lower end.
    const int last = std::max(count() - 1, 0);
    const int lastTop = std::max(count() - kFindingsRows, 0);
    int selected = selected_;
    int top = top_;
    switch (scanCode(key)) {
      case scan::kUp:
        --selected;
        break;
      case scan::kDown:
        ++selected;
        break;
      case scan::kPgUp:
        // Selection and top shift together, so the selected row keeps its place on the screen
        // until an end of the list stops one of them.
        selected -= kFindingsRows;
        top -= kFindingsRows;
        break;
      case scan::kPgDn:
        selected += kFindingsRows;
        top += kFindingsRows;
        break;
      case scan::kHome:
        selected = 0;
        break;
      case scan::kEnd:
        selected = last;
        break;
      default:
        return false;
    }
    selected = std::clamp(selected, 0, last);
    top = std::clamp(top, 0, lastTop);
    // Brings the selection back into view. Home and End rely on this, as they set only the
    // selection: End in a list of 100 longer than a page selects index 99 and puts it on the
    // bottom row.
    if (selected < top) top = selected;
    if (selected >= top + kFindingsRows) top = selected - kFindingsRows + 1;
    const bool moved = selected != selected_ || top != top_;
    const bool homeOrEnd = scanCode(key) == scan::kHome || scanCode(key) == scan::kEnd;
    selected_ = selected;
    top_ = top;
    // Home and End count as handled even when nothing moved, so they do not ring the bell as Up
    // does on the first finding.
    return moved || homeOrEnd;
  }

  void drawFrame() {
    console_.setColor(kLightGrey, kBlack);
    console_.clear();
    console_.writeAt(1, 2, shortenToWidth(title_, kScreenColumns - 2));
    console_.writeAt(2, 2, "   QSO  Finding (E error, W warning, N note)");
    console_.setColor(kBlack, kLightGrey);
    // Cut or padded to the full width, so the reversed bar fills the row exactly.
    std::string status = cut(status_, kScreenColumns);
    status.resize(kScreenColumns, ' ');
    console_.writeAt(23, 1, status);
    console_.writeAt(25, 4, " ENTER ");
    console_.writeAt(25, 28, " ESC ");
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(25, 11, "-Show the QSO");
    console_.writeAt(25, 33, "-Back to extras");
    console_.writeAt(25, 52, "Arrows PgUp PgDn Home End");
    console_.hideCursor();
  }

  void drawRows() {
    for (int i = 0; i < kFindingsRows; ++i) {
      const int index = top_ + i;
      const int row = kFindingsTop + i;
      if (index >= count()) {
        console_.setColor(kLightGrey, kBlack);
        console_.writeAt(row, 1, std::string(kScreenColumns, ' '));
        continue;
      }
      const Finding& finding = findings_[static_cast<std::size_t>(index)];
      if (index == selected_) {
        console_.setColor(kBlack, kLightGrey);
      } else {
        console_.setColor(severityColour(finding.severity), kBlack);
      }
      console_.writeAt(row, 1, findingRow(finding));
    }
    console_.setColor(kLightGrey, kBlack);
    // Comes after the loop, which would otherwise blank this message.
    if (count() == 0) {
      console_.writeAt(kFindingsTop, 2, "No findings: by the sponsor's rules the log is clean.");
    }
    std::string position;
    if (count() > 0) {
      const Finding& finding = findings_[static_cast<std::size_t>(selected_)];
      position = "Finding " + std::to_string(selected_ + 1) + " of " + std::to_string(count());
      if (!finding.rule.empty()) position += "  [" + std::string(finding.rule) + "]";
    }
    // The padding erases the end of a longer earlier line, as when "Finding 10 of 12" becomes
    // "Finding 9 of 12".
    position.resize(kScreenColumns - 1, ' ');
    console_.writeAt(24, 2, position);
    console_.locate(kFindingsTop + selected_ - top_, 1);
  }

  // The finding's QSO as the ASCII log prints it, and the finding in full,
  // in a box over the list; any key goes back.
  void showDetail(const Finding& finding) {
    constexpr int kTop = 6;
    constexpr int kHeight = 13;
    constexpr int kLeft = 3;
    constexpr int kWidth = 76;
    // Two borders and a blank beside each leave 72 columns for text.
    constexpr std::size_t kInside = kWidth - 4;
    console_.setColor(kLightGrey, kBlack);
    for (int r = kTop; r < kTop + kHeight; ++r) console_.blank(r, kLeft, kWidth);
    console_.drawBox(kTop, kLeft, kHeight, kWidth, kBrightWhite, kBlack, BoxStyle::kDouble);
    console_.setColor(kBrightWhite, kBlack);
    int row = kTop + 1;
    const int column = kLeft + 2;
    if (finding.qso > 0) {
      console_.writeAt(row, column,
                       "QSO " + std::to_string(finding.qso) + " (file record " +
                           std::to_string(finding.qso + 1) + "), as the ASCII log prints it:");
      // QSO numbers count from 1 and the lines from 0. A QSO without a line leaves its row empty.
      const std::size_t index = static_cast<std::size_t>(finding.qso - 1);
      console_.setColor(kLightGrey, kBlack);
      if (index < asciiLines_.size()) {
        console_.writeAt(row + 2, column, cut(asciiLines_[index], kInside));
      }
      // The text starts on row 11 here and on row 9 for the whole log; it may run to row 16, and
      // what does not fit is not shown.
      row += 4;
    } else {
      console_.writeAt(row, column, "About the whole log:");
      row += 2;
    }
    console_.setColor(severityColour(finding.severity), kBlack);
    std::string text = std::string(severityName(finding.severity)) + ": " + finding.text;
    if (!finding.rule.empty()) text += " [" + std::string(finding.rule) + "]";
    // Wrapped at blanks within the box, as many rows as are left.
    const int lastTextRow = kTop + kHeight - 3;
    while (!text.empty() && row <= lastTextRow) {
      std::size_t take = text.size();
      if (take > kInside) {
        // Searching from index 72 lets a line of exactly 72 characters stay whole when a blank
        // follows it. A word too long for the row is split at 72.
        const std::size_t blank = text.rfind(' ', kInside);
        take = blank == std::string::npos || blank == 0 ? kInside : blank;
      }
      console_.writeAt(row++, column, text.substr(0, take));
      text.erase(0, take);
      // Drops the blank the line was broken at, so the next row does not start with it.
      if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    }
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(kTop + kHeight - 2, column, "Press any key to return to the list.");
    console_.hideCursor();
    // The key is discarded, so Esc here closes only the box and not the list.
    console_.waitKey();
  }

  Console& console_;
  std::string title_;
  const std::vector<Finding>& findings_;
  std::string status_;
  const std::vector<std::string>& asciiLines_;
  // Indexes into the findings: the selected one and the one on the first visible row. After each
  // move, selected_ lies from top_ to top_ + kFindingsRows - 1.
  int selected_ = 0;
  int top_ = 0;
};

}  // namespace

void runFindingsList(Console& console, const CheckReport& report,
                     const std::vector<std::string>& asciiLines) {
  // The contest pointer may be null, and the title then carries no contest name.
  const std::string contest = report.contest != nullptr ? std::string(report.contest->title) : "";
  const std::string title = "Check of " + report.logName + " by the " + contest + " rules of " +
                            std::to_string(report.year);
  FindingsList(console, title, report.findings, statusText(report), asciiLines).run();
}

void runFindingsList(Console& console, const std::string& title,
                     const std::vector<Finding>& findings, const std::string& status,
                     const std::vector<std::string>& asciiLines) {
  // The list is a temporary that lives until run() returns, so the references it holds to the
  // arguments stay valid throughout.
  FindingsList(console, title, findings, status, asciiLines).run();
}

}  // namespace korval
