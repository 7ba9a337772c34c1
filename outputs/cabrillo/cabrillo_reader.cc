/*
 * Parses the bytes of a Cabrillo file into header lines and QSO lines, appending a fault for a
 * breach of the format and reading on. A line passes tests of its ending, its characters and its
 * tag in turn, then goes to the header or to the QSO lines, which are kept or handed to a sink.
 * Tokens and texts are views into the bytes. The layout check is a separate step that walks one
 * QSO line against its columns.
 */
#include "outputs/cabrillo/cabrillo_reader.h"

#include <algorithm>

#include "log/export/station_profile.h"
#include "log/text/plain_text.h"

namespace korval {
namespace {

std::vector<std::string_view> splitOnBlanks(std::string_view text) {
  std::vector<std::string_view> out;
  out.reserve(16);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

bool isTagCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

// Matches exactly, so tag must be upper case, as the parser stores it. The pointer goes into
// header and holds until that list changes.
const CabrilloHeaderLine* CabrilloFile::find(std::string_view tag) const {
  for (const CabrilloHeaderLine& h : header) {
    if (h.tag == tag) return &h;
  }
  return nullptr;
}

namespace {

// The Cabrillo file line by line; each fault names its line.
class CabrilloParser {
 public:
  explicit CabrilloParser(LineFaults& faults,
                          const std::function<void(const CabrilloQsoLine&)>* onQso = nullptr)
      : faults_(faults), onQso_(onQso) {}

  CabrilloFile parse(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
      ++lineNumber_;
      const std::size_t lf = bytes.find('\n', start);
      std::string_view line =
          bytes.substr(start, lf == std::string_view::npos ? bytes.size() - start : lf - start);
      start = lf == std::string_view::npos ? bytes.size() : lf + 1;
      // The line is read even when its ending is wrong, and then keeps a CR it may have. A last
      // line of "END-OF-LOG:" and CR but no LF thus gives further faults: the CR is not printable,
      // so the line is dropped and the end counts as missing.
      if (lf == std::string_view::npos || line.empty() || line.back() != '\r') {
        fault("the line does not end in CR LF");
      } else {
        line.remove_suffix(1);
      }
      readLine(line);
    }
    if (!started_) faults_.push_back({1, "the file is empty"});
    if (started_ && !file_.ended) faults_.push_back({lineNumber_, "no END-OF-LOG: line"});
    return std::move(file_);
  }

 private:
  void fault(std::string reason) { faults_.push_back({lineNumber_, std::move(reason)}); }

  // One line without its CR LF: its syntax, then what its tag says.
  void readLine(std::string_view line) {
    // The free texts of the header (names, addresses, the soapbox) are
    // written as the log gave them, UTF-8 or Latin-1; every other line is
    // printable ASCII.
    const std::string head = upperCase(line.substr(0, line.find(':')));
    // Without a colon head is the whole line. ADDRESS is matched as a prefix, so tags such as
    // ADDRESS-CITY count too.
    const bool freeText =
        head == "NAME" || head == "CLUB" || head == "SOAPBOX" || head.starts_with("ADDRESS");
    if (!std::all_of(line.begin(), line.end(), [freeText](char c) {
          const auto u = static_cast<unsigned char>(c);
          return (u >= 0x20 && u < 0x7f) || (freeText && u >= 0x80);
        })) {
      fault("a character that is not printable ASCII");
      return;
    }
    if (file_.ended) {
      fault("a line after END-OF-LOG:");
      return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     isTagCharacter)) {
      fault("not a TAG: value line");
      return;
    }
    const std::string tag = upperCase(line.substr(0, colon));
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() != ' ') {
      fault("no blank after " + tag + ":");
    }
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // A correct first line returns here, so a START-OF-LOG that reaches readTag is never the first
    // line. Any other first tag is faulted and then read as usual.
    if (!started_) {
      started_ = true;
      if (tag != "START-OF-LOG") {
        fault("the first line is not START-OF-LOG:");
      } else {
        file_.version = std::string(value);
        if (value != "3.0") fault("START-OF-LOG: " + std::string(value) + " is not version 3.0");
        return;
      }
    }
    // The raw value keeps its leading blanks, which checkQsoLayout needs to count columns.
    readTag(tag, value, line.substr(colon + 1));
  }

