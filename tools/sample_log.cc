#include "tools/sample_log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "log/qso/contest_log.h"

namespace korval {

namespace {

enum class Kind { kWpx, kParty, kSweepstakes };

// A small generator of our own so that every platform makes the same log.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  /// 0 .. n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  /// Skewed towards 0: the popular choices come up far more often.
  int skewed(int n) {
    const int a = below(n);
    const int b = below(n);
    return std::min(a, std::min(b, below(n)));
  }

 private:
  std::uint64_t state_;
};

struct Setup {
  Kind kind;
  bool cw;    // WPX and Sweepstakes: the one mode of the log
  int date1;  // MMDDY of the first day; the next days follow
  // The operating periods, in minutes from 00:00 UTC of the first day; the
  // gaps between them are the off times.
  std::vector<std::pair<int, int>> periods;
};

std::optional<Setup> findSetup(std::string_view code) {
  if (code == "WPXCW")
    return Setup{Kind::kWpx, true, 5293, {{0, 420}, {600, 1380}, {1500, 2160}, {2280, 2880}}};
  if (code == "WPXPH")
    return Setup{Kind::kWpx, false, 3273, {{0, 420}, {600, 1380}, {1500, 2160}, {2280, 2880}}};
  if (code == "KMRIN" || code == "KMROS")
    return Setup{Kind::kParty, true, 10023, {{960, 1560}, {1620, 1800}, {1980, 2760}}};
  if (code == "SS CW")
    return Setup{Kind::kSweepstakes, true, 11063, {{1260, 1740}, {2100, 2700}, {2760, 3060}}};
  if (code == "SS PH")
    return Setup{Kind::kSweepstakes, false, 11203, {{1260, 1740}, {2100, 2700}, {2760, 3060}}};
  return std::nullopt;
}

// Call-sign stems: the part before the digit. US stems first (the most often
// worked), then Canada and the rest of the world.
constexpr std::array<std::string_view, 24> kUsStems = {
    "K",  "W",  "N",  "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AI", "AJ",
    "KA", "KB", "KC", "KD", "KE", "KF", "KG", "NA", "NB", "WA", "WB", "WD"};
constexpr std::array<std::string_view, 6> kNorthAmericaStems = {"VE", "VA", "VY", "XE", "KP", "KH"};
constexpr std::array<std::string_view, 86> kDxStems = {
    "DL", "JA", "UA", "OH", "G",  "F",  "I",  "EA", "SP", "OK", "HA", "YO", "LZ", "9A", "S5",
    "YU", "UR", "ES", "YL", "LY", "PY", "LU", "CE", "VK", "ZL", "ZS", "OE", "HB", "ON", "PA",
    "OZ", "SM", "LA", "TF", "EI", "GM", "GW", "CT", "EA", "IK", "IZ", "DK", "DJ", "DF", "DO",
    "RA", "RU", "RW", "RZ", "UT", "US", "EW", "EU", "4X", "SV", "TA", "A4", "A6", "HZ", "VU",
    "BY", "BV", "HL", "DS", "YB", "9M", "HS", "DU", "JH", "JR", "JE", "7K", "LW", "CX", "ZP",
    "OA", "HK", "YV", "CO", "KL", "ZD", "5B", "9H", "OM", "E7", "Z3"};

// Sections with many stations, worked more often than the others.
constexpr std::array<int, 10> kBusySections = {1, 2, 8, 15, 17, 21, 32, 37, 41, 64};
constexpr std::array<std::string_view, 8> kCountyAbbreviations = {"SF",   "LAX", "SDGO", "ORG",
                                                                  "SCLA", "ALA", "SAC",  "MARN"};

struct Station {
  std::string call;
  std::string prefix;  // WPX prefix: the call up to its first digit
  int points = 1;      // WPX: 1 own country, 2 North America, 3 elsewhere
  std::string exchange;
};

Station newStation(Random& random, Kind kind) {
  Station s;
  std::string_view stem;
  const int region = random.below(100);
  if (kind != Kind::kWpx || region < 30) {
    stem = kUsStems[static_cast<std::size_t>(random.skewed(kUsStems.size()))];
    s.points = 1;
  } else if (region < 38) {
    stem = kNorthAmericaStems[static_cast<std::size_t>(random.skewed(kNorthAmericaStems.size()))];
    s.points = 2;
  } else {
    stem = kDxStems[static_cast<std::size_t>(random.skewed(kDxStems.size()))];
    s.points = 3;
  }
  s.prefix = std::string(stem) + static_cast<char>('0' + random.below(10));
  s.call = s.prefix;
  const int letters = 1 + random.below(3);
  for (int i = 0; i < letters; ++i) s.call += static_cast<char>('A' + random.below(26));
  switch (kind) {
    case Kind::kWpx:
      break;
    case Kind::kParty:
      s.exchange = std::to_string(1 + random.below(kMultiplierCount));
      break;
    case Kind::kSweepstakes: {
      const int section =
          random.chance(40)
              ? kBusySections[static_cast<std::size_t>(random.below(kBusySections.size()))]
              : 1 + random.below(kSectionCount);
      const int check = random.below(100);
      s.exchange = std::string(1, "QABMUS"[random.skewed(6)]) +
                   static_cast<char>('0' + check / 10) + static_cast<char>('0' + check % 10) +
                   static_cast<char>('0' + section / 10) + static_cast<char>('0' + section % 10);
      break;
    }
  }
  return s;
}

// Band 1..6 (10, 15, 20, 40, 80, 160 m) for the hour of day: the high bands
// by day, the low bands by night.
int bandForHour(Random& random, int hourOfDay) {
  const bool day = hourOfDay >= 12 && hourOfDay < 23;
  return day ? 1 + random.skewed(4) : 3 + random.skewed(4);
}

std::string makeLogText(std::string_view code, int qsoCount, std::uint64_t variant) {
  const Setup setup = *findSetup(code);
  std::uint64_t seed = 14695981039346656037ull;  // FNV-1a of the code
  for (const char c : code) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Variant 0 is the log of the code alone; the others mix their number in.
  for (std::uint64_t v = variant; v != 0; v >>= 8) seed = (seed ^ (v & 0xff)) * 1099511628211ull;
  Random random(seed);

  // The QSO times: 2400 points spread at random over the operating periods.
  int operating = 0;
  for (const auto& [from, to] : setup.periods) operating += to - from;
  std::vector<int> offsets(static_cast<std::size_t>(qsoCount));
  for (int& offset : offsets) offset = random.below(operating);
  std::sort(offsets.begin(), offsets.end());

  std::vector<Station> worked;
  // Stations per band and mode already in the log (dupes) and, for WPX, the
  // prefixes already counted.
  std::set<std::pair<std::string, int>> workedOnCode;
  std::set<std::string> workedAnywhere;
  std::set<std::string> prefixes;

  std::string text = "header|" + std::string(code) + "\n";
  int band = 3;
  bool phone = !setup.cw;
  for (int q = 1; q <= qsoCount; ++q) {
    int minute = offsets[static_cast<std::size_t>(q - 1)];
    for (const auto& [from, to] : setup.periods) {
      if (minute < to - from) {
        minute += from;
        break;
      }
      minute -= to - from;
    }
    const int day = minute / 1440;
    const int date = setup.date1 + 10 * day;
    const int time = (minute % 1440) / 60 * 100 + minute % 60;
    if (random.chance(3)) band = bandForHour(random, (minute % 1440) / 60);
    if (setup.kind == Kind::kParty && random.chance(2)) phone = !phone;
    const int bandModeCode = band + (phone ? 8 : 0);

    // Mostly new stations; now and then one already worked, on another band
    // (a good contact) or on this one (a dupe).
    Station station;
    // Sweepstakes stations are worked once only, so a repeat is a dupe.
    const int repeatPercent = setup.kind == Kind::kSweepstakes ? 3 : 12;
    if (!worked.empty() && random.chance(repeatPercent)) {
      station = worked[static_cast<std::size_t>(random.below(static_cast<int>(worked.size())))];
    } else {
      station = newStation(random, setup.kind);
      worked.push_back(station);
    }
    const bool dupe = setup.kind == Kind::kSweepstakes
                          ? workedAnywhere.count(station.call) > 0
                          : workedOnCode.count({station.call, bandModeCode}) > 0;
    workedOnCode.insert({station.call, bandModeCode});
    workedAnywhere.insert(station.call);

    std::string exchange;
    char points = '0';
    switch (setup.kind) {
      case Kind::kWpx:
        if (!dupe && prefixes.insert(station.prefix).second) exchange = station.prefix;
        if (!dupe) points = static_cast<char>('0' + station.points);
        break;
      case Kind::kParty:
        // Stations in California give their county.
        exchange = random.chance(8) ? std::string(kCountyAbbreviations[static_cast<std::size_t>(
                                          random.skewed(kCountyAbbreviations.size()))])
                                    : station.exchange;
        if (!dupe) points = phone ? '2' : '3';
        break;
      case Kind::kSweepstakes:
        exchange = station.exchange;
        if (!dupe) points = '2';
        break;
    }
    text += std::to_string(date) + "|" + std::to_string(time) + "|" + std::to_string(bandModeCode) +
            "|" + station.call + "|" + std::to_string(q) + "|" +
            std::to_string(1 + random.below(1500)) + "|" + exchange + "|" + points + "\n";
  }
  return text;
}

}  // namespace

