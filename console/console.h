#pragma once

// The text console: an 80x25 screen of code-page-437 cells held in memory, a
// keyboard behind an interface, and the drawing and prompting routines that
// every screen of the program shares. Nothing here touches a terminal; the
// real terminal (terminal/) shows this same screen and feeds the keyboard.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace korval {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

/// Colour numbers of the 16-colour text palette used by the program.
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kBrightWhite = 15;

/// One screen cell: a CP437 character and its colour attribute
/// (foreground in the low four bits, background in the high four bits).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = kLightGrey;

  int foreground() const { return attribute & 0x0F; }
  int background() const { return attribute >> 4; }
  bool operator==(const Cell&) const = default;
};

constexpr std::uint8_t makeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

/// Frame styles of drawBox.
enum class BoxStyle { kDouble = 1, kSingle = 2, kAsterisk = 3 };

/// A key as the keyboard delivers it: empty for no key, one character for an
/// ordinary key, or a zero byte followed by the scan code for an extended key.
using Key = std::string;

/// Builds the two-byte form of an extended key from its scan code.
inline Key extendedKey(int scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }
inline bool isExtended(const Key& key) { return key.size() == 2 && key[0] == '\0'; }
inline int scanCode(const Key& key) {
  return isExtended(key) ? static_cast<std::uint8_t>(key[1]) : -1;
}

/// Scan codes of the extended keys the program knows.
namespace scan {
constexpr int kShiftTab = 15;
constexpr int kAltQ = 16, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21;
constexpr int kAltS = 31, kAltH = 35, kAltC = 46, kAltV = 47;
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;
constexpr int kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kCtrlF1 = 94, kCtrlF2 = 95;
constexpr int kAltF1 = 104;  // Alt-F1 .. Alt-F10 are 104 .. 113
constexpr int kCtrlPgDn = 118, kCtrlPgUp = 132;
}  // namespace scan

inline const Key kKeyF1 = extendedKey(scan::kF1);
inline const Key kKeyF7 = extendedKey(scan::kF7);
inline const Key kKeyEsc = Key(1, '\x1b');
inline const Key kKeyEnter = Key(1, '\r');
inline const Key kKeyTab = Key(1, '\t');
inline const Key kKeyBackspace = Key(1, '\b');

/// The 80x25 screen with its current colour and cursor.
class Screen {
 public:
  Screen();

  const Cell& cell(int row, int column) const;  // 1-based
  Cell& cell(int row, int column);

  /// The characters of one row as text (80 bytes, trailing blanks kept).
  std::string rowText(int row) const;
  /// All 25 rows joined with '\n' (for comparing screens in tests).
  std::string text() const;

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorStartLine() const { return cursorStart_; }
  int cursorEndLine() const { return cursorEnd_; }
  std::uint8_t attribute() const { return attribute_; }

  void setColor(int foreground, int background);
  /// Fills every cell with a blank in the current colour; cursor to 1,1.
  void clear();
  void locate(int row, int column);
  void showCursor(bool visible) {
    cursorVisible_ = visible;
    ++version_;
  }
  void setCursorShape(int startLine, int endLine);
  /// Writes text at the cursor in the current colour. Text running past
  /// column 80 continues on the next row; nothing is ever written below row
  /// 25 and the screen never scrolls. With endLine the cursor then goes to
  /// column 1 of the next row (it stays on row 25 when already there).
  void write(std::string_view text, bool endLine);

  /// Incremented on every change; renderers compare it to skip idle work.
  std::uint64_t version() const { return version_; }

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  std::uint8_t attribute_ = makeAttribute(kLightGrey, kBlack);
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
  int cursorStart_ = 6;
  int cursorEnd_ = 7;
  std::uint64_t version_ = 0;
};

/// Where keys come from and where the bell goes: the real terminal, or a
/// script in tests.
class Device {
 public:
  virtual ~Device() = default;
  /// Non-blocking read: an empty key when none is waiting.
  virtual Key readKey() = 0;
  /// Waits until a key arrives. The real terminal shows the screen first.
  virtual Key waitKey() = 0;
  virtual void bell() = 0;
  /// Told after the screen changed; a renderer may refresh at a bounded rate.
  virtual void screenChanged() {}
};

/// Thrown by ScriptedDevice when a test's key script has run out: the program
/// would wait for ever for a key that never comes.
struct ScriptExhausted {};

/// Keys fed from a script, for tests. Counts the bells.
class ScriptedDevice : public Device {
 public:
  ScriptedDevice() = default;
  explicit ScriptedDevice(std::initializer_list<Key> keys) : keys_(keys) {}

  void push(const Key& key) { keys_.push_back(key); }
  /// Pushes every character of text as an ordinary key.
  void type(std::string_view text);
  std::size_t pending() const { return keys_.size(); }
  int bells() const { return bells_; }

  Key readKey() override;
  Key waitKey() override;
  void bell() override { ++bells_; }

 private:
  std::deque<Key> keys_;
  int bells_ = 0;
};

enum class Answer { kNo, kYes };

/// The screen together with its device: every routine that draws or asks goes
/// through here.
class Console {
 public:
  explicit Console(Device& device) : device_(device) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Device& device() { return device_; }

  void setColor(int foreground, int background);
  void clear();
  void locate(int row, int column);
  void showCursor();
  void hideCursor();
  void setCursorShape(int startLine, int endLine);
  /// Writes at the cursor; see Screen::write.
  void write(std::string_view text, bool endLine = false);
  /// Places the cursor at row, column and writes.
  void writeAt(int row, int column, std::string_view text, bool endLine = false);
  /// Writes n blanks at row, column without ending the line.
  void blank(int row, int column, int count);

  /// Reads count characters of the cursor's row from the cursor's column.
  std::string readScreenRow(int count) const;

  /// Draws a frame; the inside is left alone and the colour stays set.
  void drawBox(int top, int left, int height, int width, int foreground, int background,
               BoxStyle style);

  /// Asks a yes/no question at row 22, column 15 in 7 on 0. With default Y
  /// only N or n is no; with default N only Y or y is yes.
  Answer askYesNo(std::string_view prompt, Answer defaultAnswer);

  Key readKey() { return device_.readKey(); }
  Key waitKey() { return device_.waitKey(); }
  void bell() { device_.bell(); }

 private:
  void changed() { device_.screenChanged(); }

  Screen screen_;
  Device& device_;
};

}  // namespace korval
