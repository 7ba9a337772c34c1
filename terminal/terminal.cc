#include "terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "terminal/cp437.h"

namespace korval {

bool haveTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

namespace {

using Clock = std::chrono::steady_clock;

/// While work rewrites the screen (progress counters), the terminal is
/// brought up to date at most this often.
constexpr auto kRefreshInterval = std::chrono::milliseconds(20);

/// How long ncurses waits after Esc for the rest of a key sequence.
constexpr int kEscapeDelayMs = 25;

// ---------------------------------------------------------------------------
// Restoring the terminal from a signal handler. Only async-signal-safe calls
// are made there: the bytes that leave curses mode are prepared beforehand,
// the handler writes them, puts the saved terminal modes back with
// tcsetattr, and lets the signal's default action end the process (the
// handler is reset on entry and the re-raised signal is delivered when it
// returns), so the exit status still tells which signal it was.

constexpr std::array<int, 4> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

char gRestoreBytes[512];
std::size_t gRestoreLength = 0;
struct termios gSavedModes;
volatile sig_atomic_t gHaveSavedModes = 0;
volatile sig_atomic_t gArmed = 0;
struct sigaction gPreviousActions[kFatalSignals.size()];
CursesTerminal* gActiveTerminal = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

extern "C" void restoreOnSignal(int signalNumber) {
  if (gArmed) {
    gArmed = 0;
    std::size_t written = 0;
    while (written < gRestoreLength) {
      ssize_t n = ::write(STDOUT_FILENO, gRestoreBytes + written, gRestoreLength - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (gHaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  }
  raise(signalNumber);
}

void restoreOnTerminate() {
  if (gActiveTerminal) gActiveTerminal->restore();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

/// Appends a terminfo string without its padding specifications ("$<5>"),
/// which only the terminfo output routines understand.
void appendCapability(std::string& out, const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (const char* p = value; *p;) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end + 1;
        continue;
      }
    }
    out.push_back(*p++);
  }
}

// ---------------------------------------------------------------------------
// Keys.

/// Keys that terminals send as escape sequences, before modifiers apply.
enum class BaseKey {
  kNone,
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

/// Modifier bits as xterm encodes them (the parameter minus one).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

struct ScanCodes {
  int plain, shift, ctrl, alt;
};

/// The DOS scan codes of a key alone and with Shift, Ctrl and Alt; 0 where
/// the PC keyboard has none (the key then arrives without the modifier).
ScanCodes scanCodesOf(BaseKey key) {
  switch (key) {
    case BaseKey::kHome:
      return {71, 0, 119, 151};
    case BaseKey::kUp:
      return {72, 0, 141, 152};
    case BaseKey::kPgUp:
      return {73, 0, 132, 153};
    case BaseKey::kLeft:
      return {75, 0, 115, 155};
    case BaseKey::kRight:
      return {77, 0, 116, 157};
    case BaseKey::kEnd:
      return {79, 0, 117, 159};
    case BaseKey::kDown:
      return {80, 0, 145, 154};
    case BaseKey::kPgDn:
      return {81, 0, 118, 161};
    case BaseKey::kIns:
      return {82, 0, 146, 162};
    case BaseKey::kDel:
      return {83, 0, 147, 163};
    case BaseKey::kShiftTab:
      return {15, 15, 0, 0};
    case BaseKey::kNone:
      return {0, 0, 0, 0};
    default: {
      const int n = static_cast<int>(key) - static_cast<int>(BaseKey::kF1);
      return {scan::kF1 + n, 84 + n, scan::kCtrlF1 + n, scan::kAltF1 + n};
    }
  }
}

Key keyWithModifiers(BaseKey key, int modifiers) {
  if (key == BaseKey::kNone) return Key{};
  const ScanCodes codes = scanCodesOf(key);
  int code = codes.plain;
  if ((modifiers & kAlt) && codes.alt) {
    code = codes.alt;
  } else if ((modifiers & kCtrl) && codes.ctrl) {
    code = codes.ctrl;
  } else if ((modifiers & kShift) && codes.shift) {
    code = codes.shift;
  }
  return extendedKey(code);
}

BaseKey functionKey(int n) { return static_cast<BaseKey>(static_cast<int>(BaseKey::kF1) + n - 1); }

/// Reads the key of a CSI ("ESC [") or SS3 ("ESC O") sequence in the forms
/// of xterm, rxvt and the Linux console; an empty key when unknown.
Key parseSequence(const std::string& sequence) {
  if (sequence.size() < 3 || sequence[0] != '\x1b') return Key{};
  const char introducer = sequence[1];
  std::string body = sequence.substr(2);
  // The Linux console's F1 to F5: ESC [ [ A .. ESC [ [ E.
  if (introducer == '[' && body.size() == 2 && body[0] == '[') {
    if (body[1] >= 'A' && body[1] <= 'E')
      return keyWithModifiers(functionKey(body[1] - 'A' + 1), 0);
    return Key{};
  }
  const char last = body.back();
  body.pop_back();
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

  BaseKey key = BaseKey::kNone;
  switch (last) {
    case 'A':
      key = BaseKey::kUp;
      break;
    case 'B':
      key = BaseKey::kDown;
      break;
    case 'C':
      key = BaseKey::kRight;
      break;
    case 'D':
      key = BaseKey::kLeft;
      break;
    case 'H':
      key = BaseKey::kHome;
      break;
    case 'F':
      key = BaseKey::kEnd;
      break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      key = functionKey(last - 'P' + 1);
      break;
    case 'Z':
      key = BaseKey::kShiftTab;
      break;
    case '~':
    case '^':
    case '$':
    case '@': {
      // rxvt marks Ctrl with '^' and Shift with '$' instead of a parameter.
      if (last == '^') modifiers |= kCtrl;
      if (last == '$') modifiers |= kShift;
      if (last == '@') modifiers |= kCtrl | kShift;
      if (introducer != '[') break;
      const int n = params[0];
      if (n == 1 || n == 7)
        key = BaseKey::kHome;
      else if (n == 2)
        key = BaseKey::kIns;
      else if (n == 3)
        key = BaseKey::kDel;
      else if (n == 4 || n == 8)
        key = BaseKey::kEnd;
      else if (n == 5)
        key = BaseKey::kPgUp;
      else if (n == 6)
        key = BaseKey::kPgDn;
      else if (n >= 11 && n <= 15)
        key = functionKey(n - 10);
      else if (n >= 17 && n <= 21)
        key = functionKey(n - 11);
      break;
    }
    default:
      break;
  }
  return keyWithModifiers(key, modifiers);
}

/// The Alt scan code of a letter: the PC keyboard's rows QWERTYUIOP,
/// ASDFGHJKL and ZXCVBNM.
int altLetterScanCode(int letter) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirstCodes[] = {16, 30, 44};
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = kRows[row].find(static_cast<char>(letter));
    if (at != std::string_view::npos) return kFirstCodes[row] + static_cast<int>(at);
  }
  return 0;
}

/// One thing read from curses: a character or a key code.
struct Input {
  bool isCode;
  int value;
};

}  // namespace

// ---------------------------------------------------------------------------

struct CursesTerminal::Impl {
  explicit Impl(const Screen* s) : screen(s) {}

