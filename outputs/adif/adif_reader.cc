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
  if (hint > n) hint = 0;
  // hint is at most n, so one wrap brings an index back into the fields.
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t i = hint + k;
    if (i >= n) i -= n;
    if (sameName(fields[i].name, name)) {
      hint = i + 1;
      return &fields[i].value;
    }
  }
  return nullptr;
}

namespace {

// One pass over an ADIF file: the header text, then data specifiers one
// after another, each either ending a record (<EOH>, <EOR>) or giving a
// field and its value.
class AdifParser {
 public:
  AdifParser(std::string_view bytes, LineFaults& faults,
             const std::function<void(const AdifRecord&)>* onRecord = nullptr)
      : bytes_(bytes), faults_(faults), onRecord_(onRecord) {}

  AdifFile parse() {
    readHeaderText();
    while (at_ < bytes_.size()) {
      Specifier tag;
      if (!nextSpecifier(tag)) break;
      if (!tag.isName) {
        faults_.push_back({lineAt(tag.lt), "a data specifier with no field name"});
        at_ = tag.gt + 1;
        continue;
      }
      if (!open_) openRecord(tag.lt);
      if (endsRecord(tag)) continue;
      if (!readField(tag)) break;
    }
    if (inHeader_) {
      faults_.push_back({1, "no <EOH> ends the header"});
    } else if (open_ && !current_.fields.empty()) {
      faults_.push_back({current_.line, "a record without its <EOR>"});
    }
    return std::move(file_);
  }

 private:
  // A data specifier: its "<" and ">", its name and its length text.
  struct Specifier {
    std::size_t lt = 0;
    std::size_t gt = 0;
    std::string_view name;
    std::string_view lengthText;
    bool hasLength = false;
    /// The name is one or more name characters.
    bool isName = false;
  };

  // Lines are counted only up to the places asked for, which only move on.
  int lineAt(std::size_t position) {
    // Line ends are far apart: jump from one to the next.
    for (std::size_t lf = bytes_.find('\n', counted_); lf < position;
         lf = bytes_.find('\n', lf + 1)) {
      ++countedLine_;
    }
    counted_ = position;
    return countedLine_;
  }

  void readHeaderText() {
    inHeader_ = !bytes_.empty() && bytes_.front() != '<';
    file_.hasHeader = inHeader_;
    if (!inHeader_) return;
    const std::size_t first = std::min(bytes_.find('<'), bytes_.size());
    file_.headerText = bytes_.substr(0, first);
    if (!allPrintable(file_.headerText)) {
      faults_.push_back({1, "the header text is not printable ASCII"});
    }
    at_ = first;
  }

  // Finds the next specifier; false at the end of the file or for one
  // without its ">".
  bool nextSpecifier(Specifier& tag) {
    // The next specifier is usually a blank or a line end away.
    std::size_t lt = at_;
    while (lt < bytes_.size() && lt < at_ + 4 && bytes_[lt] != '<') ++lt;
    if (lt < bytes_.size() && bytes_[lt] != '<') lt = bytes_.find('<', lt);
    if (lt >= bytes_.size()) {
      at_ = bytes_.size();
      return false;
    }
    at_ = lt;
    // One pass over the specifier: its ">", the colons inside it, and the
    // classes of the name's characters.
    std::size_t gt = lt + 1;
    std::size_t colon = std::string_view::npos;
    std::size_t secondColon = std::string_view::npos;
    std::uint8_t nameClass = 1;
    while (gt < bytes_.size() && bytes_[gt] != '>') {
      if (bytes_[gt] != ':') {
        if (colon == std::string_view::npos) {
          nameClass &= kCharacterClass[static_cast<unsigned char>(bytes_[gt])];
        }
      } else {
        if (colon == std::string_view::npos) {
          colon = gt - lt - 1;
        } else if (secondColon == std::string_view::npos) {
          secondColon = gt - lt - 1;
        }
      }
      ++gt;
    }
    if (gt >= bytes_.size()) {
      faults_.push_back({lineAt(lt), "a data specifier without its \">\""});
      return false;
    }
    const std::string_view specifier = bytes_.substr(lt + 1, gt - lt - 1);
    tag.lt = lt;
    tag.gt = gt;
    tag.name = specifier.substr(0, colon);
    tag.isName = !tag.name.empty() && (nameClass & 1) != 0;
    tag.hasLength = colon != std::string_view::npos;
    if (tag.hasLength) {
      tag.lengthText = specifier.substr(colon + 1, secondColon == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : secondColon - colon - 1);
    }
    return true;
  }

