/*
 * Converts between the readable text of a log and its binary records, in both directions. Going to
 * binary, each line is split at the bars, its fields are checked and put into a QsoRecord, and the
 * encoded bytes are appended after a header record. The parsing helpers return false and leave a
 * reason in why, to which the top level adds the line number. Going back, the bytes are cut into
 * records, decoded and written as escaped fields. The two directions must stay in step: trailing
 * blanks trimmed on the way out are filled in again on the way in.
 */
#include "tools/kmr_text.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "log/format/log_format.h"
#include "log/text/text_lines.h"

namespace korval {

namespace {

// Empty fields are kept, so "1||3" gives "1", "" and "3", and an empty line gives one empty field.
// The views point into line and last only as long as its text. Splitting comes before escapes are
// resolved, so a bar inside a field has to be written \x7C.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Resolves "\xNN" and "\\" in a text field.
bool unescape(std::string_view field, std::string& out, std::string& why) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // The bounds are tested before the look ahead, so a lone backslash or a cut-off "\x4" at the
    // end of the field is refused, not read past.
    if (i + 1 < field.size() && field[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < field.size() && field[i + 1] == 'x' && hexDigit(field[i + 2]) >= 0 &&
               hexDigit(field[i + 3]) >= 0) {
      // \xE1 gives 14 * 16 + 1 = 225.
      out += static_cast<char>(hexDigit(field[i + 2]) * 16 + hexDigit(field[i + 3]));
      i += 3;
    } else {
      why = "bad escape in \"" + std::string(field) + "\" (use \\xNN or \\\\)";
      return false;
    }
  }
  return true;
}

// The width is checked after the escapes are resolved, so \xE1 counts as one character, not four.
// On success out is exactly width long.
bool textField(std::string_view field, std::size_t width, const char* name, std::string& out,
               std::string& why) {
  if (!unescape(field, out, why)) return false;
  if (out.size() > width) {
    why = std::string(name) + " \"" + std::string(field) + "\" is longer than " +
          std::to_string(width) + " characters";
    return false;
  }
  out.resize(width, ' ');
  return true;
}

bool numberField(std::string_view field, const char* name, std::int16_t& out, std::string& why) {
  const std::string_view digits = trim(field);
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  if (!digits.empty() && digits.front() == '+') ++first;
  int value = 0;
  const auto result = std::from_chars(first, last, value);
  // The ptr test refuses trailing characters such as "12a". The range is checked on the int,
  // before the cast could wrap 40000 to a negative value.
  if (digits.empty() || result.ec != std::errc() || result.ptr != last || value < -32768 ||
      value > 32767) {
    why = std::string(name) + " \"" + std::string(field) + "\" is not a 16-bit number";
    return false;
  }
  out = static_cast<std::int16_t>(value);
  return true;
}

// Reads N characters, so text must be at least that long; the padding in textField sees to it.
template <std::size_t N>
void copyInto(std::array<char, N>& target, const std::string& text) {
  for (std::size_t i = 0; i < N; ++i) target[i] = text[i];
}

// Stops at the first bad field with r partly filled, so the caller must drop the record when this
// returns false.
bool parseQso(std::string_view line, QsoRecord& r, std::string& why) {
  const std::vector<std::string_view> f = splitFields(line);
  if (f.size() != 8) {
    why = "a QSO line has 8 fields separated by \"|\", this one has " + std::to_string(f.size());
    return false;
  }
  std::string text;
  if (!numberField(f[0], "qsoDate", r.qsoDate, why)) return false;
  if (!numberField(f[1], "qsoTime", r.qsoTime, why)) return false;
  if (!numberField(f[2], "bandModeCode", r.bandModeCode, why)) return false;
  if (!textField(f[3], r.callSign.size(), "callSign", text, why)) return false;
  copyInto(r.callSign, text);
  if (!numberField(f[4], "sentSerial", r.sentSerial, why)) return false;
  if (!numberField(f[5], "rcvdSerial", r.rcvdSerial, why)) return false;
  if (!textField(f[6], r.exchange.size(), "exchange", text, why)) return false;
  copyInto(r.exchange, text);
  if (!textField(f[7], 1, "qsoPoints", text, why)) return false;
  r.qsoPoints = text[0];
  return true;
}

// Bars and backslashes are escaped because they would otherwise be read back as separators or
// escapes; bytes outside printable ASCII become \xNN. A bar turns into \x7C.
std::string escape(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F || c == '|') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

// Pads to four digits, so 5 becomes "0005". Values outside 0 to 9999, which a damaged record can
// hold, are printed as they are so that they survive the way back.
std::string timeText(std::int16_t time) {
  if (time < 0 || time > 9999) return std::to_string(time);
  std::string digits = std::to_string(time);
  return std::string(4 - digits.size(), '0') + digits;
}

std::string qsoLine(const QsoRecord& r) {
  return std::to_string(r.qsoDate) + "|" + timeText(r.qsoTime) + "|" +
         std::to_string(r.bandModeCode) + "|" + escape(trimRight(r.call())) + "|" +
         std::to_string(r.sentSerial) + "|" + std::to_string(r.rcvdSerial) + "|" +
         escape(trimRight(r.exchangeText())) + "|" +
         escape(trimRight(std::string_view(&r.qsoPoints, 1))) + "\n";
}

}  // namespace

