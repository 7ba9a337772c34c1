#pragma once

// Text of the log as Unicode: the log's bytes are code page 437, the PC's
// character set, which the data files (JSON, CSV, SVG) give as UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

/// The Unicode character that shows a CP437 character, the control range
/// included (1 is a smiling face, 127 a house); 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t character);

/// The UTF-8 text of CP437 bytes. The control range decodes to the glyphs
/// the PC shows for it (1 is a smiling face, 127 a house) and 0 to a blank,
/// so the text holds no control character.
std::string cp437ToUtf8(std::string_view bytes);

/// Appends the UTF-8 encoding of one character.
void appendUtf8(std::string& out, char32_t character);

}  // namespace korval