  const Screen* screen;
  SCREEN* term = nullptr;
  WINDOW* input = nullptr;  // a pad: reading from it never forces a refresh
  bool active = false;
  bool utf8 = false;
  bool colour = false;
  int foregrounds = 8;
  int backgrounds = 8;
  bool tooSmall = false;
  int cursorMode = -1;
  std::array<Cell, kScreenRows * kScreenColumns> shown{};
  bool shownValid = false;
  std::uint64_t shownVersion = 0;
  Clock::time_point lastRefresh{};
  std::deque<Key> pending;

  void start();
  void stop();
  void paint();
  void paintTooSmall();
  void drawCell(int row, int column, const Cell& cell);
  void styleOf(std::uint8_t attribute, attr_t& attributes, short& pair) const;
  void handleResize();

  std::optional<Input> fetch(int timeoutMs);
  Key translate(const Input& in);
  Key translateCode(int code);
  Key afterEscape();
};

void CursesTerminal::Impl::start() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  if (tcgetattr(STDIN_FILENO, &gSavedModes) == 0) gHaveSavedModes = 1;

  term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) throw std::runtime_error("cannot start the terminal (is TERM set?)");
  set_term(term);
  active = true;
  set_escdelay(kEscapeDelayMs);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  input = newpad(1, 1);
  keypad(input, TRUE);
  meta(input, TRUE);

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      foregrounds = 16;
      backgrounds = 16;
    } else if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      foregrounds = 16;
      backgrounds = 8;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      foregrounds = 8;
      backgrounds = 8;
    }
    colour = COLORS >= 8 && COLOR_PAIRS >= 64;
  }
  if (colour) {
    // Pair numbers put light grey on black, the program's ordinary colour,
    // at pair 0, so that the pairs of a 64-pair terminal reach every
    // combination of its eight colours.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < backgrounds; ++bg)
      for (int fg = 0; fg < foregrounds; ++fg) {
        const int pair = bg * foregrounds + (fg ^ 7);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
  }

  std::string restoreBytes;
  appendCapability(restoreBytes, "sgr0");
  appendCapability(restoreBytes, "op");
  appendCapability(restoreBytes, "cnorm");
  appendCapability(restoreBytes, "rmkx");
  appendCapability(restoreBytes, "rmcup");
  gRestoreLength = std::min(restoreBytes.size(), sizeof gRestoreBytes);
  std::memcpy(gRestoreBytes, restoreBytes.data(), gRestoreLength);

  struct sigaction action {};
  action.sa_handler = restoreOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
  gArmed = 1;

  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  clearok(curscr, TRUE);
}

