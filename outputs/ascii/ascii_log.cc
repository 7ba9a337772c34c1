#include "outputs/ascii/ascii_log.h"

#include <array>
#include <string_view>

#include "log/contests/contest_behaviour.h"

namespace korval {
namespace {

// One line per QSO, CR LF ended, no heading. Columns (1-based):
//   1-8 date MM/DD/9Y, 11-13 band, 16-18 mode, 19-21 "*ON" or blanks,
//   22-25 time HHMM, 26-27 "* " or blanks, 28-37 call, then from column 40
//   the sent and received serials (4 columns each, 3 blanks after each; for
//   WPX preceded by "599" or "59"), the exchange and, for the QSO party and
//   Sweepstakes, the new-multiplier number, and last the points digit.
// Lines are 65 (QSO party), 72 (Sweepstakes), 68 (WPX CW) or 66 (WPX phone)
// characters long; the line of a call longer than ten characters (a Cabrillo
// or ADIF log's) is as much longer.

constexpr std::string_view kLineEnd = "\r\n";

/// MM/DD/YY (9Y for a KMR log); a QSO without a date prints a placeholder
/// of the same width.
void appendDate(std::string& line, const Qso& qso, char decade) {
  if (!qso.hasDate) {
    line += "?\?/?\?/";  // escaped: "??/" would be a trigraph
    line += decade;
    line += '?';
    return;
  }
  const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
  const char date[8] = {digit(qso.month / 10),
                        digit(qso.month),
                        '/',
                        digit(qso.day / 10),
                        digit(qso.day),
                        '/',
                        decade,
                        digit(qso.yearDigit)};
  line.append(date, sizeof date);
}

class AsciiLogWriter {
 public:
  explicit AsciiLogWriter(const Context& context)
      : context_(context),
        rules_(context.rules()),
        behaviour_(rules_.behaviour()),
        offGaps_(rules_.offGaps()) {}

  void appendLine(std::string& out, int q) {
    const Qso& qso = context_.qso(q);
    const bool offTime = isAfterOffTime(q);

    appendDate(out, qso, context_.decadeDigit());
    out += "  ";
    out += kBandLabels[qso.band];
    out += "  ";
    out += qso.isPhone ? "SSB" : "CW ";
    out += offTime ? "*ON" : "   ";
    appendTimeText(out, qso.time);
    out += offTime ? "* " : "  ";
    out += qso.fieldCall();
    out += "  ";
    appendSerial(out, qso.sentSerial, qso.isPhone);
    out += "   ";
    appendSerial(out, qso.rcvdSerial, qso.isPhone);
    out += "   ";
    behaviour_.appendAsciiExchange(out, qso, context_.tables, numbering_);
    out += qso.pointsDigit;
    out.append(kLineEnd);
  }

 private:
  bool isAfterOffTime(int q) const {
    if (q <= 1 || q > static_cast<int>(context_.qsos.size())) return false;
    return offGaps_.isOff(context_.qso(q).minuteStamp - context_.qso(q - 1).minuteStamp);
  }

  void appendSerial(std::string& out, int serial, bool phone) const {
    if (rules_.exchangesRst) out += phone ? "59" : "599";
    appendRightAligned(out, serial, 4);
  }

  const Context& context_;
  const ContestRules& rules_;
  const ContestBehaviour& behaviour_;
  const OffGapRule offGaps_;
  /// Numbers the multipliers in log order with worked flags of its own, so
  /// that every run numbers them alike.
  MultiplierNumbering numbering_;
};

}  // namespace

OutputFile buildAsciiLog(const Context& context, Progress& progress) {
  AsciiLogWriter writer(context);
  progress.stage("Creating ASCII log file . . .    ");
  progress.step("Processing log entry #");

  OutputFile file{".ASC", {}};
  const int qsoCount = static_cast<int>(context.qsos.size());
  file.bytes.reserve(static_cast<std::size_t>(qsoCount) * 74);
  for (int q = 1; q <= qsoCount; ++q) {
    writer.appendLine(file.bytes, q);
    progress.item(q);
  }
  return file;
}

}  // namespace korval
