#pragma once

#include "console/console.h"
#include "console/shorten.h"
#include "log/progress.h"

namespace korval {

/// The last column of a progress text: within the widest erase of the
/// message rows (65 blanks from column 15), so that a long file name in a
/// text neither wraps into the next row nor outlives its erase.
constexpr int kProgressLastColumn = 79;

/// Shows progress texts on the console, in 7 on 0.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void show(int row, int column, std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(row, column, shortenToWidth(text, kProgressLastColumn - column + 1));
  }
  void showNumber(int row, int column, long value) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeNumberAt(row, column, value);
  }

 private:
  Console& console_;
};

}  // namespace korval