void CursesTerminal::Impl::stop() {
  if (!active) return;
  gArmed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
  curs_set(1);
  if (input) delwin(input);
  input = nullptr;
  endwin();
  delscreen(term);
  term = nullptr;
  active = false;
}

void CursesTerminal::Impl::styleOf(std::uint8_t attribute, attr_t& attributes, short& pair) const {
  // DOS colour numbers run blue, green, cyan, red...; curses' run red, green,
  // yellow, blue...
  static constexpr int kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  const int fg = attribute & 0x0F;
  const int bg = attribute >> 4;
  attributes = A_NORMAL;
  pair = 0;
  if (!colour) {
    // Without colour, a light background reads as reverse video and a
    // bright foreground as bold.
    if (bg == kLightGrey || bg > 8) attributes |= A_REVERSE;
    if (fg >= 8) attributes |= A_BOLD;
    return;
  }
  int cf = kCursesColour[fg & 7] + (fg & 8);
  int cb = kCursesColour[bg & 7] + (bg & 8);
  if (foregrounds < 16) {
    if (cf >= 8) attributes |= A_BOLD;
    cf &= 7;
  }
  if (backgrounds < 16) cb &= 7;
  pair = static_cast<short>(cb * foregrounds + (cf ^ 7));
}

void CursesTerminal::Impl::drawCell(int row, int column, const Cell& cell) {
  attr_t attributes;
  short pair;
  styleOf(cell.attribute, attributes, pair);
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.character)), L'\0'};
  if (!utf8) {
    // Outside a UTF-8 locale the frames and blocks come from the terminal's
    // line-drawing set; other characters it cannot show become '?'.
    chtype acs = 0;
    switch (cell.character) {
      case 0xDA:
      case 0xC9:
      case 0xD5:
      case 0xD6:
        acs = ACS_ULCORNER;
        break;
      case 0xBF:
      case 0xBB:
      case 0xB8:
      case 0xB7:
        acs = ACS_URCORNER;
        break;
      case 0xC0:
      case 0xC8:
      case 0xD4:
      case 0xD3:
        acs = ACS_LLCORNER;
        break;
      case 0xD9:
      case 0xBC:
      case 0xBE:
      case 0xBD:
        acs = ACS_LRCORNER;
        break;
      case 0xC4:
      case 0xCD:
        acs = ACS_HLINE;
        break;
      case 0xB3:
      case 0xBA:
        acs = ACS_VLINE;
        break;
      case 0xC3:
      case 0xCC:
      case 0xC6:
      case 0xC7:
        acs = ACS_LTEE;
        break;
      case 0xB4:
      case 0xB9:
      case 0xB5:
      case 0xB6:
        acs = ACS_RTEE;
        break;
      case 0xC2:
      case 0xCB:
      case 0xD1:
      case 0xD2:
        acs = ACS_TTEE;
        break;
      case 0xC1:
      case 0xCA:
      case 0xCF:
      case 0xD0:
        acs = ACS_BTEE;
        break;
      case 0xC5:
      case 0xCE:
      case 0xD8:
      case 0xD7:
        acs = ACS_PLUS;
        break;
      case 0xB0:
      case 0xB1:
      case 0xB2:
        acs = ACS_CKBOARD;
        break;
      case 0xDB:
      case 0xDC:
      case 0xDD:
      case 0xDE:
      case 0xDF:
        acs = ACS_BLOCK;
        break;
      case 0xFE:
      case 0x07:
      case 0xF9:
      case 0xFA:
        acs = ACS_BULLET;
        break;
      case 0xF8:
        acs = ACS_DEGREE;
        break;
      case 0xF1:
        acs = ACS_PLMINUS;
        break;
      case 0xF2:
        acs = ACS_GEQUAL;
        break;
      case 0xF3:
        acs = ACS_LEQUAL;
        break;
      case 0xE3:
        acs = ACS_PI;
        break;
      case 0x9C:
        acs = ACS_STERLING;
        break;
      case 0x04:
        acs = ACS_DIAMOND;
        break;
      case 0x18:
      case 0x1E:
        acs = ACS_UARROW;
        break;
      case 0x19:
      case 0x1F:
        acs = ACS_DARROW;
        break;
      case 0x1A:
      case 0x10:
        acs = ACS_RARROW;
        break;
      case 0x1B:
      case 0x11:
        acs = ACS_LARROW;
        break;
      default:
        break;
    }
    if (acs != 0) {
      mvwaddch(stdscr, row - 1, column - 1, acs | attributes | COLOR_PAIR(pair));
      return;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    if (glyph[0] >= 0x80 && std::wcrtomb(bytes, glyph[0], &state) != 1) glyph[0] = L'?';
  }
  cchar_t wide;
  setcchar(&wide, glyph, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row - 1, column - 1, &wide);
}

