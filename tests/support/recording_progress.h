/*
 * Turns each call on the progress interface into one tagged string at the end of a public list, so
 * that a test can compare the texts and the order of the calls in one go.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "log/qso/progress.h"

namespace korval::testing {

/// Records every progress report as "stage:text", "step:text", "item#n" or
/// "finish".
class RecordingProgress final : public Progress {
 public:
  void stage(std::string_view text) override { events.push_back("stage:" + std::string(text)); }
  void step(std::string_view text) override { events.push_back("step:" + std::string(text)); }
  void item(long number) override { events.push_back("item#" + std::to_string(number)); }
  void finish() override { events.push_back("finish"); }
  std::vector<std::string> events;
};

}  // namespace korval::testing
