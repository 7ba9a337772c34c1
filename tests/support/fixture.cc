/*
 * Turns fixture logs from text into binary and into loaded contexts, and compares output bytes
 * with a readable diff. Loading goes through two steps, text to binary and then binary to context,
 * and a problem in either is recorded as a non-fatal failure, so the caller still gets a value
 * back and the test runs on. The comparison works on raw bytes first and splits into lines only
 * once it knows that they differ.
 */
#include "tests/support/fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/kmr_text.h"

namespace korval::testing {

namespace {

// There is no default case, so a compiler can warn when an enumerator is left out; the return
// after the switch covers values outside the enumeration.
const char* outcomeName(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::kLoaded:
      return "loaded";
    case LoadOutcome::kOldFormat:
      return "refused: old format";
    case LoadOutcome::kLocationUnknown:
      return "refused: station location not recorded and not given";
    case LoadOutcome::kTooManyRecords:
      return "refused: too many QSO records";
    case LoadOutcome::kTooManyPrefixes:
      return "refused: too many WPX prefixes";
    case LoadOutcome::kFileError:
      return "not read";
    case LoadOutcome::kStartOver:
    case LoadOutcome::kQuit:
      return "not finished";
    case LoadOutcome::kInputRefused:
      return "refused: Cabrillo or ADIF log";
    case LoadOutcome::kBadLines:
      return "refused: lines that cannot be read";
  }
  return "unknown outcome";
}

// Lines with their terminators kept, so that a missing CR shows.
std::vector<std::string_view> splitLines(std::string_view text) {
  // The views point into text, which must outlive them. "a\r\nb" gives "a\r\n" and "b"; a final LF
  // adds no empty line, and empty text gives no lines.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Backslashes are doubled so that a literal "\r" in a log cannot be mistaken for a CR byte. Bytes
// outside printable ASCII become two hex digits: 0x1A is shown as \x1A.
std::string visible(std::string_view line) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string logBinary(std::string_view text) {
  std::string binary;
  std::string error;
  if (!kmrTextToBinary(text, binary, error)) ADD_FAILURE() << "malformed fixture log: " << error;
  return binary;
}

Context loadFixture(std::string_view text, std::optional<bool> inCalifornia) {
  Context context;
  std::string binary;
  std::string error;
  if (!kmrTextToBinary(text, binary, error)) {
    ADD_FAILURE() << "malformed fixture log: " << error;
    // The context is still in its default state here, as nothing has been loaded into it.
    return context;
  }
  SilentProgress progress;
  const LoadOutcome outcome = loadFromBytes(context, binary, inCalifornia, progress);
  if (outcome != LoadOutcome::kLoaded) ADD_FAILURE() << "fixture log " << outcomeName(outcome);
  return context;
}

std::string readSourceFile(const std::string& relativePath) {
  const std::string path = std::string(KORVAL_SOURCE_DIR) + "/" + relativePath;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return "";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult bytesEqual(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();

  // The four-iterator form stops at the end of the shorter text, so when one text is a prefix of
  // the other the offset is the shorter length.
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto offset = static_cast<std::size_t>(mismatch.first - expected.begin());
  const std::vector<std::string_view> want = splitLines(expected);
  const std::vector<std::string_view> got = splitLines(actual);
  std::size_t firstLine = 0;
  for (std::size_t seen = 0; firstLine < want.size() && seen + want[firstLine].size() <= offset;
       ++firstLine) {
    seen += want[firstLine].size();
  }

  auto result = ::testing::AssertionFailure();
  result << "bytes differ: expected " << expected.size() << " bytes, got " << actual.size()
         << "; first difference at byte " << offset << ", line " << firstLine + 1 << "\n";
  // A window of context before the first difference, then every line up to
  // a bounded number of differences ("-" expected, "+" actual).
  constexpr std::size_t kContext = 2;
  constexpr int kMaxDifferences = 12;
  const std::size_t lines = std::max(want.size(), got.size());
  int differences = 0;
  // The test before the subtraction keeps the unsigned index from wrapping when the difference is
  // near the top. Lines are paired by index, so one inserted line can make all later ones differ,
  // which the limit on differences keeps short.
  for (std::size_t i = firstLine > kContext ? firstLine - kContext : 0; i < lines; ++i) {
    const bool haveWant = i < want.size();
    const bool haveGot = i < got.size();
    if (haveWant && haveGot && want[i] == got[i]) {
      // Equal lines are shown before the first difference and for up to eight indexes from it,
      // then dropped.
      if (differences == 0 || i < firstLine + kContext * 4) {
        result << "  " << i + 1 << ": " << visible(want[i]) << "\n";
      }
      continue;
    }
    if (++differences > kMaxDifferences) {
      result << "  ... more differences\n";
      break;
    }
    if (haveWant) result << "- " << i + 1 << ": " << visible(want[i]) << "\n";
    if (haveGot) result << "+ " << i + 1 << ": " << visible(got[i]) << "\n";
  }
  return result;
}

}  // namespace korval::testing
