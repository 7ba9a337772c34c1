/*
 * Turns a printed page back into a map of named figures. Both readers split the page into lines,
 * find their place by literal headings and labels, cut the rows into words at whitespace and
 * convert the words with figure() or minutes(). A layout that does not match is recorded as a test
 * failure and the reader returns the figures it has so far, so a caller can get a partly filled
 * map.
 */
#include "tests/support/summary_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace korval::testing {
namespace {

std::vector<std::string> lines(const std::string& page) {
  std::vector<std::string> result;
  std::istringstream in(page);
  for (std::string line; std::getline(in, line);) {
    // getline splits at the line feed, so a page with CR LF line ends still has the carriage
    // return here. Blank lines are kept as empty strings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(line);
  }
  return result;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// A printed figure: thousands commas and an overflow mark dropped.
double figure(std::string text) {
  std::string digits;
  for (const char c : text) {
    if (c != ',' && c != '%') digits += c;
  }
  // strtod stops at the first character it cannot use, so end is on the terminating null just when
  // the whole word was read. "1,234" is read as 1234; "12:30" stops at the colon, which records a
  // failure and returns 12.
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  EXPECT_TRUE(!digits.empty() && *end == '\0') << "not a figure: '" << text << "'";
  return value;
}

// Time as minutes: "12:30" gives 12 * 60 + 30 = 750. The hours may have more than two digits,
// since the split is at the colon and not at a fixed place.
double minutes(const std::string& text) {
  const std::size_t colon = text.find(':');
  EXPECT_NE(colon, std::string::npos) << "not hh:mm: " << text;
  // EXPECT_NE records the failure but lets the function run on, so a missing colon needs its own
  // way out.
  if (colon == std::string::npos) return 0;
  return figure(text.substr(0, colon)) * 60 + figure(text.substr(colon + 1));
}

// The rest of the first line holding the label, or nullopt.
const std::string* lineWith(const std::vector<std::string>& page, const std::string& label) {
  for (const std::string& line : page) {
    // line is a reference, so this is the address of the caller's element and holds no longer than
    // the caller's vector does.
    if (line.find(label) != std::string::npos) return &line;
  }
  ADD_FAILURE() << "no line with '" << label << "'";
  return nullptr;
}

// The words to the right of the label, on the first line that has it. A missing line gives an
// empty vector with the failure already recorded, so callers check the size before they index.
std::vector<std::string> wordsAfter(const std::vector<std::string>& page,
                                    const std::string& label) {
  const std::string* line = lineWith(page, label);
  if (!line) return {};
  return words(line->substr(line->find(label) + label.size()));
}

// "160m" becomes "160", which gives the breakdown the same band names as the summary.
std::string bandName(std::string label) {
  if (label.size() > 1 && label.back() == 'm') label.pop_back();
  return label;
}

// Tells a band or hour row from headings, dashes and totals. The empty word is refused first,
// because a search for a non-digit finds nothing in it either.
bool isWholeNumber(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

PageFigures readSummaryPage(const std::string& text, PageContest contest) {
  const std::vector<std::string> page = lines(text);
  PageFigures f;
  switch (contest) {
    case PageContest::kQsoParty: {
      bool inBands = false;
      for (const std::string& line : page) {
        if (line.find("BAND       CW   PHONE") != std::string::npos) {
          inBands = true;
          continue;
        }
        if (!inBands) continue;
        const std::vector<std::string> w = words(line);
        // The first line under the heading that has no band number ends the table, so nothing
        // further down can be taken for a band.
        if (w.size() < 3 || !isWholeNumber(w[0])) break;
        f["qsos/" + w[0] + "/CW"] = figure(w[1]);
        f["qsos/" + w[0] + "/PHONE"] = figure(w[2]);
      }
      const auto mode = wordsAfter(page, "Mode QSO's");
      const auto points = wordsAfter(page, "QSO PTS:");
      const auto total = wordsAfter(page, "TOTAL PTS:");
      const auto multipliers = wordsAfter(page, "MULTIPLIERS:");
      const auto score = wordsAfter(page, "FINAL SCORE:");
      const auto hours = wordsAfter(page, "Total Hours of Operation:");
      // Checked before the indexing below: the mode line needs CW, phone and their total, the
      // points line CW and phone, the other lines one word.
      if (mode.size() < 3 || points.size() < 2 || total.empty() || multipliers.empty() ||
          score.empty() || hours.empty()) {
        ADD_FAILURE() << "QSO-party summary lines do not read";
        return f;
      }
      f["qsos/CW"] = figure(mode[0]);
      f["qsos/PHONE"] = figure(mode[1]);
      f["qsos"] = figure(mode[2]);
      f["points/CW"] = figure(points[0]);
      f["points/PHONE"] = figure(points[1]);
      f["points"] = figure(total[0]);
      f["multipliers"] = figure(multipliers[0]);
      f["score"] = figure(score[0]);
      f["minutes"] = minutes(hours[0]);
      break;
    }
    case PageContest::kSweepstakes: {
      const auto score = wordsAfter(page, "CLAIMED SCORE:");
      const auto hours = wordsAfter(page, "HOURS OF OPERATION:");
      // "60 QSO'S: 6 SECTIONS: 5"
      if (score.size() < 5 || hours.empty()) {
        ADD_FAILURE() << "Sweepstakes summary lines do not read";
        return f;
      }
      // The words sit between their labels: in the sample above, index 0 is the score 60, index 2
      // the 6 QSOs and index 4 the 5 sections.
      f["score"] = figure(score[0]);
      f["qsos"] = figure(score[2]);
      f["multipliers"] = figure(score[4]);
      f["minutes"] = minutes(hours[0]);
      break;
    }
    case PageContest::kWpx: {
      bool inBands = false;
      for (const std::string& line : page) {
        if (line.find("Band      QSO's") != std::string::npos) {
          inBands = true;
          continue;
        }
        if (!inBands) continue;
        const std::vector<std::string> w = words(line);
        if (w.size() < 5 || !isWholeNumber(w[0])) break;
        f["qsos/" + w[0]] = figure(w[1]);
        f["points/" + w[0]] = figure(w[2]);
        f["points_per_qso/" + w[0]] = figure(w[3]);
        f["multipliers/" + w[0]] = figure(w[4]);
      }
      const std::string* totals = nullptr;
      for (const std::string& line : page) {
        // rfind from position 0 matches at the start of the line alone. There is no break, so the
        // last such line is used.
        if (line.rfind("All bands", 0) == 0 || line.rfind("Singleband", 0) == 0) totals = &line;
      }
      const auto hours = wordsAfter(page, "Total hours of operation:");
      if (!totals || hours.empty()) {
        ADD_FAILURE() << "WPX summary lines do not read";
        return f;
      }
      const bool allBands = totals->rfind("All bands", 0) == 0;
      // The label is cut off by its length, 9 for "All bands" and 10 for "Singleband", since its
      // words would otherwise count towards the five figures.
      const auto w = words(totals->substr(allBands ? 9 : 10));
      if (w.size() != 5) {
        ADD_FAILURE() << "WPX totals line does not read: " << *totals;
        return f;
      }
      f["all_bands"] = allBands ? 1 : 0;
      f["qsos"] = figure(w[0]);
      f["points"] = figure(w[1]);
      f["points_per_qso"] = figure(w[2]);
      f["multipliers"] = figure(w[3]);
      f["score"] = figure(w[4]);
      f["minutes"] = minutes(hours[0]);
      break;
    }
  }
  return f;
}

// Goes down the page once with a single index: to the heading, over the hour rows, then to the
// totals. The heading comes first because its bands decide how many words a row has and which name
// a cell gets.
PageFigures readBreakdownPage(const std::string& text, PageContest contest) {
  const std::vector<std::string> page = lines(text);
  PageFigures f;
  std::vector<std::string> bands;
  std::size_t at = 0;
  for (; at < page.size(); ++at) {
    const auto w = words(page[at]);
    if (!w.empty() && w[0] == "Hour") {
      // The columns between "Hour" and "Total" are the bands: "Hour 160m 80m Total" gives "160"
      // and "80".
      for (std::size_t i = 1; i < w.size() && w[i] != "Total"; ++i) bands.push_back(bandName(w[i]));
      break;
    }
  }
  if (bands.empty()) {
    ADD_FAILURE() << "breakdown without its heading";
    return f;
  }
  const bool party = contest == PageContest::kQsoParty;
  const bool wpx = contest == PageContest::kWpx;
  // The hour, one cell a band, the total and the cumulative count, then three more for WPX. Six
  // bands make 9 words, or 12 for WPX.
  const std::size_t rowWords = 1 + bands.size() + 2 + (wpx ? 3 : 0);
  for (++at; at < page.size(); ++at) {
    std::vector<std::string> w = words(page[at]);
    if (w.empty()) continue;
    // Leaving by break does not advance the index, so it stays on this line for the totals search
    // below.
    if (!isWholeNumber(w[0])) break;
    // A cell too wide for its column carries the rest of the row onto the
    // next line.
    while (w.size() < rowWords && at + 1 < page.size()) {
      // This moves the outer loop's index too, so a continuation line is not read again as a row
      // of its own.
      const auto more = words(page[++at]);
      w.insert(w.end(), more.begin(), more.end());
    }
    const std::string hour = "hour/" + w[0] + "/";
    for (std::size_t b = 0; b < bands.size(); ++b) {
      const std::string& cell = w[1 + b];
      if (party) {
        const std::size_t slash = cell.find('/');
        EXPECT_NE(slash, std::string::npos) << "not phone/CW: " << cell;
        // Phone is left of the slash and CW right of it: "3/12" is 3 phone and 12 CW.
        f[hour + bands[b] + "/PHONE"] = figure(cell.substr(0, slash));
        f[hour + bands[b] + "/CW"] = figure(cell.substr(slash + 1));
      } else {
        f[hour + bands[b]] = figure(cell);
      }
    }
    f[hour + "total"] = figure(w[1 + bands.size()]);
    f[hour + "cumulative"] = figure(w[2 + bands.size()]);
    if (wpx) {
      f[hour + "points"] = figure(w[3 + bands.size()]);
      f[hour + "points_per_qso"] = figure(w[4 + bands.size()]);
      f[hour + "new_prefixes"] = figure(w[5 + bands.size()]);
    }
  }
  // The dashes, then "All" and the band totals.
  for (; at < page.size() && words(page[at]).empty(); ++at) {
  }
  // The index is on the dashes now and the totals are one line below. The size test covers that
  // next line, so a page ending at the dashes is reported and not read past its end.
  if (at + 1 >= page.size() || page[at + 1].rfind("All", 0) != 0) {
    ADD_FAILURE() << "breakdown without its totals row";
    return f;
  }
  auto w = words(page[at + 1].substr(3));
  if (party) {
    // QSO-party totals take two rows, phone beside "All" and CW on the line below. A page without
    // that second line gives an empty row, which fails the size check.
    const auto cw = at + 2 < page.size() ? words(page[at + 2]) : std::vector<std::string>{};
    if (w.size() != bands.size() || cw.size() != bands.size()) {
      ADD_FAILURE() << "QSO-party totals rows do not read";
      return f;
    }
    for (std::size_t b = 0; b < bands.size(); ++b) {
      // Cuts a phone total at its slash, so "12/" reads as 12. Without a slash, find gives npos
      // and substr keeps the whole word.
      f["all/" + bands[b] + "/PHONE"] = figure(w[b].substr(0, w[b].find('/')));
      f["all/" + bands[b] + "/CW"] = figure(cw[b]);
    }
    return f;
  }
  if (w.size() != bands.size() + (wpx ? 3 : 0)) {
    ADD_FAILURE() << "totals row does not read: " << page[at + 1];
    return f;
  }
  for (std::size_t b = 0; b < bands.size(); ++b) f["all/" + bands[b]] = figure(w[b]);
  if (wpx) {
    f["all/points"] = figure(w[bands.size()]);
    f["all/points_per_qso"] = figure(w[bands.size() + 1]);
    f["all/multipliers"] = figure(w[bands.size() + 2]);
  }
  return f;
}

}  // namespace korval::testing
