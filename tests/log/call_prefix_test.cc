#include "log/rules/call_prefix.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

struct PrefixCase {
  const char* call;
  const char* prefix;
  bool isUsa;
};

// The reference calls, plus the rules they do not reach: a digit in the
// first position, the empty call and calls with an empty designator.
constexpr PrefixCase kPrefixCases[] = {
    {"W6ABC", "W6", true},
    {"WA6ABCD", "WA6", true},
    {"AA6XX", "AA6", true},
    {"KG4AB", "KG4", true},
    {"KH6XYZ", "KH6", false},
    {"AH6X", "AH6", false},
    {"AL7X", "AL7", false},
    {"KL7AB", "KL7", false},
    {"KP4AB", "KP4", false},
    {"WP4X", "WP4", false},
    {"VE3ABC", "VE3", false},
    {"JA1ABC", "JA1", false},
    {"RAEM", "RA0", false},
    {"K", "K0", true},
    {"K6AB/P", "K6", true},
    {"K6AA/MM", "K6", true},
    {"W6ABC/6", "W6", true},
    {"K1AA/6", "K1", true},
    {"W6ABC/KH6", "KH6", false},
    {"KH6/W6ABC", "KH6", false},
    {"P/W6ABC", "W6", true},
    {"DL/W6ABC", "DL0", false},
    {"W6ABC/QRP", "QRP0", false},
    {"N6ZZ/AM", "AM0", false},
    {"4X4AB", "4X4", false},
    {"2E0ABC", "2E0", false},
    {"", "0", false},
    // The prefix is at most five characters, however late the last digit.
    {"KC6ABC1", "KC6AB", true},
    // A designator from "0" to "9" as text (one beginning with 0 to 8, or
    // "9" alone) drops the last two characters of the call, however long it
    // is; "90" lies above "9" and stands as a prefix itself.
    {"DL1ABC/80", "DL1", false},
    {"DL1ABC/9", "DL1", false},
    {"DL1ABC/90", "90", false},
    // Designators from A and P to MM keep the call's own prefix; "M" is one.
    {"W1AW/M", "W1", true},
    {"VE3AB/J", "VE3", false},
    // Empty designators: the part that is there decides.
    {"W6ABC/", "W6", true},
    {"/KH6XYZ", "KH6", false},
    {"/", "0", false},
    // A designator after the call that is as long as the call.
    {"AB/CD", "CD0", false},
    {"AB/C1", "C1", false},
};

TEST(CallPrefixTest, ReferenceCallsGiveTheirPrefixAndUsaResult) {
  for (const PrefixCase& row : kPrefixCases) {
    SCOPED_TRACE(std::string("call \"") + row.call + "\"");
    const std::string prefix = callPrefix(row.call);
    EXPECT_EQ(prefix, row.prefix);
    EXPECT_EQ(isUsaPrefix(prefix), row.isUsa);
  }
}

TEST(IsUsaPrefixTest, FollowsTheLengthAndLetterRules) {
  struct Row {
    const char* prefix;
    bool isUsa;
  };
  constexpr Row kRows[] = {
      {"K", false},   {"W", false},   {"N6", true},   {"A6", false},  {"KH", true},
      {"AG6", true},  {"AH6", false}, {"AI6", true},  {"AK6", true},  {"AL6", false},
      {"AM6", false}, {"NP4", false}, {"NL7", false}, {"NH6", false}, {"WL7", false},
      {"WH6", false}, {"KA10", true}, {"VE3", false}, {"", false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string("prefix \"") + row.prefix + "\"");
    EXPECT_EQ(isUsaPrefix(row.prefix), row.isUsa);
  }
}

}  // namespace
}  // namespace korval
