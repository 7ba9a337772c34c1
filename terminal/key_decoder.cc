#include "terminal/key_decoder.h"

#include <string>

#include "terminal/cp437.h"

namespace korval {

namespace {

struct ScanCodes {
  int plain, shift, ctrl, alt;
};

/// The DOS scan codes of a key alone and with Shift, Ctrl and Alt; 0 where
/// the PC keyboard has none.
ScanCodes scanCodesOf(NamedKey key) {
  switch (key) {
    case NamedKey::kHome:
      return {71, 0, 119, 151};
    case NamedKey::kUp:
      return {72, 0, 141, 152};
    case NamedKey::kPgUp:
      return {73, 0, 132, 153};
    case NamedKey::kLeft:
      return {75, 0, 115, 155};
    case NamedKey::kRight:
      return {77, 0, 116, 157};
    case NamedKey::kEnd:
      return {79, 0, 117, 159};
    case NamedKey::kDown:
      return {80, 0, 145, 154};
    case NamedKey::kPgDn:
      return {81, 0, 118, 161};
    case NamedKey::kIns:
      return {82, 0, 146, 162};
    case NamedKey::kDel:
      return {83, 0, 147, 163};
    case NamedKey::kShiftTab:
      return {15, 15, 0, 0};
    default: {
      const int n = static_cast<int>(key) - static_cast<int>(NamedKey::kF1);
      return {scan::kF1 + n, 84 + n, scan::kCtrlF1 + n, scan::kAltF1 + n};
    }
  }
}

/// The key of a final letter of a CSI or SS3 sequence; false when the letter
/// names none.
bool letterKey(char last, NamedKey& key) {
  switch (last) {
    case 'A':
      key = NamedKey::kUp;
      return true;
    case 'B':
      key = NamedKey::kDown;
      return true;
    case 'C':
      key = NamedKey::kRight;
      return true;
    case 'D':
      key = NamedKey::kLeft;
      return true;
    case 'H':
      key = NamedKey::kHome;
      return true;
    case 'F':
      key = NamedKey::kEnd;
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = functionKey(last - 'P' + 1);
      return true;
    case 'Z':
      key = NamedKey::kShiftTab;
      return true;
    default:
      return false;
  }
}

/// The key of the number in "ESC [ n ~": the VT220 editing keys (with the
/// rxvt and Linux-console Home and End) and the function keys, whose numbers
/// skip 16.
bool numberKey(int n, NamedKey& key) {
  if (n == 1 || n == 7) {
    key = NamedKey::kHome;
  } else if (n == 2) {
    key = NamedKey::kIns;
  } else if (n == 3) {
    key = NamedKey::kDel;
  } else if (n == 4 || n == 8) {
    key = NamedKey::kEnd;
  } else if (n == 5) {
    key = NamedKey::kPgUp;
  } else if (n == 6) {
    key = NamedKey::kPgDn;
  } else if (n >= 11 && n <= 15) {
    key = functionKey(n - 10);
  } else if (n >= 17 && n <= 21) {
    key = functionKey(n - 11);
  } else {
    return false;
  }
  return true;
}

}  // namespace

NamedKey functionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}

Key namedKey(NamedKey key, int modifiers) {
  const ScanCodes codes = scanCodesOf(key);
  int code = codes.plain;
  if ((modifiers & kModAlt) && codes.alt) {
    code = codes.alt;
  } else if ((modifiers & kModCtrl) && codes.ctrl) {
    code = codes.ctrl;
  } else if ((modifiers & kModShift) && codes.shift) {
    code = codes.shift;
  }
  return extendedKey(code);
}

Key decodeSequence(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != '\x1b') return Key{};
  const char introducer = sequence[1];
  std::string_view body = sequence.substr(2);
  // The Linux console's F1 to F5: ESC [ [ A .. ESC [ [ E.
  if (introducer == '[' && body.size() == 2 && body[0] == '[') {
    if (body[1] >= 'A' && body[1] <= 'E') return namedKey(functionKey(body[1] - 'A' + 1));
    return Key{};
  }
  const char last = body.back();
  body.remove_suffix(1);
  int params[2] = {0, 0};
  int count = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (count < 2) params[count] = params[count] * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      ++count;
    }
  }
  const int paramCount = any ? count + 1 : 0;
  int modifiers = 0;
  if (introducer == 'O') {
    // ESC O 5 P: the older form with the modifier before the final letter.
    if (paramCount >= 1 && params[0] > 1) modifiers = params[0] - 1;
  } else if (paramCount >= 2 && params[1] > 1) {
    modifiers = params[1] - 1;
  }

  NamedKey key{};
  if (letterKey(last, key)) return namedKey(key, modifiers);
  if (last != '~' && last != '^' && last != '$' && last != '@') return Key{};
  // rxvt marks Ctrl with '^' and Shift with '$' instead of a parameter.
  if (last == '^') modifiers |= kModCtrl;
  if (last == '$') modifiers |= kModShift;
  if (last == '@') modifiers |= kModCtrl | kModShift;
  if (introducer != '[' || !numberKey(params[0], key)) return Key{};
  return namedKey(key, modifiers);
}

bool sequenceComplete(std::string_view sequence) {
  if (sequence.size() < 3) return false;
  const char introducer = sequence[1];
  const char last = sequence.back();
  if (introducer == '[' && sequence.size() == 3 && last == '[') return false;
  if (introducer == 'O' && last >= '0' && last <= '9') return false;
  // rxvt's Shift form ends in '$', below the usual final bytes.
  if (introducer == '[' && last == '$') return true;
  return last >= 0x40 && last <= 0x7E;
}

int altLetterScanCode(int letter) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirstCodes[] = {16, 30, 44};
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  if (letter < 'A' || letter > 'Z') return 0;
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = kRows[row].find(static_cast<char>(letter));
    if (at != std::string_view::npos) return kFirstCodes[row] + static_cast<int>(at);
  }
  return 0;
}

Key decodeCharacter(int character, bool unicode) {
  const int c = character;
  switch (c) {
    case 8:
    case 127:
      return kKeyBackspace;
    case 10:
    case 13:
      return kKeyEnter;
    default:
      break;
  }
  if (c < 0) return Key{};
  if (c < 0x80) return Key(1, static_cast<char>(c));
  if (unicode) {
    const int cp437 = unicodeToCp437(static_cast<char32_t>(c));
    return cp437 < 0 ? Key{} : Key(1, static_cast<char>(cp437));
  }
  // A byte with the eighth bit set in a single-byte locale: a terminal that
  // sends Alt as the meta bit.
  if (const int alt = altLetterScanCode(c & 0x7F); alt != 0) return extendedKey(alt);
  return c <= 0xFF ? Key(1, static_cast<char>(c)) : Key{};
}

}  // namespace korval
