#pragma once

#include "console/console.h"
#include "console/shorten.h"
#include "log/qso/progress.h"
#include "log/text/number_text.h"

namespace korval {

/// Where the message area shows each kind of progress: row and column of
/// the stage text, the step text and the item number, and the blanks that
/// erase the stage when it finishes (none when the caller erases).
struct ProgressPlaces {
  int stageRow;
  int stageColumn;
  int stepRow;
  int stepColumn;
  int itemRow;
  int itemColumn;
  int finishBlanks;
};

/// The load: " Loading record #" and the record numbers on row 22.
inline constexpr ProgressPlaces kLoadProgress{22, 15, 22, 15, 22, 33, 35};
/// A generator: its stage on row 22, "Processing log entry #" and the entry
/// numbers on row 23; the generator erases both rows itself.
inline constexpr ProgressPlaces kGeneratorProgress{22, 15, 23, 15, 23, 38, 0};
/// The dupe sheets: the sheet at hand on row 23 from column 20.
inline constexpr ProgressPlaces kDupeSheetProgress{22, 15, 23, 20, 23, 38, 0};

/// The last column of a stage or step text: within the widest erase of the
/// message rows (65 blanks from column 15), so that a long file name in a
/// text neither wraps into the next row nor outlives its erase.
constexpr int kProgressLastColumn = 79;

/// A stage text as the message area shows it: the load's stages at their
/// places in the row, the sort padded so that it covers the record count
/// before it; every other text as it is.
inline std::string_view stageOnScreen(std::string_view text) {
  if (text == kLoadingStage) return " Loading record #";
  if (text == kSortingPrefixesStage) return "    Sorting WPX Prefixes...   ";
  return text;
}

/// Shows progress in the message area, in 7 on 0; a text too long for its
/// row is shortened in the middle.
class ConsoleProgress final : public Progress {
 public:
  ConsoleProgress(Console& console, const ProgressPlaces& places)
      : console_(console), places_(places) {}
  void stage(std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(
        places_.stageRow, places_.stageColumn,
        shortenToWidth(stageOnScreen(text), kProgressLastColumn - places_.stageColumn + 1));
  }
  void step(std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(places_.stepRow, places_.stepColumn,
                     shortenToWidth(text, kProgressLastColumn - places_.stepColumn + 1));
  }
  void item(long number) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(places_.itemRow, places_.itemColumn, signedFigure(number));
  }
  void finish() override {
    if (places_.finishBlanks == 0) return;
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(places_.stageRow, places_.stageColumn,
                     std::string(static_cast<std::size_t>(places_.finishBlanks), ' '));
  }

 private:
  Console& console_;
  ProgressPlaces places_;
};

}  // namespace korval
