#include "terminal/cp437.h"

#include <array>
#include <string_view>

namespace korval {

namespace {

/// The glyphs of the VT100 line-drawing set that the program uses, each with
/// the CP437 characters it stands in for.
struct LineDrawing {
  char letter;
  std::string_view characters;
};

constexpr LineDrawing kLineDrawing[] = {
    {'l', "\xDA\xC9\xD5\xD6"},      // top left corners: single, double, mixed
    {'k', "\xBF\xBB\xB8\xB7"},      // top right corners
    {'m', "\xC0\xC8\xD4\xD3"},      // bottom left corners
    {'j', "\xD9\xBC\xBE\xBD"},      // bottom right corners
    {'q', "\xC4\xCD"},              // horizontal lines
    {'x', "\xB3\xBA"},              // vertical lines
    {'t', "\xC3\xCC\xC6\xC7"},      // tees pointing right
    {'u', "\xB4\xB9\xB5\xB6"},      // tees pointing left
    {'w', "\xC2\xCB\xD1\xD2"},      // tees pointing down
    {'v', "\xC1\xCA\xCF\xD0"},      // tees pointing up
    {'n', "\xC5\xCE\xD8\xD7"},      // crossings
    {'a', "\xB0\xB1\xB2"},          // shades
    {'0', "\xDB\xDC\xDD\xDE\xDF"},  // blocks
    {'~', "\xFE\x07\xF9\xFA"},      // bullets
    {'f', "\xF8"},                  // degree
    {'g', "\xF1"},                  // plus-minus
    {'z', "\xF2"},                  // greater or equal
    {'y', "\xF3"},                  // less or equal
    {'{', "\xE3"},                  // pi
    {'}', "\x9C"},                  // pound sterling
    {'`', "\x04"},                  // diamond
    {'-', "\x18\x1E"},              // arrows up
    {'.', "\x19\x1F"},              // arrows down
    {'+', "\x1A\x10"},              // arrows right
    {',', "\x1B\x11"},              // arrows left
};

constexpr std::array<char, 256> makeLineDrawingTable() {
  std::array<char, 256> table{};
  for (const LineDrawing& glyph : kLineDrawing)
    for (char c : glyph.characters) table[static_cast<std::uint8_t>(c)] = glyph.letter;
  return table;
}

constexpr std::array<char, 256> kLineDrawingOf = makeLineDrawingTable();

}  // namespace

char cp437LineDrawing(std::uint8_t character) { return kLineDrawingOf[character]; }

int unicodeToCp437(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  for (int i = 0x80; i < 0x100; ++i)
    if (cp437ToUnicode(static_cast<std::uint8_t>(i)) == character) return i;
  return -1;
}

}  // namespace korval
