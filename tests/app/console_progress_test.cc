#include "app/console_progress.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// Each kind of progress lands at its place of the message area; a number is
// written with a blank for its sign.
TEST(ConsoleProgress, PlacesOfTheMessageArea) {
  ScriptedDevice device;
  Console console(device);
  ConsoleProgress generator(console, kGeneratorProgress);
  generator.stage("Creating");
  generator.step("Processing log entry #");
  generator.item(123);
  EXPECT_EQ(console.screen().rowText(22).substr(14, 8), "Creating");
  EXPECT_EQ(console.screen().rowText(23).substr(14, 22), "Processing log entry #");
  EXPECT_EQ(console.screen().rowText(23).substr(37, 5), " 123 ");
  generator.item(-7);
  EXPECT_EQ(console.screen().rowText(23).substr(37, 4), "-723");  // no trailing blank
  generator.item(0);
  EXPECT_EQ(console.screen().rowText(23).substr(37, 2), " 0");
  generator.finish();  // the generator erases its rows itself
  EXPECT_EQ(console.screen().rowText(22).substr(14, 8), "Creating");

  ConsoleProgress dupes(console, kDupeSheetProgress);
  dupes.step("Processing 20  CW  ");
  EXPECT_EQ(console.screen().rowText(23).substr(19, 19), "Processing 20  CW  ");

  ConsoleProgress load(console, kLoadProgress);
  load.stage(kLoadingStage);
  load.item(2400);
  EXPECT_EQ(console.screen().rowText(22).substr(14, 23), " Loading record #  2400");
  // The sort that follows covers the count.
  load.stage(kSortingPrefixesStage);
  EXPECT_EQ(console.screen().rowText(22).substr(14, 30), "    Sorting WPX Prefixes...   ");
  load.finish();
  EXPECT_EQ(console.screen().rowText(22).substr(14, 35), std::string(35, ' '));
}

}  // namespace
}  // namespace korval
