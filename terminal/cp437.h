#pragma once

// Code page 437, the character set of the program's screen, and Unicode.

#include <cstdint>

#include "log/text/cp437_text.h"

namespace korval {

/// The CP437 character for a typed Unicode character: ASCII as it is, the
/// characters of the upper half of the table by lookup; -1 when the table
/// has none.
int unicodeToCp437(char32_t character);

/// For a terminal without Unicode: the letter that selects the glyph showing
/// a CP437 character in the VT100 line-drawing set (the set's 'l' is the top
/// left corner, 'q' the horizontal line, 'a' the checkerboard...), or 0 when
/// the set has none. Double and mixed frames fall back to the single lines,
/// the shades to the checkerboard, the blocks to the solid block.
char cp437LineDrawing(std::uint8_t character);

}  // namespace korval
