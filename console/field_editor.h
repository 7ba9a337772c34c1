#pragma once

// The line-input field editor: one line of text typed and edited inside a
// fixed field of the screen, ended by one of a list of keys that the caller
// learns through the exit code.

#include <string>

#include "console/console.h"

namespace korval {

/// What Space and Ins do, and whether the entry starts in insert or
/// overwrite mode. The program itself always uses kEditInsEnds.
enum EditMode : int {
  kEditInsEnds = 1,     // Space is typed, Ins ends the entry, insert mode
  kEditInsToggles = 2,  // Space is typed, Ins toggles insert/overwrite, insert mode
  kEditSpaceEnds = 3,   // Space ends the entry, Ins ends the entry, insert mode
  kEditOverwrite = 4,   // Space is typed, Ins toggles insert/overwrite, overwrite mode
};

/// The key that ended an entry. No key gives 30.
enum class FieldExitCode : int {
  kF1 = 1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kAltF1 = 11,
  kAltF2,
  kAltF3,
  kAltF4,
  kAltF5,
  kAltF6,
  kAltF7,
  kAltF8,
  kAltF9,
  kAltF10,
  kAltC = 21,
  kAltE = 22,
  kAltH = 23,
  kAltS = 24,
  kAltQ = 25,
  kAltV = 26,
  kAltR = 27,
  kAltT = 28,
  kAltY = 29,
  kEsc = 31,
  kEnter = 32,
  kTab = 33,
  kShiftTab = 34,
  kPgUp = 35,
  kPgDn = 36,
  kCtrlPgUp = 37,
  kCtrlPgDn = 38,
  kIns = 39,
  kSpace = 40,
  kUp = 41,
  kDown = 42,
  kCtrlF1 = 43,
  kCtrlF2 = 44,
};

/// Lets the user edit text in the field of length cells at row, column, in
/// the colour foreground on background, until a key of the exit-code table
/// ends the entry. The caller paints the field first; the starting text is
/// not drawn. On return text holds exactly what was typed and the cursor is
/// hidden. A mode other than 1 to 4 behaves as mode 1.
FieldExitCode editField(Console& console, int foreground, int background, std::string& text,
                        int row, int column, int length, int mode);
/// The same for a text of up to capacity characters in a field of length
/// cells: the field keeps its width and the text scrolls through it, the
/// cursor on the field's last cell while typing goes on at the end; a key
/// that would make the text longer than capacity rings the bell. A text
/// shorter than the field is edited and shown as editField does it.
FieldExitCode editField(Console& console, int foreground, int background, std::string& text,
                        int row, int column, int length, int mode, int capacity);

}  // namespace korval
