/*
 * Checks how escape sequences, typed characters and named keys become the program's keys, and when
 * a sequence is complete. The expected keys are written as text, and shown() brings the decoder's
 * result into the same form, so a failure prints something readable. The sequence tables leave out
 * the Esc byte, which the loops put in front.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// A key as text: "none" when empty, "0 72" for an extended key with scan code 72, else the
// character's decimal code. The empty key is sorted out first because the last line reads key[0].
// The cast keeps codes from 128 up positive where char is signed: 130 would otherwise print as
// -126.
std::string shown(const Key& key) {
  if (key.empty()) return "none";
  if (isExtended(key)) return "0 " + std::to_string(scanCode(key));
  return std::to_string(static_cast<unsigned char>(key[0]));
}

TEST(KeyDecoderTest, SequencesOfEachTerminalFamily) {
  struct Case {
    const char* family;
    const char* sequence;  // after the Esc byte
    const char* key;
  };
  // Function keys follow a fixed distance from the plain scan code: Shift adds 25, Ctrl 35 and Alt
  // 45. F1 is 59, so 84, 94 and 104; F10 is 68, so Ctrl gives 103 and Alt 113. A modified key that
  // the PC lacks falls back to the plain key, while an unknown number or final letter gives no
  // key.
  const Case cases[] = {
      // xterm: cursor keys, VT220 editing keys, function keys.
      {"xterm", "[A", "0 72"},
      {"xterm", "[B", "0 80"},
      {"xterm", "[C", "0 77"},
      {"xterm", "[D", "0 75"},
      {"xterm", "[H", "0 71"},
      {"xterm", "[F", "0 79"},
      {"xterm", "[2~", "0 82"},
      {"xterm", "[3~", "0 83"},
      {"xterm", "[5~", "0 73"},
      {"xterm", "[6~", "0 81"},
      {"xterm", "[15~", "0 63"},
      {"xterm", "[17~", "0 64"},
      {"xterm", "[21~", "0 68"},
      {"xterm", "[Z", "0 15"},
      // xterm's modifier parameter: Shift 2, Alt 3, Ctrl 5, Ctrl-Alt 7.
      {"xterm modifiers", "[1;5A", "0 141"},
      {"xterm modifiers", "[1;3A", "0 152"},
      {"xterm modifiers", "[1;2A", "0 72"},  // no Shift-Up on the PC: plain Up
      {"xterm modifiers", "[1;5D", "0 115"},
      {"xterm modifiers", "[1;5C", "0 116"},
      {"xterm modifiers", "[1;5H", "0 119"},
      {"xterm modifiers", "[1;5F", "0 117"},
      {"xterm modifiers", "[5;5~", "0 132"},
      {"xterm modifiers", "[6;5~", "0 118"},
      {"xterm modifiers", "[3;5~", "0 147"},
      {"xterm modifiers", "[2;3~", "0 162"},
      {"xterm modifiers", "[1;2P", "0 84"},
      {"xterm modifiers", "[1;5P", "0 94"},
      {"xterm modifiers", "[1;3P", "0 104"},
      {"xterm modifiers", "[1;7P", "0 104"},  // Alt wins over Ctrl
      {"xterm modifiers", "[15;2~", "0 88"},
      {"xterm modifiers", "[21;5~", "0 103"},
      {"xterm modifiers", "[21;3~", "0 113"},
      // SS3: application cursor keys, F1 to F4, the older modifier form.
      {"SS3", "OA", "0 72"},
      {"SS3", "OD", "0 75"},
      {"SS3", "OH", "0 71"},
      {"SS3", "OF", "0 79"},
      {"SS3", "OP", "0 59"},
      {"SS3", "OS", "0 62"},
      {"SS3 modifiers", "O5P", "0 94"},
      {"SS3 modifiers", "O2Q", "0 85"},
      {"SS3 modifiers", "O3S", "0 107"},
      {"SS3 modifiers", "O5A", "0 141"},
      {"SS3", "O2~", "none"},
      // rxvt: Home and End as 7 and 8, Ctrl as '^', Shift as '$', both '@'.
      {"rxvt", "[7~", "0 71"},
      {"rxvt", "[8~", "0 79"},
      {"rxvt", "[11~", "0 59"},
      {"rxvt", "[14~", "0 62"},
      {"rxvt", "[5^", "0 132"},
      {"rxvt", "[6^", "0 118"},
      {"rxvt", "[7^", "0 119"},
      {"rxvt", "[11^", "0 94"},
      {"rxvt", "[12^", "0 95"},
      {"rxvt", "[23$", "none"},  // F11 and up: not on the program's keyboard
      {"rxvt", "[11$", "0 84"},
      {"rxvt", "[2$", "0 82"},  // no Shift-Ins on the PC: plain Ins
      {"rxvt", "[11@", "0 94"},
      // The Linux console: F1 to F5 as ESC [ [ A .. E, Home and End as 1 and 4.
      {"Linux console", "[[A", "0 59"},
      {"Linux console", "[[B", "0 60"},
      {"Linux console", "[[E", "0 63"},
      {"Linux console", "[[F", "none"},
      {"Linux console", "[1~", "0 71"},
      {"Linux console", "[4~", "0 79"},
      {"Linux console", "[17~", "0 64"},
      // Unknown or broken sequences name no key.
      {"unknown", "[16~", "none"},
      {"unknown", "[99~", "none"},
      {"unknown", "[x", "none"},
      {"unknown", "[", "none"},
      {"unknown", "[1;5", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + ": ESC " + c.sequence);
    // shown() returns a std::string, so the comparison with the table's const char* is by content
    // and not by pointer.
    EXPECT_EQ(shown(decodeSequence(std::string("\x1b") + c.sequence)), c.key);
  }
  EXPECT_EQ(shown(decodeSequence("[A")), "none");  // no Esc
}

TEST(KeyDecoderTest, WhereASequenceEnds) {
  struct Case {
    const char* sequence;  // after the Esc byte
    bool complete;
  };
  // Completeness is about where to stop reading, not about whether a key is known. Digits and ';'
  // keep a sequence open. A second '[' must keep it open too, or the Linux console's "[[A" would
  // be cut short and leave an "A" behind as typed text. '$' and '^' have to end one for rxvt.
  const Case cases[] = {
      {"[", false},    {"O", false},    {"[A", true},   {"[1", false}, {"[1;", false},
      {"[1;5", false}, {"[1;5A", true}, {"[15~", true}, {"[5^", true}, {"[2$", true},
      {"[[", false},   {"[[A", true},   {"OP", true},   {"O5", false}, {"O5P", true},
      {"O~", true},    {"[Z", true},    {"[11@", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ESC ") + c.sequence);
    EXPECT_EQ(sequenceComplete(std::string("\x1b") + c.sequence), c.complete);
  }
}

TEST(KeyDecoderTest, TypedCharacters) {
  struct Case {
    int character;
    bool unicode;
    const char* key;
  };
  // The flag decides what a code above 127 means. 0xE9 as Unicode is an accented e, 130 in code
  // page 437; as a byte it is the meta bit over 0x69, 'i', so Alt-I with scan code 23. 0xB1 has
  // '1' under the bit, which is no letter, so the byte stays 177. Codes 8 and 127 both mean
  // Backspace, 10 and 13 both Enter.
  const Case cases[] = {
      {'a', true, "97"},
      {'Z', false, "90"},
      {'~', true, "126"},
      {' ', true, "32"},
      {8, true, "8"},
      {127, false, "8"},
      {10, true, "13"},
      {13, false, "13"},
      {9, true, "9"},
      {25, true, "25"},
      {0xE9, true, "130"},
      {0xDF, true, "225"},
      {0x2592, true, "177"},
      {0x00D8, true, "none"},
      {0x20AC, true, "none"},
      {'q' | 0x80, false, "0 16"},  // meta bit: Alt-Q
      {'M' | 0x80, false, "0 50"},
      {0xE9, false, "0 23"},
      {0xB1, false, "177"},
      {0x100, false, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(shown(decodeCharacter(c.character, c.unicode)), c.key);
  }
}

TEST(KeyDecoderTest, AltLettersFollowThePcKeyboardRows) {
  struct Case {
    int letter;
    int code;
  };
  // The codes run along the keyboard rows and not the alphabet: q to p is 16 to 25, a to l 30 to
  // 38, z to m 44 to 50. Case makes no difference. 0x151 has 0x51, 'Q', as its low byte, so its 0
  // shows that the value is not cut down to a byte first.
  const Case cases[] = {{'q', 16}, {'Q', 16}, {'p', 25}, {'a', 30}, {'l', 38}, {'z', 44},
                        {'m', 50}, {'c', 46}, {'1', 0},  {'[', 0},  {0, 0},    {0x151, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(altLetterScanCode(c.letter), c.code);
  }
}

TEST(KeyDecoderTest, NamedKeysWithModifiers) {
  EXPECT_EQ(shown(namedKey(NamedKey::kF1)), "0 59");
  // functionKey counts from 1, so 10 is F10, nine codes after F1: 59 + 9 = 68.
  EXPECT_EQ(shown(namedKey(functionKey(10))), "0 68");
  EXPECT_EQ(shown(namedKey(functionKey(10), kModShift)), "0 93");
  EXPECT_EQ(shown(namedKey(functionKey(10), kModCtrl)), "0 103");
  // With Ctrl and Shift together the Ctrl code is used, the same 118 that "[6;5~" gives.
  EXPECT_EQ(shown(namedKey(NamedKey::kPgDn, kModCtrl | kModShift)), "0 118");
  EXPECT_EQ(shown(namedKey(NamedKey::kDel, kModAlt)), "0 163");
  // Shift-Tab keeps its code 15 when Ctrl is added.
  EXPECT_EQ(shown(namedKey(NamedKey::kShiftTab, kModCtrl)), "0 15");
}

}  // namespace
}  // namespace korval
