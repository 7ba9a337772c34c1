#include "outputs/adif/adif_reader.h"

#include <algorithm>

namespace korval {
namespace {

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool isPrintable(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u < 0x7f) || c == '\r' || c == '\n' || c == '\t';
}

}  // namespace

const std::string* AdifRecord::find(std::string_view name) const {
  for (const AdifField& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

AdifFile readAdif(std::string_view bytes, LineFaults& faults) {
  AdifFile file;
  std::size_t at = 0;
  int line = 1;
  const auto advance = [&](std::size_t to) {
    line += static_cast<int>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    at = to;
  };
  bool inHeader = !bytes.empty() && bytes.front() != '<';
  file.hasHeader = inHeader;
  if (inHeader) {
    const std::size_t first = std::min(bytes.find('<'), bytes.size());
    file.headerText = std::string(bytes.substr(0, first));
    if (!std::all_of(file.headerText.begin(), file.headerText.end(), isPrintable)) {
      faults.push_back({1, "the header text is not printable ASCII"});
    }
    advance(first);
  }
  AdifRecord current;
  bool open = false;
  while (at < bytes.size()) {
    const std::size_t lt = bytes.find('<', at);
    if (lt == std::string_view::npos) {
      advance(bytes.size());
      break;
    }
    advance(lt);
    const std::size_t gt = bytes.find('>', lt);
    if (gt == std::string_view::npos) {
      faults.push_back({line, "a data specifier without its \">\""});
      break;
    }
    const std::string_view spec = bytes.substr(lt + 1, gt - lt - 1);
    const std::size_t colon = spec.find(':');
    const std::string name = upperCase(spec.substr(0, colon));
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        })) {
      faults.push_back({line, "a data specifier with no field name"});
      advance(gt + 1);
      continue;
    }
    if (!open) {
      current = AdifRecord{line, {}};
      open = true;
    }
    if (name == "EOH" || name == "EOR") {
      advance(gt + 1);
      if (name == "EOH") {
        if (!inHeader) faults.push_back({line, "<EOH> outside the header"});
        file.header = std::move(current);
        inHeader = false;
      } else {
        if (inHeader) faults.push_back({line, "<EOR> in the header"});
        file.records.push_back(std::move(current));
      }
      current = AdifRecord{};
      open = false;
      continue;
    }
    if (colon == std::string_view::npos) {
      faults.push_back({line, "field " + name + " has no length"});
      advance(gt + 1);
      continue;
    }
    std::string_view lengthText = spec.substr(colon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));
    if (lengthText.empty() || lengthText.size() > 9 ||
        !std::all_of(lengthText.begin(), lengthText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      faults.push_back({line, "field " + name + ": length '" +
                                  std::string(lengthText.substr(0, 12)) + "' is not a number"});
      advance(gt + 1);
      continue;
    }
    const std::size_t length = std::stoul(std::string(lengthText));
    if (length > bytes.size() - (gt + 1)) {
      faults.push_back({line, "field " + name + ": its " + std::string(lengthText) +
                                  " characters run past the end of the file"});
      advance(bytes.size());
      break;
    }
    std::string value(bytes.substr(gt + 1, length));
    if (!std::all_of(value.begin(), value.end(), isPrintable)) {
      faults.push_back({line, "field " + name + " holds a character that is not printable ASCII"});
    }
    if (current.find(name) != nullptr) {
      faults.push_back({line, "field " + name + " given twice in one record"});
    } else {
      current.fields.push_back({name, std::move(value)});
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
