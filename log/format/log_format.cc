/*
 * Turns the 26 bytes of a log record into a QsoRecord and back, and supplies the number reading
 * and column text that go with such records. Decoding copies memory whole where the struct matches
 * the file and otherwise goes field by field; encoding takes the second way on every host. The
 * byte offsets in both directions must stay in step.
 */
#include "log/format/log_format.h"

#include <cmath>
#include <cstring>

namespace korval {

namespace {

// The unsigned step keeps the bit pattern: bytes FF FF make 65535, which becomes -1.
std::int16_t readInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void writeInt16(std::uint8_t* bytes, std::int16_t value) {
  const auto raw = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<std::uint8_t>(raw & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(raw >> 8);
}

template <std::size_t N>
void readText(const std::uint8_t* bytes, std::array<char, N>& field) {
  for (std::size_t i = 0; i < N; ++i) field[i] = static_cast<char>(bytes[i]);
}

template <std::size_t N>
void writeText(std::uint8_t* bytes, const std::array<char, N>& field) {
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(field[i]);
}

}  // namespace

QsoRecord QsoRecord::decode(const std::uint8_t* bytes) {
  QsoRecord r;
  if constexpr (kRecordMemoryIsFileLayout) {
    std::memcpy(&r, bytes, kRecordSize);
  } else {
    r.qsoDate = readInt16(bytes + 0);
    r.qsoTime = readInt16(bytes + 2);
    r.bandModeCode = readInt16(bytes + 4);
    readText(bytes + 6, r.callSign);
    r.sentSerial = readInt16(bytes + 16);
    r.rcvdSerial = readInt16(bytes + 18);
    readText(bytes + 20, r.exchange);
    r.qsoPoints = static_cast<char>(bytes[25]);
  }
  return r;
}

void decodeRecords(const std::uint8_t* bytes, std::size_t count, QsoRecord* out) {
  if constexpr (kRecordMemoryIsFileLayout) {
    // An empty batch may come with null pointers, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(out, bytes, count * kRecordSize);
  } else {
    for (std::size_t k = 0; k < count; ++k) out[k] = QsoRecord::decode(bytes + k * kRecordSize);
  }
}

std::array<std::uint8_t, kRecordSize> QsoRecord::encode() const {
  std::array<std::uint8_t, kRecordSize> bytes{};
  writeInt16(bytes.data() + 0, qsoDate);
  writeInt16(bytes.data() + 2, qsoTime);
  writeInt16(bytes.data() + 4, bandModeCode);
  writeText(bytes.data() + 6, callSign);
  writeInt16(bytes.data() + 16, sentSerial);
  writeInt16(bytes.data() + 18, rcvdSerial);
  writeText(bytes.data() + 20, exchange);
  bytes[25] = static_cast<std::uint8_t>(qsoPoints);
  return bytes;
}

std::string LogHeader::contestCode() const {
  std::string code;
  for (int i = 20; i < 25; ++i) code += static_cast<char>(bytes[i]);
  return code;
}

// 39 bytes are one record and a half and count as 2; 65 bytes are two and a half and also count as
// 2. The comparison with the int limit is made on 64 bits, before the cast could lose anything.
int recordCountForLength(std::uint64_t length) {
  const std::uint64_t whole = length / kRecordSize;
  const std::uint64_t rest = length % kRecordSize;
  std::uint64_t count = whole;
  // 14..25 bytes round up, 1..12 down; exactly half a record goes to the even
  // neighbour, so it counts only when the whole records before it are odd.
  if (2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 1)) ++count;
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

int readNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated in floating point so that long digit runs cannot overflow;
  // the result is limited to the int range.
  double value = 0;
  bool anyDigit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    anyDigit = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Each further digit weighs a tenth of the one before, so "2.5" reaches 2.5 and rounds to 2,
      // while "3.5" rounds to 4.
      value += (text[i] - '0') * scale;
      scale /= 10;
      anyDigit = true;
      ++i;
    }
  }
  // A lone sign or point ends here as 0.
  if (!anyDigit) return 0;
  if (negative) value = -value;
  const double rounded = std::nearbyint(value);  // default mode: half to even
  // Checked before the cast, because converting a double outside the int range is undefined; a
  // digit run long enough to reach infinity is caught here too.
  if (rounded > 2147483647.0) return 2147483647;
  if (rounded < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(rounded);
}

int multiplierNumber(const QsoRecord& r) { return readNumber(trimRight(r.exchangeText())); }

// The exchange always has five characters, so the two taken from index 3 exist.
int sectionNumber(const QsoRecord& r) { return readNumber(r.exchangeText().substr(3, 2)); }

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  // Cutting first keeps width - text.size() from wrapping below zero.
  text = text.substr(0, width);
  out.append(text);
  out.append(width - text.size(), ' ');
}

void appendTimeText(std::string& out, int qsoTime) {
  if (qsoTime < 0 || qsoTime > 9999) {
    out += "????";
    return;
  }
  const std::string digits = std::to_string(qsoTime);
  // The range check above leaves one to four digits, so the count of zeros cannot wrap: 930
  // becomes "0930".
  out.append(4 - digits.size(), '0');
  out += digits;
}

}  // namespace korval
