#include "outputs/dxbase/dxbase_file.h"

#include <algorithm>
#include <array>

namespace korval {
namespace {

// One line per QSO kept: 92 characters and CR LF. Columns (1-based):
//    1-11 call (trimmed, blank-filled)   12-17 blanks
//   18-19 band code ("10" .. "16", "6 ", "2 ")   20 mode "1" CW, "3" phone
//      21 "N"   22-27 date YYMMDD   28-31 time HHMM
//   32-34 report sent, 35-37 report received ("599" CW, "59 " phone)
//      38 "N"   39-68 comment " IMPORT FROM " + logId + ".KMR"
//   69-70 "YY"  71-73 blanks  74-77 "NNNN"  78-92 blanks
constexpr std::size_t kCallWidth = 11;
constexpr std::size_t kCommentWidth = 30;
constexpr std::size_t kLineWidth = 92;
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::array<std::string_view, 9> kDxBaseBandCodes{"",   "10", "15", "20", "40",
                                                           "80", "16", "6 ", "2 "};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// The characters up to the last digit of w (position 1 never counts), at
/// most 5; without a digit the first two characters and "0".
std::string lastDigitRule(std::string_view w) {
  for (std::size_t i = w.size(); i >= 2; --i) {
    if (isDigit(w[i - 1])) return std::string(w.substr(0, std::min<std::size_t>(i, 5)));
  }
  std::string prefix(w.substr(0, 2));
  prefix += '0';
  return prefix;
}

/// A designator that stands as the prefix itself.
std::string designatorRule(std::string_view d) {
  std::string prefix(d);
  const bool endsInDigit = isDigit(d[d.size() - 1]) || (d.size() >= 2 && isDigit(d[d.size() - 2]));
  if (d.size() == 1 || !endsInDigit) prefix += '0';
  return prefix;
}

/// Designators that never form a prefix (portable, maritime mobile and such).
bool isPlainDesignator(std::string_view d) {
  return d == "A" || d == "P" || d == "J" || d == "M" || d == "MM";
}

/// A designator that lies from "0" to "9" as text: one beginning with a
/// digit 0 to 8, or "9" alone.
bool isDigitDesignator(std::string_view d) { return d >= "0" && d <= "9"; }

bool isJapan(std::string_view call) {
  const std::string_view start = call.substr(0, 2);
  return start >= "JA" && start <= "JS" && start != "JD";
}

/// YYMMDD; a QSO without a date: "??????".
void appendDate(std::string& line, const Qso& qso) {
  if (!qso.hasDate) {
    line += "??????";
    return;
  }
  line += '9';
  line += static_cast<char>('0' + qso.yearDigit);
  appendTwoDigits(line, qso.month);
  appendTwoDigits(line, qso.day);
}

}  // namespace

std::string callPrefix(std::string_view call) {
  const std::size_t slash = call.find('/');
  if (slash == std::string_view::npos) return lastDigitRule(call);
  const std::string_view left = call.substr(0, slash);
  const std::string_view right = call.substr(slash + 1);

  if (left.size() >= right.size()) {
    const std::string_view d = right;
    // A call ending in "/" has no designator: the call before it decides.
    if (d.empty()) return lastDigitRule(left);
    if (isPlainDesignator(d)) return lastDigitRule(call);
    // A district number after the call is dropped, not put in place of the
    // call's own digit.
    if (isDigitDesignator(d)) return lastDigitRule(call.substr(0, call.size() - 2));
    return designatorRule(d);
  }

  const std::string_view d = left;
  if (d.empty() || isPlainDesignator(d) || isDigitDesignator(d)) return lastDigitRule(right);
  return designatorRule(d);
}

bool isUsaPrefix(std::string_view prefix) {
  if (prefix.size() < 2) return false;
  const char first = prefix[0];
  const bool startsKnw = first == 'K' || first == 'N' || first == 'W';
  if (prefix.size() == 2) return startsKnw;
  const std::string_view start = prefix.substr(0, 2);
  if ((start >= "AA" && start <= "AG") || (start >= "AI" && start <= "AK")) return true;
  // Alaska, Hawaii and the Caribbean possessions have prefixes of their own.
  static constexpr std::array<std::string_view, 11> kOutsideUsa{"KP", "NP", "WP", "KL", "NL", "WL",
                                                                "KH", "NH", "WH", "AL", "AH"};
  if (std::find(kOutsideUsa.begin(), kOutsideUsa.end(), start) != kOutsideUsa.end()) return false;
  return startsKnw;
}

OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress) {
  progress.stage("Creating DX-BASE log file " + context.outputName(".SDF"));
  progress.step("Processing log entry #");

  std::string comment;
  appendPadded(comment, " IMPORT FROM " + context.logId + ".KMR", kCommentWidth);

  OutputFile file{".SDF", {}};
  file.bytes.reserve(context.qsos.size() * (kLineWidth + kLineEnd.size()));
  for (const Qso& qso : context.qsos) {
    const std::string_view call = qso.call();
    if (options.deleteJapan && isJapan(call)) continue;
    if (options.deleteUsa) {
      // A WPX log marks its USA QSOs itself: they are worth no points.
      const bool isUsa = context.isWpx() ? qso.pointsDigit == '0' : isUsaPrefix(callPrefix(call));
      if (isUsa) continue;
    }

    const bool phone = qso.isPhone;
    std::string& out = file.bytes;
    appendPadded(out, call, kCallWidth);
    out.append(6, ' ');
    out += kDxBaseBandCodes[qso.band];
    out += phone ? '3' : '1';
    out += 'N';
    appendDate(out, qso);
    appendTimeText(out, qso.time);
    const std::string_view report = phone ? "59 " : "599";
    out += report;
    out += report;
    out += 'N';
    out += comment;
    out += "YY   NNNN";
    out.append(15, ' ');
    out.append(kLineEnd);
    progress.item(qso.number);
  }
  return file;
}

}  // namespace korval
