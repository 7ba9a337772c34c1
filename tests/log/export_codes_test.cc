#include "log/export/export_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace korval {
namespace {

// The tables are indexed by the numbers the log stores, so their 1993
// column must be the loader's own lists entry for entry.
TEST(ExportCodes, FollowTheLogsNumberedLists) {
  for (int i = 1; i <= kMultiplierCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kCountyCodes[i].logged, kCaliforniaCounties[i]);
    EXPECT_EQ(kAreaCodes[i].logged, kStatesAndProvinces[i]);
    EXPECT_EQ(kCountyCodes[i].party.size(), 4u);
  }
  for (int i = 1; i <= kSectionCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kSectionCodes[i].logged, kArrlSections[i]);
  }
}

TEST(ExportCodes, TodaysCodesAreUniqueAndTheSectionListIsSorted) {
  std::set<std::string_view> counties, areas;
  for (int i = 1; i <= kMultiplierCount; ++i) {
    counties.insert(kCountyCodes[i].party);
    if (!kAreaCodes[i].party.empty()) areas.insert(kAreaCodes[i].party);
  }
  EXPECT_EQ(counties.size(), 58u);
  EXPECT_EQ(areas.size(), 57u);
  EXPECT_TRUE(std::is_sorted(kCurrentSections.begin(), kCurrentSections.end()));
  EXPECT_EQ(std::adjacent_find(kCurrentSections.begin(), kCurrentSections.end()),
            kCurrentSections.end());
}

TEST(ExportCodes, LookUpBothGenerations) {
  EXPECT_EQ(countyNumber("SDGO"), 37);
  EXPECT_EQ(countyNumber("SDIE"), 37);
  EXPECT_EQ(countyNumber("SD"), 0);
  EXPECT_EQ(areaNumber("QUE"), 52);
  EXPECT_EQ(areaNumber("QC"), 52);
  EXPECT_EQ(areaNumber("CA"), kCaliforniaMultiplier);
  EXPECT_EQ(areaNumber(""), 0);
  EXPECT_EQ(sectionNumberOf("PQ"), 71);
  EXPECT_EQ(kSectionCodes[71].adif, "QC");
  EXPECT_EQ(sectionNumberOf("QC"), 0);
  EXPECT_TRUE(isCurrentSection("QC"));
  EXPECT_FALSE(isCurrentSection("PQ"));
  EXPECT_EQ(kAreaCodes[20].adifState, "");  // MDC: MD or DC
  EXPECT_EQ(kAreaCodes[11].dxcc, 110);      // HI
}

// The section lookups take a code exactly as listed: every listed code
// finds its own number, and nothing else finds one (another case, another
// length, a byte outside the capitals, a blank around it).
TEST(ExportCodes, SectionLookupsTakeOnlyTheListedCodes) {
  for (int i = 1; i <= kSectionCount; ++i) {
    EXPECT_EQ(sectionNumberOf(kSectionCodes[static_cast<std::size_t>(i)].logged), i) << i;
  }
  for (const std::string_view code : kCurrentSections) EXPECT_TRUE(isCurrentSection(code)) << code;
  for (const std::string_view other :
       {"", "C", "ct", "Ct", "CTX", "SCVV", "EMA ", " CT", "C@", "C[", "WM\xC1", "0", "A1"}) {
    EXPECT_EQ(sectionNumberOf(other), 0) << other;
    EXPECT_FALSE(isCurrentSection(other)) << other;
  }
}

}  // namespace
}  // namespace korval
