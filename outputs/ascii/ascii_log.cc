#include "outputs/ascii/ascii_log.h"

#include <array>
#include <string_view>

namespace korval {
namespace {

// One line per QSO, CR LF ended, no heading. Columns (1-based):
//   1-8 date MM/DD/9Y, 11-13 band, 16-18 mode, 19-21 "*ON" or blanks,
//   22-25 time HHMM, 26-27 "* " or blanks, 28-37 call, then from column 40
//   the sent and received serials (4 columns each, 3 blanks after each; for
//   WPX preceded by "599" or "59"), the exchange and, for the QSO party and
//   Sweepstakes, the new-multiplier number, and last the points digit.
// Lines are 65 (QSO party), 72 (Sweepstakes), 68 (WPX CW) or 66 (WPX phone)
// characters long.

constexpr std::string_view kLineEnd = "\r\n";

/// MM/DD/9Y; a QSO without a date prints a placeholder of the same width.
void appendDate(std::string& line, const Qso& qso) {
  if (!qso.hasDate) {
    line += "?\?/?\?/9?";  // escaped: "??/" would be a trigraph
    return;
  }
  appendTwoDigits(line, qso.month);
  line += '/';
  appendTwoDigits(line, qso.day);
  line += "/9";
  line += static_cast<char>('0' + qso.yearDigit);
}

void appendMultiplierNumber(std::string& text, int count) {
  if (count < 10) text += '0';
  text += std::to_string(count);
}

class AsciiLogWriter {
 public:
  /// Numbers the multipliers in log order with worked flags of its own, all
  /// "N" at the start, so that every run numbers them alike.
  explicit AsciiLogWriter(const Context& context)
      : context_(context), rules_(context.rules()), isWpx_(context.isWpx()) {
    multiplierWorked_.fill('N');
    sectionWorked_.fill('N');
  }

  void appendLine(std::string& out, int q) {
    const Qso& qso = context_.qso(q);
    const bool offTime = isAfterOffTime(q);

    std::string multiplierText = "  ";
    std::string exchangeText;
    switch (rules_.exchange) {
      case ExchangeKind::kWpxPrefix:
        appendPadded(exchangeText, qso.wpxPrefix(), 5);
        break;
      case ExchangeKind::kPartyMultiplier:
        partyExchange(qso, exchangeText, multiplierText);
        break;
      default:
        sweepstakesExchange(qso, exchangeText, multiplierText);
        break;
    }

    appendDate(out, qso);
    out += "  ";
    out += kBandLabels[qso.band];
    out += "  ";
    out += qso.isPhone ? "SSB" : "CW ";
    out += offTime ? "*ON" : "   ";
    appendTimeText(out, qso.time);
    out += offTime ? "* " : "  ";
    out.append(qso.rawCall.data(), qso.rawCall.size());
    out += "  ";
    appendSerial(out, qso.sentSerial, qso.isPhone);
    out += "   ";
    appendSerial(out, qso.rcvdSerial, qso.isPhone);
    out += "   ";
    if (isWpx_) {
      out += ' ';
      out += exchangeText;
      out += "  ";
    } else {
      out += exchangeText;
      out += "  ";
      out += multiplierText;
      out += "  ";
    }
    out += qso.pointsDigit;
    out.append(kLineEnd);
  }

 private:
  bool isAfterOffTime(int q) const {
    if (q <= 1 || q > static_cast<int>(context_.qsos.size())) return false;
    return context_.qso(q).minuteStamp - context_.qso(q - 1).minuteStamp > rules_.offTimeThreshold;
  }

  void appendSerial(std::string& out, int serial, bool phone) const {
    if (isWpx_) out += phone ? "59" : "599";
    appendRightAligned(out, serial, 4);
  }

  void creditNewMultiplier(char& worked, std::string& multiplierText) {
    if (worked != 'N') return;
    worked = 'Y';
    ++newMultiplierCount_;
    multiplierText.clear();
    appendMultiplierNumber(multiplierText, newMultiplierCount_);
  }

  void partyExchange(const Qso& qso, std::string& exchangeText, std::string& multiplierText) {
    if (qso.partyMultiplierValid) {
      creditNewMultiplier(multiplierWorked_[qso.partyMultiplier], multiplierText);
      appendPadded(exchangeText, context_.tables.multiplierNames[qso.partyMultiplier], 5);
      return;
    }
    // Every county counts as the one "CA" multiplier, credited at its first
    // QSO of the run.
    if (qso.county > 0)
      creditNewMultiplier(multiplierWorked_[kCaliforniaMultiplier], multiplierText);
    exchangeText.append(qso.exchange());
  }

  void sweepstakesExchange(const Qso& qso, std::string& exchangeText, std::string& multiplierText) {
    exchangeText += qso.exchange()[0];
    exchangeText += "   ";
    exchangeText.append(qso.exchange(), 1, 2);
    exchangeText += "   ";
    if (qso.sectionValid) {
      appendPadded(exchangeText, context_.tables.sectionNames[qso.section], 3);
      creditNewMultiplier(sectionWorked_[qso.section], multiplierText);
    } else {
      // A section outside the list names nothing and brings no multiplier.
      exchangeText += "   ";
    }
  }

  const Context& context_;
  const ContestRules& rules_;
  const bool isWpx_;
  std::array<char, kMultiplierCount + 1> multiplierWorked_{};
  std::array<char, kSectionCount + 1> sectionWorked_{};
  int newMultiplierCount_ = 0;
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
