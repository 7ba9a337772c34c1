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

bool isJapan(std::string_view call) {
  const std::string_view start = call.substr(0, 2);
  return start >= "JA" && start <= "JS" && start != "JD";
}

void appendPadded(std::string& line, std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

/// YYMMDD from the stored MMDDY number; other than 4 or 5 digits: "??????".
void appendDate(std::string& line, int date) {
  const std::string digits = std::to_string(date);
  if (date >= 1000 && date <= 9999) {
    line += '9';
    line += digits[3];
    line += '0';
    line.append(digits, 0, 3);
  } else if (date >= 10000) {
    line += '9';
    line += digits[4];
    line.append(digits, 0, 4);
  } else {
    line += "??????";
  }
}

}  // namespace

OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress) {
  progress.show(22, 15, "Creating DX-BASE log file " + context.outputName(".SDF"));
  progress.show(23, 15, "Processing log entry #");

  std::string comment;
  appendPadded(comment, " IMPORT FROM " + context.logId + ".KMR", kCommentWidth);

  OutputFile file{".SDF", {}};
  const int qsoCount = context.qsoCount();
  file.bytes.reserve(static_cast<std::size_t>(qsoCount) * (kLineWidth + kLineEnd.size()));
  for (int q = 1; q <= qsoCount; ++q) {
    const QsoRecord& record = context.qso(q);
    const std::string_view call = trim(record.call());
    if (options.deleteJapan && isJapan(call)) continue;
    if (options.deleteUsa) {
      const bool isUsa = context.isWpx ? record.qsoPoints == '0' : isUsaPrefix(callPrefix(call));
      if (isUsa) continue;
    }

    const BandModeCode code = clampedCode(record.bandModeCode);
    const bool phone = isPhoneCode(code);
    std::string& out = file.bytes;
    appendPadded(out, call, kCallWidth);
    out.append(6, ' ');
    out += kDxBaseBandCodes[bandIndex(code)];
    out += phone ? '3' : '1';
    out += 'N';
    appendDate(out, record.qsoDate);
    appendTimeText(out, record.qsoTime);
    const std::string_view report = phone ? "59 " : "599";
    out += report;
    out += report;
    out += 'N';
    out += comment;
    out += "YY   NNNN";
    out.append(15, ' ');
    out.append(kLineEnd);
    progress.showNumber(23, 38, q);
  }
  return file;
}

}  // namespace korval
