#include "outputs/ascii/ascii_log.h"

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

void appendPadded(std::string& line, std::string_view text, std::size_t width) {
  line.append(text);
  if (text.size() < width) line.append(width - text.size(), ' ');
}

void appendRightAligned(std::string& line, long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) line.append(width - digits.size(), ' ');
  line.append(digits);
}

/// MM/DD/9Y from the stored MMDDY number; a number that is not of 4 or 5
/// digits prints as a placeholder of the same width.
void appendDate(std::string& line, int date) {
  const std::string digits = std::to_string(date);
  if (date >= 1000 && date <= 9999) {
    line += '0';
    line += digits[0];
    line += '/';
    line.append(digits, 1, 2);
    line += "/9";
    line += digits[3];
  } else if (date >= 10000) {
    line.append(digits, 0, 2);
    line += '/';
    line.append(digits, 2, 2);
    line += "/9";
    line += digits[4];
  } else {
    line += "?\?/?\?/9?";  // escaped: "??/" would be a trigraph
  }
}

void appendMultiplierNumber(std::string& text, int count) {
  if (count < 10) text += '0';
  text += std::to_string(count);
}

class AsciiLogWriter {
 public:
  explicit AsciiLogWriter(Context& context) : context_(context) {}

  void resetWorkedFlags() {
    MultiplierTables& tables = context_.tables;
    if (context_.isQsoParty) {
      for (int i = 1; i <= kMultiplierCount; ++i) tables.multiplierWorked[i] = 'N';
    } else if (context_.isSweepstakes) {
      for (int i = 1; i <= kSectionCount; ++i) tables.sectionWorked[i] = 'N';
    }
    newMultiplierCount_ = 0;
  }

  void appendLine(std::string& out, int q) {
    const QsoRecord& record = context_.qso(q);
    const BandModeCode code = clampedCode(record.bandModeCode);
    const bool phone = isPhoneCode(code);
    const bool offTime = isAfterOffTime(q);

    std::string multiplierText = "  ";
    std::string exchangeText;
    if (context_.isWpx) {
      appendPadded(exchangeText, trimRight(record.exchangeText()), 5);
    } else if (context_.isQsoParty) {
      partyExchange(record, exchangeText, multiplierText);
    } else {
      sweepstakesExchange(record, exchangeText, multiplierText);
    }

    appendDate(out, record.qsoDate);
    out += "  ";
    out += kBandLabels[bandIndex(code)];
    out += "  ";
    out += phone ? "SSB" : "CW ";
    out += offTime ? "*ON" : "   ";
    appendTimeText(out, record.qsoTime);
    out += offTime ? "* " : "  ";
    out.append(record.call());
    out += "  ";
    appendSerial(out, record.sentSerial, phone);
    out += "   ";
    appendSerial(out, record.rcvdSerial, phone);
    out += "   ";
    if (context_.isWpx) {
      out += ' ';
      out += exchangeText;
      out += "  ";
    } else {
      out += exchangeText;
      out += "  ";
      out += multiplierText;
      out += "  ";
    }
    out += record.qsoPoints;
    out.append(kLineEnd);
  }

 private:
  bool isAfterOffTime(int q) const {
    const std::vector<std::int16_t>& stamps = context_.tallies.minuteStamp;
    if (q <= 1 || q >= static_cast<int>(stamps.size())) return false;
    return stamps[q] - stamps[q - 1] > context_.offTimeThreshold;
  }

  void appendSerial(std::string& out, int serial, bool phone) const {
    if (context_.isWpx) out += phone ? "59" : "599";
    appendRightAligned(out, serial, 4);
  }

  void creditNewMultiplier(char& worked, std::string& multiplierText) {
    if (worked != 'N') return;
    worked = 'Y';
    ++newMultiplierCount_;
    multiplierText.clear();
    appendMultiplierNumber(multiplierText, newMultiplierCount_);
  }

  void partyExchange(const QsoRecord& record, std::string& exchangeText,
                     std::string& multiplierText) {
    MultiplierTables& tables = context_.tables;
    const int n = multiplierNumber(record);
    if (n >= 1 && n <= kMultiplierCount) {
      creditNewMultiplier(tables.multiplierWorked[n], multiplierText);
      appendPadded(exchangeText, tables.multiplierNames[n], 5);
      return;
    }
    // Every county counts as the one "CA" multiplier, credited at its first
    // QSO of the run.
    if (tables.californiaWorked() == 'N' && tables.isCounty(trimRight(record.exchangeText())))
      creditNewMultiplier(tables.californiaWorked(), multiplierText);
    exchangeText.append(record.exchangeText());
  }

  void sweepstakesExchange(const QsoRecord& record, std::string& exchangeText,
                           std::string& multiplierText) {
    MultiplierTables& tables = context_.tables;
    const std::string_view exchange = record.exchangeText();
    const int s = sectionNumber(record);
    exchangeText += exchange[0];
    exchangeText += "   ";
    exchangeText.append(exchange.substr(1, 2));
    exchangeText += "   ";
    if (s >= 1 && s <= kSectionCount) {
      appendPadded(exchangeText, tables.sectionNames[s], 3);
      creditNewMultiplier(tables.sectionWorked[s], multiplierText);
    } else {
      // A section outside the list names nothing and brings no multiplier.
      exchangeText += "   ";
    }
  }

  Context& context_;
  int newMultiplierCount_ = 0;
};

}  // namespace

OutputFile buildAsciiLog(Context& context, Progress& progress) {
  AsciiLogWriter writer(context);
  writer.resetWorkedFlags();
  progress.show(22, 15, "Creating ASCII log file . . .    ");
  progress.show(23, 15, "Processing log entry #");

  OutputFile file{".ASC", {}};
  const int qsoCount = context.qsoCount();
  file.bytes.reserve(static_cast<std::size_t>(qsoCount) * 74);
  for (int q = 1; q <= qsoCount; ++q) {
    writer.appendLine(file.bytes, q);
    progress.showNumber(23, 38, q);
  }
  return file;
}

}  // namespace korval