void CursesTerminal::Impl::paintTooSmall() {
  const std::string first = "KORVAL needs at least 80 columns and 25 rows.";
  const std::string second = "This terminal has " + std::to_string(COLS) + " columns and " +
                             std::to_string(LINES) + " rows.";
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  const int top = std::max(0, LINES / 2 - 1);
  int line = top;
  for (const std::string& text : {first, second}) {
    const int width = std::min(static_cast<int>(text.size()), COLS);
    mvwaddnstr(stdscr, line++, std::max(0, (COLS - width) / 2), text.c_str(), width);
  }
  if (cursorMode != 0) {
    curs_set(0);
    cursorMode = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Impl::paint() {
  lastRefresh = Clock::now();
  if (!active) return;
  if (tooSmall) {
    paintTooSmall();
    return;
  }
  if (screen == nullptr) {
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (shownValid && shownVersion == screen->version()) return;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen->cell(row, column);
      Cell& old = shown[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
      if (shownValid && old == cell) continue;
      drawCell(row, column, cell);
      old = cell;
    }
  shownValid = true;
  shownVersion = screen->version();

  // A cursor of the lower scan lines only is the ordinary one; a taller one
  // shows as the terminal's block cursor.
  const int mode = !screen->cursorVisible() ? 0 : (screen->cursorStartLine() <= 3 ? 2 : 1);
  if (mode != cursorMode) {
    curs_set(mode);
    cursorMode = mode;
  }
  wmove(stdscr, screen->cursorRow() - 1, screen->cursorColumn() - 1);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Impl::handleResize() {
  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  shownValid = false;
  werase(stdscr);
  clearok(curscr, TRUE);
  paint();
}

std::optional<Input> CursesTerminal::Impl::fetch(int timeoutMs) {
  wtimeout(input, timeoutMs);
  if (utf8) {
    wint_t ch = 0;
    const int result = wget_wch(input, &ch);
    if (result == ERR) return std::nullopt;
    return Input{result == KEY_CODE_YES, static_cast<int>(ch)};
  }
  const int ch = wgetch(input);
  if (ch == ERR) return std::nullopt;
  return Input{ch >= KEY_MIN, ch};
}

Key CursesTerminal::Impl::translateCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return keyWithModifiers(functionKey(code - KEY_F0), 0);
  switch (code) {
    case KEY_UP:
      return keyWithModifiers(BaseKey::kUp, 0);
    case KEY_DOWN:
      return keyWithModifiers(BaseKey::kDown, 0);
    case KEY_LEFT:
      return keyWithModifiers(BaseKey::kLeft, 0);
    case KEY_RIGHT:
      return keyWithModifiers(BaseKey::kRight, 0);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return keyWithModifiers(BaseKey::kHome, 0);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return keyWithModifiers(BaseKey::kEnd, 0);
    case KEY_PPAGE:
    case KEY_A3:
      return keyWithModifiers(BaseKey::kPgUp, 0);
    case KEY_NPAGE:
    case KEY_C3:
      return keyWithModifiers(BaseKey::kPgDn, 0);
    case KEY_IC:
      return keyWithModifiers(BaseKey::kIns, 0);
    case KEY_DC:
      return keyWithModifiers(BaseKey::kDel, 0);
    case KEY_BTAB:
      return keyWithModifiers(BaseKey::kShiftTab, 0);
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_ENTER:
      return kKeyEnter;
    case KEY_RESIZE:
      handleResize();
      return Key{};
    default:
      break;
  }
  // Any other key the terminal description names (shifted and controlled
  // function keys, Ctrl-PgUp, ...) is read from the sequence bound to it.
  Key key;
  if (char* sequence = keybound(code, 0)) {
    key = parseSequence(sequence);
    std::free(sequence);
  }
  return key;
}

Key CursesTerminal::Impl::afterEscape() {
  // Whatever belongs to the same key sequence has already arrived: ncurses
  // waited ESCDELAY after the Esc byte. So only look at what is waiting.
  std::optional<Input> next = fetch(0);
  if (!next) return kKeyEsc;
  if (next->isCode) {
    // Esc followed by a function key is how many terminals send Alt with it.
    Key key = translateCode(next->value);
    const int code = scanCode(key);
    if (code >= scan::kF1 && code <= scan::kF10)
      return extendedKey(code - scan::kF1 + scan::kAltF1);
    if (!key.empty()) pending.push_back(key);
    return kKeyEsc;
  }
  const int c = next->value;
  if (c == '[' || c == 'O') {
    std::string sequence = {'\x1b', static_cast<char>(c)};
    while (sequence.size() < 16) {
      std::optional<Input> more = fetch(0);
      if (!more || more->isCode) break;
      sequence.push_back(static_cast<char>(more->value));
      const int m = more->value;
      const bool linuxFunctionKey = c == '[' && sequence.size() == 3 && m == '[';
      if (linuxFunctionKey) continue;
      const bool modifierDigit = c == 'O' && m >= '0' && m <= '9';
      if (!modifierDigit && m >= 0x40 && m <= 0x7E) break;
    }
    if (sequence.size() == 2) return c == 'O' ? extendedKey(altLetterScanCode('O')) : kKeyEsc;
    return parseSequence(sequence);
  }
  if (const int alt = altLetterScanCode(c); alt != 0 && c < 0x80) return extendedKey(alt);
  if (utf8) {
    unget_wch(static_cast<wchar_t>(c));
  } else {
    ungetch(c);
  }
  return kKeyEsc;
}

Key CursesTerminal::Impl::translate(const Input& in) {
  if (in.isCode) return translateCode(in.value);
  const int c = in.value;
  switch (c) {
    case 27:
      return afterEscape();
    case 8:
    case 127:
      return kKeyBackspace;
    case 10:
    case 13:
      return kKeyEnter;
    default:
      break;
  }
  if (c < 0x80) return Key(1, static_cast<char>(c));
  if (utf8) {
    const int character = unicodeToCp437(static_cast<char32_t>(c));
    return character < 0 ? Key{} : Key(1, static_cast<char>(character));
  }
  // A byte with the eighth bit set in a single-byte locale: a terminal that
  // sends Alt as the meta bit.
  if (const int alt = altLetterScanCode(c & 0x7F); alt != 0) return extendedKey(alt);
  return c <= 0xFF ? Key(1, static_cast<char>(c)) : Key{};
}

// ---------------------------------------------------------------------------

CursesTerminal::CursesTerminal(const Screen& screen) : CursesTerminal() { show(screen); }

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>(nullptr)) {
  impl_->start();
  gActiveTerminal = this;
  gPreviousTerminate = std::set_terminate(restoreOnTerminate);
}

void CursesTerminal::show(const Screen& screen) {
  impl_->screen = &screen;
  impl_->shownValid = false;
  impl_->paint();
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::restore() {
  if (!impl_->active) return;
  impl_->stop();
  if (gActiveTerminal == this) {
    gActiveTerminal = nullptr;
    std::set_terminate(gPreviousTerminate);
  }
}

void CursesTerminal::refresh() { impl_->paint(); }

void CursesTerminal::screenChanged() {
  if (impl_->active && Clock::now() - impl_->lastRefresh >= kRefreshInterval) impl_->paint();
}

void CursesTerminal::bell() {
  if (impl_->active) beep();
}

Key CursesTerminal::readKey() {
  if (!impl_->pending.empty()) {
    Key key = impl_->pending.front();
    impl_->pending.pop_front();
    return key;
  }
  if (!impl_->active) return Key{};
  screenChanged();
  while (std::optional<Input> in = impl_->fetch(0)) {
    Key key = impl_->translate(*in);
    if (!key.empty()) return key;
    if (!impl_->pending.empty()) return readKey();
  }
  return Key{};
}

Key CursesTerminal::waitKey() {
  if (!impl_->active) throw std::runtime_error("the terminal has been closed");
  impl_->paint();
  for (;;) {
    if (!impl_->pending.empty()) {
      Key key = impl_->pending.front();
      impl_->pending.pop_front();
      return key;
    }
    std::optional<Input> in = impl_->fetch(-1);
    if (!in) {
      // Interrupted, or the terminal went away: look before trying again so
      // that a closed input never spins.
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        throw std::runtime_error("the terminal was closed");
      continue;
    }
    Key key = impl_->translate(*in);
    if (!key.empty()) return key;
  }
}

// ---------------------------------------------------------------------------

int runKeyEcho(Console& console) {
  constexpr int kLastKeyRow = 3;
  constexpr int kCountRow = 4;
  constexpr int kHistoryTop = 6;
  constexpr int kHistoryRows = 15;
  console.setColor(kLightGrey, kBlack);
  console.clear();
  console.writeAt(1, 1,
                  "KORVAL key echo: every key shows its DOS code. Esc twice in a row leaves.");
  console.writeAt(kLastKeyRow, 1, "Last key:");
  console.writeAt(kCountRow, 1, "Keys: 0");
  std::deque<std::string> history;
  int count = 0;
  bool lastWasEsc = false;
  for (;;) {
    const Key key = console.waitKey();
    if (key.empty()) continue;
    ++count;
    std::string text = isExtended(key)
                           ? "KEY 0 " + std::to_string(scanCode(key))
                           : "KEY " + std::to_string(static_cast<unsigned char>(key[0]));
    text.resize(20, ' ');
    console.writeAt(kLastKeyRow, 11, text);
    console.writeAt(kCountRow, 1, "Keys: " + std::to_string(count) + "     ");
    history.push_back(text);
    if (history.size() > kHistoryRows) history.pop_front();
    for (std::size_t i = 0; i < history.size(); ++i)
      console.writeAt(kHistoryTop + static_cast<int>(i), 1, history[i]);
    console.locate(kLastKeyRow, 11);
    if (key == kKeyEsc) {
      if (lastWasEsc) break;
      lastWasEsc = true;
    } else {
      lastWasEsc = false;
    }
  }
  return 0;
}

}  // namespace korval
