#pragma once

#include <string>
#include <string_view>

namespace korval {

/// A value from a file or an option as a message shows it: printable ASCII
/// as it is, every other byte (a control character, ESC, a byte of
/// CP437 or UTF-8) as \xNN, so that a message stays one line and no value
/// reaches the terminal as a control sequence.
inline std::string shownText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

/// A host path, or a whole message line, as standard error shows it: every
/// byte as it is but the control characters (below 0x20, and 0x7F), which
/// are shown as \xNN; a name in UTF-8 stays readable, and no line can end
/// early or move the cursor.
inline std::string shownLine(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace korval
