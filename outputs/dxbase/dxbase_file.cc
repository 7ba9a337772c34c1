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
constexpr std::size_t kCallAndBlanksWidth = 17;
static_assert(kLongestCall < kCallAndBlanksWidth, "a call leaves a blank before the band");
constexpr std::size_t kCommentWidth = 30;
constexpr std::size_t kLineWidth = 92;
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::array<std::string_view, 9> kDxBaseBandCodes{"",   "10", "15", "20", "40",
                                                           "80", "16", "6 ", "2 "};

bool isJapan(std::string_view call) {
  const std::string_view start = call.substr(0, 2);
  return start >= "JA" && start <= "JS" && start != "JD";
}

/// YYMMDD (9YMMDD for a KMR log); a QSO without a date: "??????".
void appendDate(std::string& line, const Qso& qso, char decade) {
  if (!qso.hasDate) {
    line += "??????";
    return;
  }
  const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
  const char date[6] = {decade,           digit(qso.yearDigit), digit(qso.month / 10),
                        digit(qso.month), digit(qso.day / 10),  digit(qso.day)};
  line.append(date, sizeof date);
}

}  // namespace

OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress) {
  progress.stage("Creating DX-BASE log file " + context.outputName(".SDF"));
  progress.step("Processing log entry #");

  std::string comment;
  // LOGID.KMR for a log of every format, so that a KMR log exported to
  // Cabrillo or ADIF and read back gives the same file.
  appendPadded(comment, " IMPORT FROM " + context.logId + ".KMR", kCommentWidth);

  OutputFile file{".SDF", {}};
  file.bytes.reserve(context.qsos.size() * (kLineWidth + kLineEnd.size()));
  const bool usaByZeroPoints = context.rules().usaByZeroPoints;
  const char decade = context.decadeDigit();
  for (const Qso& qso : context.qsos) {
    const std::string_view call = qso.call();
    if (options.deleteJapan && isJapan(call)) continue;
    if (options.deleteUsa) {
      // Some contests' logs mark their USA QSOs themselves: they are worth
      // no points.
      const bool isUsa = usaByZeroPoints ? qso.pointsDigit == '0' : isUsaPrefix(callPrefix(call));
      if (isUsa) continue;
    }

    const bool phone = qso.isPhone;
    std::string& out = file.bytes;
    // A call longer than its eleven columns (a Cabrillo or ADIF log's) runs
    // on into the blanks after it, so that the line keeps its width and every
    // other field its columns.
    const std::size_t callColumns = std::max(kCallWidth, call.size());
    appendPadded(out, call, callColumns);
    out.append(kCallAndBlanksWidth - callColumns, ' ');
    out += kDxBaseBandCodes[qso.band];
    out += phone ? '3' : '1';
    out += 'N';
    appendDate(out, qso, decade);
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
