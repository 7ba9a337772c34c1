#pragma once

#include <string_view>

namespace korval {

/// How the loader and the generators report progress. The interactive
/// program shows the texts at their row and column of the message area
/// (rows 22 and 23); batch mode discards them.
class Progress {
 public:
  virtual ~Progress() = default;
  /// Shows text at row, column without ending the line.
  virtual void show(int row, int column, std::string_view text) = 0;
  /// Shows a record number at row, column as a blank (the sign) and digits.
  virtual void showNumber(int row, int column, long value) = 0;
};

class SilentProgress final : public Progress {
 public:
  void show(int, int, std::string_view) override {}
  void showNumber(int, int, long) override {}
};

}  // namespace korval