  void readTag(const std::string& tag, std::string_view value, std::string_view rawValue) {
    if (tag == "START-OF-LOG") {
      fault("START-OF-LOG: again");
    } else if (tag == "END-OF-LOG") {
      file_.ended = true;
      if (!value.empty()) fault("END-OF-LOG: takes no value");
    } else if (tag == "QSO" || tag == "X-QSO") {
      CabrilloQsoLine qso{lineNumber_, tag == "X-QSO", rawValue, splitOnBlanks(value)};
      ++file_.qsoCount;
      file_.lastQsoLine = lineNumber_;
      if (onQso_ != nullptr) {
        (*onQso_)(qso);
      } else {
        file_.qsos.push_back(std::move(qso));
      }
    } else {
      // A value off the list is a fault, but the line is kept so that find still sees it.
      if (const auto* values = cabrilloValueList(tag)) {
        if (std::find(values->begin(), values->end(), value) == values->end()) {
          fault(tag + ": '" + std::string(value) + "' is not a Cabrillo 3.0 value");
        }
      }
      file_.header.push_back({tag, std::string(value), lineNumber_});
    }
  }

  LineFaults& faults_;
  const std::function<void(const CabrilloQsoLine&)>* onQso_;
  CabrilloFile file_;
  int lineNumber_ = 0;
  bool started_ = false;
};

}  // namespace

CabrilloFile readCabrillo(std::string_view bytes, LineFaults& faults) {
  return CabrilloParser(faults).parse(bytes);
}

CabrilloFile readCabrillo(std::string_view bytes, LineFaults& faults,
                          const std::function<void(const CabrilloQsoLine&)>& onQso) {
  return CabrilloParser(faults, &onQso).parse(bytes);
}

bool checkQsoLayout(const CabrilloQsoLine& qso, QsoLineLayout layout, LineFaults& faults) {
  // The counts must agree first, as the loop below takes a token for each column by index.
  if (qso.tokens.size() != layout.size()) {
    faults.push_back({qso.line, std::to_string(qso.tokens.size()) +
                                    " fields where the contest has " +
                                    std::to_string(layout.size())});
    return false;
  }
  // The text must be each token padded to its column, exactly; the line
  // ends with the last value, unpadded.
  const std::string_view text = qso.text;
  std::size_t at = 0;
  bool same = true;
  for (std::size_t i = 0; i < layout.size() && same; ++i) {
    const std::string_view token = qso.tokens[i];
    const std::size_t width = static_cast<std::size_t>(layout[i].width);
    const std::size_t fill = token.size() < width ? width - token.size() : 0;
    // Moves at past each blank it matches and stops at the first other character, so on a failure
    // at marks the place to report.
    const auto blanks = [&](std::size_t count) {
      for (std::size_t k = 0; k < count; ++k, ++at) {
        if (at >= text.size() || text[at] != ' ') return false;
      }
      return true;
    };
    // A blank parts each column from what stands before it; a right-aligned token has its fill
    // ahead of it. At width 5, "599" must read as one blank, two fill blanks and the token. The
    // order of the tests matters, as blanks moves at before substr reads there.
    same = blanks(1) && (layout[i].align == Align::kLeft || blanks(fill)) &&
           text.substr(at, token.size()) == token;
    if (same) at += token.size();
    same = same && (layout[i].align == Align::kRight || i + 1 == layout.size() || blanks(fill));
  }
  // Left-over text, such as blanks after the last value, fails even when each column matched.
  if (!same || at != text.size()) {
    // Columns are counted from the Q of "QSO:" (or of "X-QSO:" less two).
    const std::size_t tagWidth = qso.isExtra ? 6 : 4;
    // With "QSO:" and a wrong first character at is 0, which gives 0 + 4 + 1, column 5.
    faults.push_back({qso.line, "the fields are not in their columns (column " +
                                    std::to_string(std::min(at, text.size()) + tagWidth + 1) +
                                    ")"});
    return false;
  }
  return true;
}

// Stops at the end of the shorter list, so a line with too few tokens gives an empty view.
std::string_view qsoToken(const CabrilloQsoLine& qso, QsoLineLayout layout, QsoField field) {
  for (std::size_t i = 0; i < layout.size() && i < qso.tokens.size(); ++i) {
    if (layout[i].field == field) return qso.tokens[i];
  }
  return {};
}

}  // namespace korval
