#include "outputs/dupes/dupe_sheets.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korval {
namespace {

// A call sheet is 7 calls of 10 characters per line, a prefix sheet 15
// prefixes of 5 characters; no separators, no heading, CR LF line ends.
// A call longer than 10 characters (a Cabrillo or ADIF log's) widens its
// line.
constexpr int kCallsPerLine = 7;
constexpr std::size_t kCallWidth = 10;
constexpr int kPrefixesPerLine = 15;
constexpr std::size_t kPrefixWidth = 5;
constexpr std::string_view kLineEnd = "\r\n";

// Strictly greater as 13 unsigned bytes, first character first; no branch
// between the two halves, as the sort of a sheet compares slots many times
// a call.
bool slotGreater(const CallSlot& a, const CallSlot& b) {
  return (a.leading > b.leading) | ((a.leading == b.leading) & (a.trailing > b.trailing));
}

std::string callSheetBytes(const std::vector<CallSlot>& callWork, int n) {
  std::string bytes;
  const int lines = (n + kCallsPerLine - 1) / kCallsPerLine;
  bytes.reserve(static_cast<std::size_t>(n) * kCallWidth +
                static_cast<std::size_t>(lines) * kLineEnd.size());
  for (int i = 1; i <= n; ++i) {
    const std::array<char, kLongestCall> call = callWork[i].text();
    bytes.append(call.data(), kCallWidth);
    // A longer call of a Cabrillo or ADIF log widens its slot, and a blank
    // keeps it apart from the next.
    std::size_t length = call.size();
    while (length > kCallWidth && call[length - 1] == ' ') --length;
    if (length > kCallWidth) {
      bytes.append(call.data() + kCallWidth, length - kCallWidth);
      bytes += ' ';
    }
    if (i % kCallsPerLine == 0 || i == n) bytes.append(kLineEnd);
  }
  return bytes;
}

std::string prefixSheetBytes(const LoadTallies& tallies) {
  std::string bytes;
  // The stored list is the authority for how many prefixes there are; the
  // count never reaches past it.
  const int available = static_cast<int>(tallies.wpxPrefixes.size()) - 1;
  const int count = std::min<int>(tallies.wpxPrefixCount, available < 0 ? 0 : available);
  for (int i = 1; i <= count; ++i) {
    const std::string& prefix = tallies.wpxPrefixes[i];
    bytes.append(prefix);
    if (prefix.size() < kPrefixWidth) bytes.append(kPrefixWidth - prefix.size(), ' ');
    if (i % kPrefixesPerLine == 0 || i == count) bytes.append(kLineEnd);
  }
  return bytes;
}

std::string sheetLabel(BandModeCode code) {
  std::string label(kBandLabels[bandIndex(code)]);
  label += isPhoneCode(code) ? " SSB" : " CW";
  return label;
}

}  // namespace

namespace {

// Eight bytes as a number with the first byte highest, so that the numbers
// compare as the bytes do; one load and a byte swap on a little-endian host.
std::uint64_t bigEndianWord(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

void storeBigEndianWord(std::uint64_t word, char* bytes) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

constexpr std::size_t kTrailingBytes = kLongestCall - 8;
static_assert(kLongestCall > 8 && kLongestCall <= 16);

}  // namespace

CallSlot CallSlot::fromCall(const std::array<char, kLongestCall>& call) {
  CallSlot slot;
  slot.leading = bigEndianWord(call.data());
  char tail[8] = {};
  std::memcpy(tail, call.data() + 8, kTrailingBytes);
  slot.trailing = bigEndianWord(tail);
  return slot;
}

std::array<char, kLongestCall> CallSlot::text() const {
  std::array<char, kLongestCall> call;
  storeBigEndianWord(leading, call.data());
  char tail[8];
  storeBigEndianWord(trailing, tail);
  std::memcpy(call.data() + 8, tail, kTrailingBytes);
  return call;
}

void sortCalls(std::vector<CallSlot>& callWork, int n) {
  if (n < 2) return;
  std::sort(callWork.begin() + 1, callWork.begin() + 1 + n,
            [](const CallSlot& a, const CallSlot& b) { return slotGreater(b, a); });
}

std::string dupeSheetExtension(BandModeCode code) {
  const BandModeCode clamped = clampedCode(code);
  std::string extension = ".";
  extension += trimRight(kBandLabels[bandIndex(clamped)].substr(0, 2));
  extension += isPhoneCode(clamped) ? 'S' : 'C';
  return extension;
}

OutputFiles buildDupeSheets(const Context& context, Progress& progress) {
  OutputFiles files;
  const int qsoCount = static_cast<int>(context.qsos.size());
  std::vector<CallSlot> callWork;

  if (context.rules().dupeSheets == DupeSheets::kPerBandMode) {
    // Records with a code outside 1..16 belong to the 6 m CW sheet, as the
    // tallies count them, so every sheet holds exactly its own calls.
    std::array<int, 17> callsByCode{};
    for (const Qso& qso : context.qsos) ++callsByCode[qso.code];

    for (BandModeCode code = 1; code <= 16; ++code) {
      const int n = callsByCode[code];
      if (n == 0) continue;
      callWork.assign(static_cast<std::size_t>(n) + 1, CallSlot{});
      progress.step("Processing " + sheetLabel(code) + "  ");
      int slot = 0;
      for (const Qso& qso : context.qsos) {
        if (qso.code == code) callWork[++slot] = CallSlot::fromCall(qso.rawCall);
      }
      sortCalls(callWork, n);
      files.push_back({dupeSheetExtension(code), callSheetBytes(callWork, n)});
    }
    if (context.rules().prefixSheet) files.push_back({".PFX", prefixSheetBytes(context.tallies)});
    return files;
  }

  progress.step("Processing SS Dupe file . . .");
  callWork.assign(static_cast<std::size_t>(qsoCount) + 1, CallSlot{});
  for (int q = 1; q <= qsoCount; ++q) callWork[q] = CallSlot::fromCall(context.qso(q).rawCall);
  sortCalls(callWork, qsoCount);
  files.push_back({".DUP", callSheetBytes(callWork, qsoCount)});
  return files;
}

}  // namespace korval
