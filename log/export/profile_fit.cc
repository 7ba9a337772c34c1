/*
 * Holds a station profile against the log it is to serve and returns the disagreements as
 * warnings, changing neither. categoryMisfits counts the QSOs by band and by mode in one pass,
 * then compares the CATEGORY-MODE and CATEGORY-BAND tags with the counts. exchangeMisfits runs the
 * profile's own exchange check and recasts its faults as warnings. Band tables, counters and fit
 * flags share one index, 1 to 8, with element 0 unused.
 */
#include "log/export/profile_fit.h"

#include <array>

namespace korval {
namespace {

// The Cabrillo CATEGORY-BAND value of each band of a log, by band index.
constexpr std::array<std::string_view, 9> kBandValues = {"",    "10M",  "15M", "20M", "40M",
                                                         "80M", "160M", "6M",  "2M"};
// The spelling for the warnings, in the same order as kBandValues; a change to one table needs the
// same change in the other.
constexpr std::array<std::string_view, 9> kBandNames = {"",     "10 m",  "15 m", "20 m", "40 m",
                                                        "80 m", "160 m", "6 m",  "2 m"};

std::string qsosText(int n) { return std::to_string(n) + (n == 1 ? " QSO" : " QSOs"); }

// "15 m", "15 m and 20 m", "15 m, 20 m and 40 m".
std::string bandList(const std::array<int, 9>& counts, const std::array<bool, 9>& fits) {
  std::vector<std::string_view> names;
  for (std::size_t band = 1; band < counts.size(); ++band) {
    if (counts[band] > 0 && !fits[band]) names.push_back(kBandNames[band]);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

ProfileMisfit misfitAt(const StationProfile& profile, const CabrilloTag& tag, std::string reason) {
  return {profile.fileName, tag.line, false, "profile-category", std::move(reason)};
}

}  // namespace

std::string ProfileMisfit::where() const {
  if (fromOption || line == 0) return origin;
  return origin + ":" + std::to_string(line);
}

std::string ProfileMisfit::text() const {
  return (fromOption ? "korval: " : "") + where() + ": warning: " + reason;
}

std::vector<ProfileMisfit> categoryMisfits(const StationProfile& profile, const Context& context) {
  std::vector<ProfileMisfit> misfits;
  std::array<int, 9> byBand{};
  int cw = 0;
  int phone = 0;
  for (const Qso& qso : context.qsos) {
    if (!qso.codeValid) continue;
    ++byBand[static_cast<std::size_t>(qso.band)];
    ++(qso.isPhone ? phone : cw);
  }
  // Each counted QSO raised exactly one of the two, so the sum is the total that the warnings
  // quote.
  const int total = cw + phone;
  if (total == 0) return misfits;
  const std::string ofTheLog = " of the log's " + qsosText(total) + " ";

  if (const CabrilloTag* mode = profile.findTag("CATEGORY-MODE")) {
    const std::string& value = mode->value;
    const std::string head = "CATEGORY-MODE is " + value + ", but ";
    // MIXED meets none of the tests and so fits any log. Under CW, 3 phone QSOs among 120 read
    // "CATEGORY-MODE is CW, but 3 of the log's 120 QSOs are phone".
    if (value == "CW" && phone > 0) {
      misfits.push_back(misfitAt(
          profile, *mode,
          head + std::to_string(phone) + ofTheLog + (phone == 1 ? "is" : "are") + " phone"));
    } else if ((value == "SSB" || value == "FM") && cw > 0) {
      misfits.push_back(misfitAt(
          profile, *mode, head + std::to_string(cw) + ofTheLog + (cw == 1 ? "is" : "are") + " CW"));
    } else if (value == "RTTY" || value == "DIGI") {
      misfits.push_back(misfitAt(profile, *mode, head + "the log's QSOs are CW and phone only"));
    }
  }

  if (const CabrilloTag* band = profile.findTag("CATEGORY-BAND"); band && band->value != "ALL") {
    std::array<bool, 9> fits{};
    // A single band matches one entry. A value such as "432" matches none, so all counted QSOs
    // then lie outside it.
    for (std::size_t i = 1; i < kBandValues.size(); ++i) fits[i] = band->value == kBandValues[i];
    // Indexes 7 and 8 are 6 m and 2 m, the bands of a log that these two categories cover.
    if (band->value == "VHF-3-BAND" || band->value == "VHF-FM-ONLY") fits[7] = fits[8] = true;
    int outside = 0;
    for (std::size_t i = 1; i < byBand.size(); ++i) outside += fits[i] ? 0 : byBand[i];
    if (outside > 0) {
      misfits.push_back(
          misfitAt(profile, *band,
                   "CATEGORY-BAND is " + band->value + ", but " + std::to_string(outside) +
                       ofTheLog + (outside == 1 ? "is" : "are") + " on " + bandList(byBand, fits)));
    }
  }
  return misfits;
}

std::vector<ProfileMisfit> exchangeMisfits(const StationProfile& profile,
                                           const ProfileLogFacts& facts) {
  std::vector<ProfileMisfit> misfits;
  if (!profile.exchange) return misfits;
  // checkSentExchange writes the exchange it has split into the profile, so it is given a copy and
  // the caller's profile stays as it was.
  StationProfile copy = profile;
  ProfileFaults faults;
  checkSentExchange(copy, facts, faults);
  for (ProfileFault& fault : faults) {
    misfits.push_back(
        {fault.origin, fault.line, fault.fromOption, "profile-exchange", std::move(fault.reason)});
  }
  return misfits;
}

}  // namespace korval
