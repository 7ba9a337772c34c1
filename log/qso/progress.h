#pragma once

#include <string_view>

namespace korval {

/// How the loader and the generators report what they are doing: a stage
/// (what the work is), a step within it, the number of the item being worked
/// on, and the end of the stage. Where and how that is shown is the
/// caller's: the interactive program puts it in its message area, batch mode
/// discards it.
/// The load's stages as the loader names them; how a screen lays them out
/// is the screen's.
inline constexpr std::string_view kLoadingStage = "Loading record #";
inline constexpr std::string_view kSortingPrefixesStage = "Sorting WPX Prefixes...";

class Progress {
 public:
  virtual ~Progress() = default;
  /// A stage begins, e.g. "Creating ASCII log file . . .".
  virtual void stage(std::string_view text) = 0;
  /// A step of the stage, e.g. "Processing log entry #" or the sheet at hand.
  virtual void step(std::string_view text) = 0;
  /// The number of the record or entry being worked on.
  virtual void item(long number) = 0;
  /// The stage is over; what it showed may go.
  virtual void finish() = 0;
};

class SilentProgress final : public Progress {
 public:
  void stage(std::string_view) override {}
  void step(std::string_view) override {}
  void item(long) override {}
  void finish() override {}
};

}  // namespace korval
