#pragma once

// Reads the figures back from the printed summary sheet (".SUM") and hourly
// breakdown (".BRK") pages, so that another rendering of the same figures
// (the data files) can be compared figure for figure.
//
// Each figure gets a name:
//   summary, QSO party:  qsos/BAND/CW  qsos/BAND/PHONE  qsos/CW  qsos/PHONE
//                        qsos  points/CW  points/PHONE  points  multipliers
//                        score  minutes
//   summary, Sweepstakes: score  qsos  multipliers  minutes
//   summary, WPX:        qsos/BAND  points/BAND  points_per_qso/BAND
//                        multipliers/BAND  all_bands (1, or 0 for
//                        "Singleband")  qsos  points  points_per_qso
//                        multipliers  score  minutes
//   breakdown:           hour/H/BAND (QSO party: hour/H/BAND/PHONE and
//                        hour/H/BAND/CW)  hour/H/total  hour/H/cumulative;
//                        WPX also hour/H/points  hour/H/points_per_qso
//                        hour/H/new_prefixes; the totals row all/BAND (QSO
//                        party all/BAND/PHONE, all/BAND/CW), WPX also
//                        all/points  all/points_per_qso  all/multipliers
// BAND is the band in metres as the page prints it ("160", "6", "2").

#include <map>
#include <string>

namespace korval::testing {

using PageFigures = std::map<std::string, double>;

enum class PageContest { kQsoParty, kSweepstakes, kWpx };

/// The figures of a ".SUM" page; a test failure for a line that is missing
/// or does not read.
PageFigures readSummaryPage(const std::string& page, PageContest contest);

/// The figures of a ".BRK" page.
PageFigures readBreakdownPage(const std::string& page, PageContest contest);

}  // namespace korval::testing