// binary is cleared before text is read, so text must not be a view into it. Input with nothing
// but comments and blank lines succeeds with an empty binary.
bool kmrTextToBinary(std::string_view text, std::string& binary, std::string& error) {
  binary.clear();
  error.clear();
  bool haveHeader = false;
  bool truncated = false;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const int lineNumber = lines.number();

    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') continue;

    // Clearing binary here means a failed conversion never hands back half a log.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      binary.clear();
      return false;
    };
    if (truncated) return fail("nothing may follow a truncate line");

    if (line.substr(0, 7) == "header|") {
      if (haveHeader) return fail("a second header line");
      std::string code;
      std::string why;
      if (!unescape(line.substr(7), code, why)) return fail(why);
      if (code.size() > 5)
        return fail("the contest code \"" + code + "\" is longer than 5 characters");
      code.resize(5, ' ');
      // The header record is blank except for the contest code in bytes 20 to 24.
      std::string header(kRecordSize, ' ');
      header.replace(20, 5, code);
      binary += header;
      haveHeader = true;
    } else if (line.substr(0, 9) == "truncate|") {
      const std::string_view count = trim(line.substr(9));
      std::uint64_t length = 0;
      const auto result = std::from_chars(count.data(), count.data() + count.size(), length);
      if (count.empty() || result.ec != std::errc() || result.ptr != count.data() + count.size()) {
        return fail("truncate needs a byte count, got \"" + std::string(count) + "\"");
      }
      // A longer length must be refused because resize would otherwise extend the log with zero
      // bytes.
      if (length > binary.size()) {
        return fail("cannot truncate " + std::to_string(binary.size()) + " bytes to " +
                    std::to_string(length));
      }
      binary.resize(length);
      truncated = true;
    } else {
      if (!haveHeader) return fail("the header line must come before the QSO lines");
      QsoRecord r;
      std::string why;
      if (!parseQso(line, r, why)) return fail(why);
      const auto bytes = r.encode();
      binary.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
  return true;
}

std::string kmrBinaryToText(std::string_view binary) {
  if (binary.empty()) return "";
  // Bytes past the end of the input stay zero, so a partial last record can still be decoded like
  // a full one.
  auto recordBytes = [&](std::size_t n) {
    std::array<std::uint8_t, kRecordSize> bytes{};
    for (std::size_t i = 0; i < kRecordSize && n * kRecordSize + i < binary.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(binary[n * kRecordSize + i]);
    }
    return bytes;
  };
  // Rounds up so that a partial last record is counted and shown.
  const std::size_t records = (binary.size() + kRecordSize - 1) / kRecordSize;

  const auto header = recordBytes(0);
  std::string code(header.begin() + 20, header.begin() + 25);
  std::string text = "header|" + escape(trimRight(code)) + "\n";
  for (std::size_t n = 1; n < records; ++n) {
    const auto bytes = recordBytes(n);
    text += qsoLine(QsoRecord::decode(bytes.data()));
  }
  // The partial record was written out as a full line; this line cuts the filled-up bytes off
  // again when the text is encoded.
  if (binary.size() % kRecordSize != 0) text += "truncate|" + std::to_string(binary.size()) + "\n";
  return text;
}

}  // namespace korval