bool isSampleContestCode(std::string_view contestCode) {
  return findSetup(contestCode).has_value();
}

std::string sampleLogText(std::string_view contestCode, int qsoCount, std::uint64_t variant) {
  if (!isSampleContestCode(contestCode) || qsoCount < 0) return {};
  return makeLogText(contestCode, qsoCount, variant);
}

}  // namespace korval

namespace korval {

std::string sampleCabrilloText(std::string_view contestCode, int qsoCount) {
  const bool wpx = contestCode == "WPXCW";
  if (!wpx && contestCode != "SS CW") return {};
  static constexpr std::string_view kSections[] = {"CT",  "EMA", "SCV", "OR",  "OH",  "IL",
                                                   "STX", "WWA", "NFL", "MDC", "ENY", "AZ"};
  static constexpr std::string_view kBands[] = {"28000", "21000", "14000", "7000", "3500", "1800"};
  std::string text = "START-OF-LOG: 3.0\r\nCONTEST: ";
  text += wpx ? "CQ-WPX-CW" : "ARRL-SS-CW";
  text += "\r\nCALLSIGN: K1ABC\r\nCATEGORY-OPERATOR: SINGLE-OP\r\nNAME: A. Operator\r\n";
  text.reserve(text.size() + static_cast<std::size_t>(qsoCount) * 84);
  // WPX: the last weekend of May 2024 from 0000 UTC Saturday; Sweepstakes:
  // the first weekend of November from 2100 UTC Saturday. About 12 QSOs a
  // minute for 20,000 QSOs over the 30 hours.
  const int startMinute = wpx ? 0 : 21 * 60;
  for (int k = 0; k < qsoCount; ++k) {
    const int minute = startMinute + k * 30 * 60 / std::max(qsoCount, 1);
    const int day = minute / 1440;
    const int hhmm = (minute % 1440) / 60 * 100 + minute % 60;
    // A different call for every QSO: K, two letters and a digit (one of
    // 5000 prefixes), then two letters.
    const int prefix = k % 5000;
    const int round = k / 5000;
    std::string call = "K";
    call += static_cast<char>('A' + prefix % 26);
    call += static_cast<char>('A' + prefix / 26 % 26);
    call += static_cast<char>('0' + prefix / 676 % 10);
    call += static_cast<char>('A' + round % 26);
    call += static_cast<char>('A' + round / 26 % 26);
    char date[16];
    std::snprintf(date, sizeof date, "2024-%02d-%02d", wpx ? 5 : 11, (wpx ? 25 : 2) + day);
    char time[8];
    std::snprintf(time, sizeof time, "%04d", hhmm);
    std::string_view band = kBands[static_cast<std::size_t>(k / 97 % 6)];
    text += "QSO: ";
    text.append(5 - band.size(), ' ');
    text += band;
    text += " CW ";
    text += date;
    text += ' ';
    text += time;
    text += " K1ABC ";
    if (wpx) {
      text += "599 " + std::to_string(k + 1) + " " + call + " 599 " + std::to_string(k % 3000 + 1);
    } else {
      text += std::to_string(k + 1) + " A 74 CT " + call + " " + std::to_string(k % 3000 + 1) +
              " " + "ABMQSU"[k % 6] + " " + std::to_string(10 + k % 90) + " " +
              std::string(kSections[static_cast<std::size_t>(k % 12)]);
    }
    text += "\r\n";
  }
  text += "END-OF-LOG:\r\n";
  return text;
}

}  // namespace korval