  void openRecord(std::size_t lt) {
    const std::size_t expected = lastFieldCount_;
    current_ = AdifRecord{lineAt(lt), {}};
    current_.fields.reserve(expected);
    namesSeen_ = 0;
    open_ = true;
  }

  // <EOH> ends the header, <EOR> a record; false for any other name.
  bool endsRecord(const Specifier& tag) {
    const std::string_view name = tag.name;
    const bool isEoh = name.size() == 3 && sameName(name, "EOH");
    if (!isEoh && !(name.size() == 3 && sameName(name, "EOR"))) return false;
    at_ = tag.gt + 1;
    if (isEoh) {
      if (!inHeader_) faults_.push_back({lineAt(tag.lt), "<EOH> outside the header"});
      file_.header = std::move(current_);
      inHeader_ = false;
    } else {
      if (inHeader_) faults_.push_back({lineAt(tag.lt), "<EOR> in the header"});
      ++file_.recordCount;
      file_.lastRecordLine = current_.line;
      lastFieldCount_ = current_.fields.size();
      if (onRecord_ != nullptr) {
        (*onRecord_)(current_);
      } else {
        file_.records.push_back(std::move(current_));
      }
    }
    current_ = AdifRecord{};
    open_ = false;
    return true;
  }

  // Reads the field's length and value; false when the value runs past the
  // end of the file.
  bool readField(const Specifier& tag) {
    const std::string_view name = tag.name;
    const std::size_t gt = tag.gt;
    if (!tag.hasLength) {
      faults_.push_back({lineAt(tag.lt), "field " + std::string(name) + " has no length"});
      at_ = gt + 1;
      return true;
    }
    const std::string_view lengthText = tag.lengthText;
    if (lengthText.empty() || lengthText.size() > 9 ||
        !std::all_of(lengthText.begin(), lengthText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      faults_.push_back({lineAt(tag.lt), "field " + std::string(name) + ": length '" +
                                             std::string(lengthText.substr(0, 12)) +
                                             "' is not a number"});
      at_ = gt + 1;
      return true;
    }
    std::size_t length = 0;
    for (char c : lengthText) length = length * 10 + static_cast<std::size_t>(c - '0');
    if (length > bytes_.size() - (gt + 1)) {
      faults_.push_back({lineAt(tag.lt), "field " + std::string(name) + ": its " +
                                             std::string(lengthText) +
                                             " characters run past the end of the file"});
      at_ = bytes_.size();
      return false;
    }
    const std::string_view value = bytes_.substr(gt + 1, length);
    if (!allPrintable(value)) {
      faults_.push_back({lineAt(tag.lt), "field " + std::string(name) +
                                             " holds a character that is not printable ASCII"});
    }
    const std::uint64_t bit = nameBit(name);
    const bool twice = (namesSeen_ & bit) != 0 && current_.find(name) != nullptr;
    namesSeen_ |= bit;
    if (twice) {
      faults_.push_back(
          {lineAt(tag.lt), "field " + upperCase(name) + " given twice in one record"});
    } else {
      current_.fields.push_back({name, value});
    }
    at_ = gt + 1 + length;
    return true;
  }

  std::string_view bytes_;
  LineFaults& faults_;
  AdifFile file_;
  std::size_t at_ = 0;
  std::size_t counted_ = 0;
  int countedLine_ = 1;
  bool inHeader_ = false;
  const std::function<void(const AdifRecord&)>* onRecord_;
  std::size_t lastFieldCount_ = 0;
  AdifRecord current_;
  bool open_ = false;
  std::uint64_t namesSeen_ = 0;
};

}  // namespace

AdifFile readAdif(std::string_view bytes, LineFaults& faults) {
  return AdifParser(bytes, faults).parse();
}

AdifFile readAdif(std::string_view bytes, LineFaults& faults,
                  const std::function<void(const AdifRecord&)>& onRecord) {
  return AdifParser(bytes, faults, &onRecord).parse();
}

}  // namespace korval
