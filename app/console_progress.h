#pragma once

#include "console/console.h"
#include "log/progress.h"

namespace korval {

/// Shows progress texts on the console, in 7 on 0.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void show(int row, int column, std::string_view text) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeAt(row, column, text);
  }
  void showNumber(int row, int column, long value) override {
    console_.setColor(kLightGrey, kBlack);
    console_.writeNumberAt(row, column, value);
  }

 private:
  Console& console_;
};

}  // namespace korval
