#pragma once

// Key decoding: what terminals send for a key, turned into the DOS key the
// program expects. Pure functions of their input; the terminal reads the
// bytes and the curses key codes and hands them here.
//
// Terminals send the cursor and function keys as escape sequences in a few
// families:
//   xterm           ESC [ A, ESC [ 1 ; 5 A (modifier parameter), ESC [ 15 ~
//   SS3             ESC O P, ESC O 5 P (modifier before the final letter)
//   rxvt            ESC [ 5 ^ (Ctrl), ESC [ 2 $ (Shift), ESC [ 7 ~ (Home)
//   Linux console   ESC [ [ A .. ESC [ [ E for F1 to F5, ESC [ 1 ~ (Home)
// The modifier parameter is xterm's: one plus the sum of Shift 1, Alt 2 and
// Ctrl 4.

#include <string_view>

#include "console/console.h"

namespace korval {

/// Keys that a terminal description names, before modifiers apply.
enum class NamedKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kShiftTab,
};

/// Modifier bits as xterm encodes them (its parameter minus one).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

/// The DOS key of a named key with modifiers. Where the PC keyboard has no
/// code for a combination, the key arrives without the modifier; Alt wins
/// over Ctrl, and Ctrl over Shift.
Key namedKey(NamedKey key, int modifiers = 0);

/// Function key n (1 to 10) as a named key.
NamedKey functionKey(int n);

/// The key of a whole CSI ("ESC [") or SS3 ("ESC O") sequence, the Esc byte
/// included; an empty key when the sequence names no key the program knows.
Key decodeSequence(std::string_view sequence);

/// True when the bytes read so far after ESC [ or ESC O form a whole
/// sequence: a final byte (0x40 to 0x7E, or rxvt's '$') has arrived, except
/// the Linux console's second '[' and the digits of SS3's modifier form.
bool sequenceComplete(std::string_view sequence);

/// The Alt scan code of a letter (either case), from the PC keyboard's rows
/// QWERTYUIOP, ASDFGHJKL and ZXCVBNM; 0 for anything else.
int altLetterScanCode(int letter);

/// The key for one typed character that is not Esc: Backspace (8 or 127),
/// Enter (10 or 13), ASCII as it is, and above it either a Unicode character
/// mapped to CP437 (unicode true) or a byte of a single-byte locale, where a
/// letter with the eighth bit set is Alt with that letter. An empty key when
/// the character has no CP437 form.
Key decodeCharacter(int character, bool unicode);

}  // namespace korval
