#include "outputs/adif/adif_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "log/text/plain_text.h"

namespace korval {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Character classes: 1 a name character, 2 printable data.
constexpr std::array<std::uint8_t, 256> kCharacterClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0x20; c < 0x7f; ++c) table[static_cast<std::size_t>(c)] = 2;
  for (char c : {'\r', '\n', '\t'}) table[static_cast<unsigned char>(c)] = 2;
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      table[static_cast<std::size_t>(c)] |= 1;
    }
  }
  return table;
}();

bool allOfClass(std::string_view text, std::uint8_t mask) {
  std::uint8_t all = mask;
  for (char c : text) all &= kCharacterClass[static_cast<unsigned char>(c)];
  return all == mask;
}

bool isName(std::string_view name) { return !name.empty() && allOfClass(name, 1); }

// One bit per upper-cased name of a record, so that the check for a field
// given twice compares names only when their bits collide.
std::uint64_t nameBit(std::string_view name) {
  const std::size_t mix = name.size() * 7 + static_cast<unsigned char>(upper(name.front())) * 3 +
                          static_cast<unsigned char>(upper(name.back()));
  return std::uint64_t{1} << (mix % 64);
}

bool allPrintable(std::string_view text) { return allOfClass(text, 2); }

}  // namespace

const std::string_view* AdifRecord::find(std::string_view name) const {
  std::size_t hint = 0;
  return find(name, hint);
}

const std::string_view* AdifRecord::find(std::string_view name, std::size_t& hint) const {
  const std::size_t n = fields.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (hint + k) % n;
    if (sameName(fields[i].name, name)) {
      hint = i + 1;
      return &fields[i].value;
    }
  }
  return nullptr;
}

AdifFile readAdif(std::string_view bytes, LineFaults& faults) {
  AdifFile file;
  std::size_t at = 0;
  // Lines are counted only up to the places asked for, which only move on.
  std::size_t counted = 0;
  int countedLine = 1;
  const auto lineAt = [&](std::size_t position) {
    // Line ends are far apart: jump from one to the next.
    for (std::size_t lf = bytes.find('\n', counted); lf < position; lf = bytes.find('\n', lf + 1)) {
      ++countedLine;
    }
    counted = position;
    return countedLine;
  };
  const auto advance = [&](std::size_t to) { at = to; };
  bool inHeader = !bytes.empty() && bytes.front() != '<';
  file.hasHeader = inHeader;
  if (inHeader) {
    const std::size_t first = std::min(bytes.find('<'), bytes.size());
    file.headerText = bytes.substr(0, first);
    if (!allPrintable(file.headerText)) {
      faults.push_back({1, "the header text is not printable ASCII"});
    }
    advance(first);
  }
  AdifRecord current;
  bool open = false;
  std::uint64_t namesSeen = 0;
  while (at < bytes.size()) {
    // The next specifier is usually a blank or a line end away.
    std::size_t lt = at;
    while (lt < bytes.size() && lt < at + 4 && bytes[lt] != '<') ++lt;
    if (lt < bytes.size() && bytes[lt] != '<') lt = bytes.find('<', lt);
    if (lt >= bytes.size()) {
      advance(bytes.size());
      break;
    }
    advance(lt);
    // One pass over the specifier: its ">" and the colons inside it.
    std::size_t gt = lt + 1;
    std::size_t colon = std::string_view::npos;
    std::size_t secondColon = std::string_view::npos;
    while (gt < bytes.size() && bytes[gt] != '>') {
      if (bytes[gt] == ':') {
        if (colon == std::string_view::npos) {
          colon = gt - lt - 1;
        } else if (secondColon == std::string_view::npos) {
          secondColon = gt - lt - 1;
        }
      }
      ++gt;
    }
    if (gt >= bytes.size()) {
      faults.push_back({lineAt(lt), "a data specifier without its \">\""});
      break;
    }
    const std::string_view specifier = bytes.substr(lt + 1, gt - lt - 1);
    const std::string_view name = specifier.substr(0, colon);
    if (!isName(name)) {
      faults.push_back({lineAt(lt), "a data specifier with no field name"});
      advance(gt + 1);
      continue;
    }
    if (!open) {
      const std::size_t expected = file.records.empty() ? 0 : file.records.back().fields.size();
      current = AdifRecord{lineAt(lt), {}};
      current.fields.reserve(expected);
      namesSeen = 0;
      open = true;
    }
    const bool isEoh = name.size() == 3 && sameName(name, "EOH");
    if (isEoh || (name.size() == 3 && sameName(name, "EOR"))) {
      advance(gt + 1);
      if (isEoh) {
        if (!inHeader) faults.push_back({lineAt(lt), "<EOH> outside the header"});
        file.header = std::move(current);
        inHeader = false;
      } else {
        if (inHeader) faults.push_back({lineAt(lt), "<EOR> in the header"});
        file.records.push_back(std::move(current));
      }
      current = AdifRecord{};
      open = false;
      continue;
    }
    if (colon == std::string_view::npos) {
      faults.push_back({lineAt(lt), "field " + std::string(name) + " has no length"});
      advance(gt + 1);
      continue;
    }
    const std::string_view lengthText = specifier.substr(
        colon + 1,
        secondColon == std::string_view::npos ? std::string_view::npos : secondColon - colon - 1);
    if (lengthText.empty() || lengthText.size() > 9 ||
        !std::all_of(lengthText.begin(), lengthText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      faults.push_back({lineAt(lt), "field " + std::string(name) + ": length '" +
                                        std::string(lengthText.substr(0, 12)) +
                                        "' is not a number"});
      advance(gt + 1);
      continue;
    }
    std::size_t length = 0;
    for (char c : lengthText) length = length * 10 + static_cast<std::size_t>(c - '0');
    if (length > bytes.size() - (gt + 1)) {
      faults.push_back({lineAt(lt), "field " + std::string(name) + ": its " +
                                        std::string(lengthText) +
                                        " characters run past the end of the file"});
      advance(bytes.size());
      break;
    }
    const std::string_view value = bytes.substr(gt + 1, length);
    if (!allPrintable(value)) {
      faults.push_back({lineAt(lt), "field " + std::string(name) +
                                        " holds a character that is not printable ASCII"});
    }
    const std::uint64_t bit = nameBit(name);
    const bool twice = (namesSeen & bit) != 0 && current.find(name) != nullptr;
    namesSeen |= bit;
    if (twice) {
      faults.push_back({lineAt(lt), "field " + upperCase(name) + " given twice in one record"});
    } else {
      current.fields.push_back({name, value});
    }
    advance(gt + 1 + length);
  }
  if (inHeader) {
    faults.push_back({1, "no <EOH> ends the header"});
  } else if (open && !current.fields.empty()) {
    faults.push_back({current.line, "a record without its <EOR>"});
  }
  return file;
}

}  // namespace korval
