#pragma once

#include "console/console.h"
#include "log/number_text.h"
#include "log/progress.h"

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

/// Shows progress in the message area, in 7 on 0.
class ConsoleProgress final : public Progress {
 public:
  ConsoleProgress(Console& console, const ProgressPlaces& places)
      : console_(console), places_(places) {}
  void stage(std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(places_.stageRow, places_.stageColumn, text);
  }
  void step(std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(places_.stepRow, places_.stepColumn, text);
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
