/*
 * Keeps the in-memory screen and passes changes to it on to a device that may display them.
 * Drawing calls on Console alter its Screen first and then tell the device through
 * screenChanged(), so a renderer finds the new state already in place. Each Screen mutator also
 * raises a version counter that a renderer can compare to skip idle work. Cursor and current
 * colour are shared state: a write starts where the last call left the cursor and uses the last
 * colour set. Keys travel the other way, from the device to the caller, and ScriptedDevice
 * supplies them from a queue.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

namespace korval {

namespace {

int clampRow(int row) { return std::clamp(row, 1, kScreenRows); }
int clampColumn(int column) { return std::clamp(column, 1, kScreenColumns); }

// Turns a 1-based position into an index in the row-by-row cell array: row 23, column 38 gives 22
// * 80 + 37 = 1797. Clamping sends a position off the screen to the nearest edge cell, so row 0 is
// read as row 1 and the index stays inside the array.
std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((clampRow(row) - 1) * kScreenColumns + clampColumn(column) - 1);
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{' ', attribute_}); }

const Cell& Screen::cell(int row, int column) const { return cells_[cellIndex(row, column)]; }

// Counts as a change even if the caller only reads, because the returned reference can be written
// through later. Reading through a const Screen leaves the version alone.
Cell& Screen::cell(int row, int column) {
  ++version_;
  return cells_[cellIndex(row, column)];
}

std::string Screen::rowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (int column = 1; column <= kScreenColumns; ++column)
    text.push_back(static_cast<char>(cell(row, column).character));
  return text;
}

std::string Screen::text() const {
  std::string all;
  // Room for 25 * 81 = 2025 bytes, one more than the 2024 used, as no newline precedes the first
  // row.
  all.reserve(kScreenRows * (kScreenColumns + 1));
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) all.push_back('\n');
    all += rowText(row);
  }
  return all;
}

void Screen::setColor(int foreground, int background) {
  attribute_ = makeAttribute(foreground, background);
  ++version_;
}

void Screen::clear() {
  cells_.fill(Cell{' ', attribute_});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  ++version_;
}

void Screen::locate(int row, int column) {
  cursorRow_ = clampRow(row);
  cursorColumn_ = clampColumn(column);
  ++version_;
}

void Screen::setCursorShape(int startLine, int endLine) {
  cursorStart_ = startLine;
  cursorEnd_ = endLine;
  ++version_;
}

void Screen::write(std::string_view text, bool endLine) {
  // Set when the last character went into column 80 and the cursor moved on
  // to the next row by itself: ending the line then must not skip a row.
  bool wrapped = false;
  // Set when column 80 of row 25 has been written: the screen never scrolls,
  // so whatever follows in this write has nowhere to go.
  bool full = false;
  for (char c : text) {
    if (full) break;
    cells_[cellIndex(cursorRow_, cursorColumn_)] = Cell{static_cast<std::uint8_t>(c), attribute_};
    // Cleared for each character, so only a wrap by the very last one counts: 80 characters from
    // column 1 of row 5 with endLine end on row 6, 81 end on row 7.
    wrapped = false;
    if (cursorColumn_ < kScreenColumns) {
      ++cursorColumn_;
    } else if (cursorRow_ < kScreenRows) {
      ++cursorRow_;
      cursorColumn_ = 1;
      wrapped = true;
    } else {
      full = true;
    }
  }
  if (endLine && !wrapped) {
    if (cursorRow_ < kScreenRows) ++cursorRow_;
    cursorColumn_ = 1;
  }
  ++version_;
}

void ScriptedDevice::type(std::string_view text) {
  for (char c : text) keys_.push_back(Key(1, c));
}

Key ScriptedDevice::readKey() {
  if (keys_.empty()) return Key{};
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key ScriptedDevice::waitKey() {
  if (keys_.empty()) throw ScriptExhausted{};
  return readKey();
}

// The device isn't told, since a new colour alters no cell until something is written.
void Console::setColor(int foreground, int background) { screen_.setColor(foreground, background); }

void Console::clear() {
  screen_.clear();
  changed();
}

void Console::locate(int row, int column) {
  screen_.locate(row, column);
  changed();
}

void Console::showCursor() {
  screen_.showCursor(true);
  changed();
}

void Console::hideCursor() {
  screen_.showCursor(false);
  changed();
}

void Console::setCursorShape(int startLine, int endLine) {
  screen_.setCursorShape(startLine, endLine);
  changed();
}

void Console::write(std::string_view text, bool endLine) {
  screen_.write(text, endLine);
  changed();
}

// Goes to the screen directly so that the device hears of one change, not of the move and the text
// separately.
void Console::writeAt(int row, int column, std::string_view text, bool endLine) {
  screen_.locate(row, column);
  screen_.write(text, endLine);
  changed();
}

void Console::blank(int row, int column, int count) {
  // A negative count would become a huge size when cast, so it is treated as zero; the cursor
  // still moves.
  writeAt(row, column, std::string(static_cast<std::size_t>(std::max(count, 0)), ' '));
}

// Neither moves the cursor nor continues on the next row: five characters from column 78 are three
// cells and two blanks.
std::string Console::readScreenRow(int count) const {
  std::string text;
  const int row = screen_.cursorRow();
  for (int i = 0; i < count; ++i) {
    int column = screen_.cursorColumn() + i;
    // Cells past column 80 read as blanks so the result keeps its length.
    text.push_back(column <= kScreenColumns ? static_cast<char>(screen_.cell(row, column).character)
                                            : ' ');
  }
  return text;
}

void Console::drawBox(int top, int left, int height, int width, int foreground, int background,
                      BoxStyle style) {
  struct Frame {
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  Frame frame{};
  switch (style) {
    case BoxStyle::kDouble:
      frame = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
      break;
    case BoxStyle::kSingle:
      frame = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
      break;
    case BoxStyle::kAsterisk:
      frame = {'*', '*', '*', '*', '*', '*'};
      break;
    default:
      // No frame for an unknown style; the colour is still set.
      screen_.setColor(foreground, background);
      return;
  }
  screen_.setColor(foreground, background);
  // The corners take two columns, so a width of 10 leaves 8 between them.
  const std::size_t inner = static_cast<std::size_t>(std::max(width - 2, 0));

  std::string line(1, frame.topLeft);
  line.append(inner, frame.horizontal);
  line.push_back(frame.topRight);
  screen_.locate(top, left);
  screen_.write(line, false);

  // With top 5 and height 4 the sides fill rows 6 and 7, and the bottom edge goes on row 8.
  for (int row = top + 1; row <= top + height - 2; ++row) {
    screen_.locate(row, left);
    screen_.write(std::string(1, frame.vertical), false);
    screen_.locate(row, left + width - 1);
    screen_.write(std::string(1, frame.vertical), false);
  }

  line.assign(1, frame.bottomLeft);
  line.append(inner, frame.horizontal);
  line.push_back(frame.bottomRight);
  screen_.locate(top + height - 1, left);
  screen_.write(line, false);
  changed();
}

Answer Console::askYesNo(std::string_view prompt, Answer defaultAnswer) {
  setColor(kLightGrey, kBlack);
  screen_.locate(22, 15);
  screen_.write(prompt, false);
  screen_.showCursor(true);
  changed();
  const Key key = waitKey();
  const bool isN = key == "N" || key == "n";
  const bool isY = key == "Y" || key == "y";
  // Any key other than the opposite letter, Enter and Esc included, gives the default.
  if (defaultAnswer == Answer::kYes) return isN ? Answer::kNo : Answer::kYes;
  return isY ? Answer::kYes : Answer::kNo;
}

}  // namespace korval
