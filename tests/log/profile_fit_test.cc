/*
 * Checks a station profile against the QSOs of a log and pins down the exact text of every misfit
 * found. A helper loads the log into a context, parses the profile text and joins the category
 * misfits and the exchange misfits into one list of strings. The two table tests compare that list
 * whole, so a missing, extra or reordered misfit fails the row just as a changed word does.
 */
#include "log/export/profile_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::loadFixture;

// What a profile says, against a log: each misfit as "WHERE rule: reason".
std::vector<std::string> misfitsOf(const std::string& logText, const std::string& profileText,
                                   std::optional<bool> inCalifornia = std::nullopt) {
  const Context context = loadFixture(logText, inCalifornia);
  ProfileFaults faults;
  const StationProfile profile = parseStationProfile("93LOG.STN", profileText, faults);
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(faults.empty()) << faults.front().text();
  std::vector<std::string> out;
  // Category misfits go in before exchange misfits; the expected lists depend on this order.
  for (const ProfileMisfit& m : categoryMisfits(profile, context)) {
    out.push_back(m.where() + " " + std::string(m.rule) + ": " + m.reason);
  }
  for (const ProfileMisfit& m : exchangeMisfits(profile, profileFacts(context))) {
    out.push_back(m.where() + " " + std::string(m.rule) + ": " + m.reason);
  }
  return out;
}

// SS phone: two QSOs on 20 m, one on 40 m, one with a code outside 1-16.
constexpr const char* kPhoneLog =
    "header|SS PH\n"
    "11203|2100|11|W1AW|1|1|A7305|2\n"
    "11203|2101|11|K2BB|2|2|A7305|2\n"
    "11203|2102|12|K3CC|3|3|A7305|2\n"
    "11203|2103|0|K4DD|4|4|A7305|2\n";

// The fourth record of the phone log, with code 0, is left out of the counts, hence "of the log's
// 3 QSOs". Code 11 is 20 m and code 12 is 40 m: a 20M category leaves one QSO outside, a 40M
// category leaves two, and the verb follows the number ("is" or "are").
TEST(ProfileFit, CategoriesTheQsosDoNotFit) {
  struct Row {
    const char* name;
    std::string profile;
    std::vector<std::string> misfits;
  };
  const std::vector<Row> rows = {
      {"the log's own mode and all bands", "CATEGORY-MODE: SSB\nCATEGORY-BAND: ALL\n", {}},
      {"mixed fits", "CATEGORY-MODE: MIXED\n", {}},
      {"CW on a phone log",
       "# own\nCATEGORY-MODE: CW\n",
       {"93LOG.STN:2 profile-category: CATEGORY-MODE is CW, but 3 of the log's 3 QSOs are "
        "phone"}},
      {"a digital mode",
       "CATEGORY-MODE: RTTY\n",
       {"93LOG.STN:1 profile-category: CATEGORY-MODE is RTTY, but the log's QSOs are CW and "
        "phone only"}},
      {"one band, QSOs on others",
       "CATEGORY-BAND: 10M\n",
       {"93LOG.STN:1 profile-category: CATEGORY-BAND is 10M, but 3 of the log's 3 QSOs are on "
        "20 m and 40 m"}},
      {"one band, one QSO on another",
       "CATEGORY-BAND: 20M\n",
       {"93LOG.STN:1 profile-category: CATEGORY-BAND is 20M, but 1 of the log's 3 QSOs is on "
        "40 m"}},
      {"both",
       "CATEGORY-BAND: 40M\nCATEGORY-MODE: CW\n",
       {"93LOG.STN:2 profile-category: CATEGORY-MODE is CW, but 3 of the log's 3 QSOs are phone",
        "93LOG.STN:1 profile-category: CATEGORY-BAND is 40M, but 2 of the log's 3 QSOs are on "
        "20 m"}},
      {"a VHF category on HF",
       "CATEGORY-BAND: VHF-3-BAND\n",
       {"93LOG.STN:1 profile-category: CATEGORY-BAND is VHF-3-BAND, but 3 of the log's 3 QSOs are "
        "on 20 m and 40 m"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(misfitsOf(kPhoneLog, row.profile), row.misfits);
  }
  // A log without QSOs fits any category.
  EXPECT_EQ(misfitsOf("header|SS PH\n", "CATEGORY-MODE: CW\nCATEGORY-BAND: 10M\n"),
            std::vector<std::string>{});
}

TEST(ProfileFit, AnExchangeNotInTheContestsForm) {
  struct Row {
    const char* name;
    std::string log;
    std::string profile;
    // Stays empty even in the QSO party row, because the KMRIN header records the location itself.
    std::optional<bool> inCalifornia;
    std::vector<std::string> misfits;
  };
  // The form is judged before the section: "SCV" alone fails as a whole, while "Q 74 ALA" has its
  // three parts and fails only on the section. "A 74 SCV" has the Sweepstakes form too, yet under
  // WPX it is refused whatever it holds.
  const std::vector<Row> rows = {
      {"a sound SS exchange", kPhoneLog, "EXCHANGE: Q 74 SCV\n", std::nullopt, {}},
      {"none given", kPhoneLog, "CATEGORY-MODE: SSB\n", std::nullopt, {}},
      {"a county for a section",
       kPhoneLog,
       "EXCHANGE: Q 74 ALA\n",
       std::nullopt,
       {"93LOG.STN:1 profile-exchange: section 'ALA' is no ARRL section"}},
      {"a county alone in SS",
       kPhoneLog,
       "EXCHANGE: SCV\n",
       std::nullopt,
       {"93LOG.STN:1 profile-exchange: exchange 'SCV' is not PREC CHECK SECTION (for example A 74 "
        "STX)"}},
      {"a state from inside California",
       "header|KMRIN\n10023|1600|3|K6AAA|1|1|12|3\n",
       "EXCHANGE: NV\n",
       std::nullopt,
       {"93LOG.STN:1 profile-exchange: exchange 'NV' is no California county (a 1993 "
        "abbreviation or today's four-letter code)"}},
      {"WPX sends no exchange",
       "header|WPXCW\n05293|0000|3|K6AAA|1|5|K6|3\n",
       "EXCHANGE: A 74 SCV\n",
       std::nullopt,
       {"93LOG.STN:1 profile-exchange: EXCHANGE is not taken: WPX sends the serial only"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(misfitsOf(row.log, row.profile, row.inCalifornia), row.misfits);
  }
}

}  // namespace
}  // namespace korval
