#pragma once

// Checks of a written rate chart against the QSOs per hour and band it
// should show: an XML parser's verdict, the bar segments read back, and a
// browser's picture of it.

#include <array>
#include <string>
#include <vector>

namespace korval::testing {

/// QSOs per band 1..8 of one contest hour (element 0 unused).
using HourQsos = std::array<int, 9>;

/// xmllint accepts the file as well-formed XML. Skips when xmllint is not
/// installed (.ci/run installs libxml2-utils).
void expectWellFormedXml(const std::string& path);

/// Every segment's height is proportional to its QSOs (the left axis's top
/// figure over the plot's height, within half a unit), each hour's stack
/// holds exactly its bands, and the cumulative line ends at the total
/// against the right axis.
void expectBarsMatch(const std::string& svg, const std::vector<HourQsos>& hours);

/// Headless Chromium draws the file at 960 x 540; the busiest hour's column
/// shows its biggest band's colour over most of that segment, and an hour
/// without QSOs shows no band colour at all. Skips with the reason when the
/// browser cannot start, unless KORVAL_REQUIRE_BROWSER is set (as .ci/run
/// does), which makes that a failure.
void expectBrowserShowsBars(const std::string& svgPath, const std::string& svg,
                            const std::vector<HourQsos>& hours);

}  // namespace korval::testing
