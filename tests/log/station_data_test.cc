// The country file, the super check partial list, WPX points and where the
// two files are found.

#include "log/stations/station_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "log/stations/check_partial.h"
#include "log/stations/country_file.h"
#include "log/stations/wpx_points.h"

namespace korval {
namespace {

// A small country file in the big-cty layout, with the forms that matter:
// exact calls, zone and continent overrides, a WAE-only entity and a list
// over two lines.
constexpr std::string_view kSmallCty =
    "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,K,N,W,=N2NL/MM(7),\n"
    "    K6(3)[6],W6(3)[6],=KH6ABC;\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:\n"
    "    AH6,KH6,NH6,WH6;\n"
    "Canada:                   05:  09:  NA:   44.35:    78.75:     5.0:  VE:\n"
    "    VA,VE,VY9,VE3(4),=VE3XX/P{EU};\n"
    "England:                  14:  27:  EU:   52.77:     1.47:     0.0:  G:\n"
    "    G,M,2E;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9;\n"
    "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    I;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    JA,JE,JH;\n";

// The text after << is evaluated only when the check fails, so front() is not called on an empty
// fault list.
CountryFile smallCty() {
  LineFaults faults;
  CountryFile file = CountryFile::read(kSmallCty, faults);
  EXPECT_TRUE(faults.empty()) << faults.front().line << ": " << faults.front().reason;
  return file;
}

TEST(CountryFile, CountryOfACallTable) {
  const CountryFile cty = smallCty();
  struct Case {
    std::string_view call;
    std::string_view country;  // empty: no country
    int cqZone;
  };
  // An override changes just what it names. VE3(4) sets zone 4 for K1ABC/VE3, but the exact entry
  // =VE3XX/P{EU} replaces the continent alone, so that call has Canada's own zone 5 and not the 4
  // of the shorter prefix.
  const Case cases[] = {
      {"K1ABC", "United States", 5},
      {"k1abc", "United States", 5},   // any case
      {"W6XYZ", "United States", 3},   // override on a longer prefix
      {"KH6ABC", "United States", 5},  // exact call before the prefix KH6
      {"KH6XYZ", "Hawaii", 31},        // longest prefix: KH6 over K
      {"K1ABC/VE3", "Canada", 4},      // the shorter part names the place
      {"VE3/K1ABC", "Canada", 4},
      {"K1ABC/KH6", "Hawaii", 31},
      {"G4ABC/P", "England", 14},  // suffixes that keep the country
      {"G4ABC/M", "England", 14},
      {"G4ABC/QRP", "England", 14},
      {"K1ABC/4", "United States", 5},  // area digit replaced: K4ABC
      {"K1ABC/6", "United States", 3},  // ... and the K6 override applies
      {"G4ABC/MM", "", 0},              // maritime mobile: no country
      {"N2NL/MM", "United States", 7},  // unless the exact call is listed
      {"VE3XX/P", "Canada", 5},         // exact call with /P
      {"IT9ABC", "Sicily", 15},
      {"I1ABC", "Italy", 15},
      {"JA1ABC", "Japan", 25},
      {"QQ1ABC", "", 0},  // no prefix matches
      {"", "", 0},
      {"/P", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call));
    const auto match = cty.countryOf(c.call);
    if (c.country.empty()) {
      EXPECT_FALSE(match.has_value());
      // There is no match to dereference here, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(match.has_value());
    // The name comes from the country entry but the zone from the match, because an override
    // belongs to the prefix or call that matched: W6XYZ has zone 3 in a country of zone 5.
    EXPECT_EQ(cty.country(*match).name, c.country);
    EXPECT_EQ(match->cqZone, c.cqZone);
  }
  EXPECT_EQ(cty.countryOf("VE3XX/P")->continent, Continent::kEurope);
  // Index 4 is Sicily, the fifth entry, as entries keep the order of the file. The star in "*IT9"
  // becomes the waeOnly flag and is not part of the prefix.
  EXPECT_TRUE(cty.countries()[4].waeOnly);
  EXPECT_EQ(cty.countries()[4].primaryPrefix, "IT9");
}

TEST(CountryFile, FaultsNameTheLine) {
  struct Case {
    std::string text;
    int line;
    std::string_view reason;  // a part of it
  };
  const Case cases[] = {
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0:\n    X;\n", 1, "eight fields"},
      {"Nowhere: 55: 08: NA: 1.0: 2.0: 3.0: X:\n    X;\n", 1, "CQ zone '55'"},
      {"Nowhere: 05: 99: NA: 1.0: 2.0: 3.0: X:\n    X;\n", 1, "ITU zone"},
      {"Nowhere: 05: 08: XX: 1.0: 2.0: 3.0: X:\n    X;\n", 1, "continent 'XX'"},
      {"Nowhere: 05: 08: NA: north: 2.0: 3.0: X:\n    X;\n", 1, "numbers"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,Y(5;\n", 2, "without its ')'"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,Y(77);\n", 2, "bad override"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,,Y;\n", 2, "empty prefix"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,Y\xC3\xA9;\n", 2, "not printable"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,Y;  Z\n", 2, "after the ';'"},
      {"Nowhere: 05: 08: NA: 1.0: 2.0: 3.0: X:\n    X,Y,\n", 1, "not ended by ';'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineFaults faults;
    // The returned file is dropped, as the faults alone are of interest.
    CountryFile::read(c.text, faults);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.front().line, c.line);
    // Matching a part of the reason leaves the rest of its wording free to change.
    EXPECT_NE(faults.front().reason.find(c.reason), std::string::npos) << faults.front().reason;
  }
}

TEST(CountryFile, ReadsDebiansFileWithoutFault) {
  std::ifstream in("/usr/share/hamradio-files/cty.dat", std::ios::binary);
  // The file belongs to a system package, so a machine without it skips the test instead of
  // failing.
  if (!in) GTEST_SKIP() << "hamradio-files is not installed";
  std::stringstream bytes;
  bytes << in.rdbuf();
  LineFaults faults;
  const CountryFile cty = CountryFile::read(bytes.str(), faults);
  ASSERT_TRUE(faults.empty()) << faults.front().line << ": " << faults.front().reason;
  // A lower bound, because the number of entries can change with the installed file.
  EXPECT_GT(cty.countries().size(), 300u);
  EXPECT_EQ(cty.country(*cty.countryOf("W1AW")).primaryPrefix, "K");
  EXPECT_EQ(cty.country(*cty.countryOf("VE3ABC")).primaryPrefix, "VE");
  EXPECT_EQ(cty.country(*cty.countryOf("JA1XYZ")).primaryPrefix, "JA");
  EXPECT_EQ(cty.country(*cty.countryOf("KH6XX")).primaryPrefix, "KH6");
}

TEST(CheckPartialList, ReadsCallsAndNamesBadLines) {
  LineFaults faults;
  // Four lines hold calls, but K1ABC appears twice, so the size is 3. Comment and empty lines
  // raise no fault, and both line endings are accepted.
  const CheckPartialList list =
      CheckPartialList::read("# comment\r\nK1ABC\r\n\r\nw6xyz\r\nVE3/K1ABC\r\nK1ABC\n", faults);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(list.contains("K1ABC"));
  EXPECT_TRUE(list.contains(" W6XYZ "));
  EXPECT_TRUE(list.contains("ve3/k1abc"));
  // A lookup needs the whole call; the beginning of a listed call is not enough.
  EXPECT_FALSE(list.contains("K1AB"));
  EXPECT_FALSE(list.contains(""));

  LineFaults bad;
  const CheckPartialList partly = CheckPartialList::read("K1ABC\nK1 XYZ\nG4\xE9X\nN6ABC\n", bad);
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[0].line, 2);
  EXPECT_EQ(bad[1].line, 3);
  EXPECT_TRUE(partly.contains("N6ABC"));
}

TEST(WpxPoints, ByContinentCountryBandAndEra) {
  const CountryFile cty = smallCty();
  // The match is returned by value, so it outlives the temporary optional. Nothing checks that a
  // country was found, so a call used in the table below must have one in the small file.
  const auto at = [&](std::string_view call) { return *cty.countryOf(call); };
  struct Case {
    std::string_view own;
    std::string_view worked;
    int band;
    bool nineties;
    int points;
  };
  // Contacts between countries score double from band 4 on: K1ABC with JA1ABC gives 3 on band 3
  // and 6 on band 4. The era changes the rest: K1ABC with VE3ABC on band 2 gives 2 today and 1 in
  // the nineties, and a contact inside one country gives 1 today and 0 then. Hawaii counts as
  // another continent, hence 3.
  const Case cases[] = {
      {"K1ABC", "JA1ABC", 3, false, 3}, {"K1ABC", "JA1ABC", 4, false, 6},
      {"K1ABC", "JA1ABC", 6, true, 6},  {"G4ABC", "I1ABC", 1, false, 1},
      {"G4ABC", "I1ABC", 5, false, 2},  {"K1ABC", "VE3ABC", 2, false, 2},
      {"K1ABC", "VE3ABC", 5, false, 4}, {"K1ABC", "VE3ABC", 2, true, 1},
      {"K1ABC", "VE3ABC", 5, true, 2},  {"K1ABC", "W6XYZ", 3, false, 1},
      {"K1ABC", "W6XYZ", 5, false, 1},  {"K1ABC", "W6XYZ", 3, true, 0},
      {"K1ABC", "KH6XYZ", 3, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " " + std::string(c.worked) + " " + std::to_string(c.band));
    EXPECT_EQ(wpxQsoPoints(at(c.own), at(c.worked), c.band, c.nineties), c.points);
  }
}

TEST(StationData, LocationOrder) {
  // The lambdas below capture env and files by reference, so entries added between the checks take
  // effect at once and the real environment and disk are not touched. The steps build on one
  // another, so their order matters.
  std::map<std::string, std::string> env;
  std::set<std::string> files;
  const EnvironmentLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    const auto found = env.find(name);
    if (found == env.end()) return std::nullopt;
    return found->second;
  };
  const FileExists exists = [&](const std::string& path) { return files.count(path) > 0; };
  const auto where = [&](StationDataKind kind, StationDataSettings settings = {}) {
    return locateStationData(kind, settings, lookup, exists).path;
  };
  // The system path is the last resort and is returned even though exists() denies it.
  EXPECT_EQ(where(StationDataKind::kCountryFile), "/usr/share/hamradio-files/cty.dat");
  env["HOME"] = "/home/op";
  files.insert("/home/op/.local/share/korval/cty.dat");
  EXPECT_EQ(where(StationDataKind::kCountryFile), "/home/op/.local/share/korval/cty.dat");
  // The two kinds are searched separately: a country file in the user's directory does not move
  // the check partial list.
  EXPECT_EQ(where(StationDataKind::kCheckPartial), "/usr/share/hamradio-files/MASTER.SCP");
  env["XDG_DATA_HOME"] = "/data";
  // An absolute XDG_DATA_HOME replaces the directory under HOME instead of adding to it, so the
  // copy under /home/op is no longer found.
  EXPECT_EQ(where(StationDataKind::kCountryFile), "/usr/share/hamradio-files/cty.dat");
  files.insert("/data/korval/MASTER.SCP");
  EXPECT_EQ(where(StationDataKind::kCheckPartial), "/data/korval/MASTER.SCP");
  env["XDG_DATA_HOME"] = "relative";  // not absolute: ignored
  EXPECT_EQ(where(StationDataKind::kCountryFile), "/home/op/.local/share/korval/cty.dat");
  env["KORVAL_CTY"] = "/env/cty.dat";
  // A path from the variable is taken as given, although files does not contain it, and it wins
  // over the user's copy.
  EXPECT_EQ(where(StationDataKind::kCountryFile), "/env/cty.dat");
  StationDataSettings settings;
  // The option outranks KORVAL_CTY, which is still set at this point.
  settings.countryFileOption = "/option/cty.dat";
  EXPECT_EQ(where(StationDataKind::kCountryFile, settings), "/option/cty.dat");
  EXPECT_TRUE(locateStationData(StationDataKind::kCountryFile, settings, lookup, exists).named);
}

}  // namespace
}  // namespace korval
