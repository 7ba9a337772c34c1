#include "terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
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
#include "terminal/key_decoder.h"
#include "terminal/signal_restore.h"

namespace korval {

bool haveTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

namespace {

using Clock = std::chrono::steady_clock;

/// While work rewrites the screen (progress counters), the terminal is
/// brought up to date at most this often.
constexpr auto kRefreshInterval = std::chrono::milliseconds(20);

/// How long ncurses waits after Esc for the rest of a key sequence.
constexpr int kEscapeDelayMs = 25;

CursesTerminal* gActiveTerminal = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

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
  /// While the screen is hidden by the too-small message, a key would act on
  /// what the operator cannot see: it rings the bell and is dropped, and the
  /// program keeps waiting until the terminal is big enough again.
  bool refuseWhileTooSmall();

  std::optional<Input> fetch(int timeoutMs);
  Key translate(const Input& in);
  Key translateCode(int code);
  Key afterEscape();
};

void CursesTerminal::Impl::start() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  saveTerminalModes();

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
  armSignalRestore(restoreBytes);

  tooSmall = LINES < kScreenRows || COLS < kScreenColumns;
  clearok(curscr, TRUE);
}

void CursesTerminal::Impl::stop() {
  if (!active) return;
  disarmSignalRestore();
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
    if (const char letter = cp437LineDrawing(cell.character)) {
      mvwaddch(stdscr, row - 1, column - 1, NCURSES_ACS(letter) | attributes | COLOR_PAIR(pair));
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
  // curses takes a new size on its next update, before the resize reaches
  // the input; while work runs without reading keys, the screen comes back
  // (or gives way to the message) here.
  if ((LINES < kScreenRows || COLS < kScreenColumns) != tooSmall) {
    handleResize();
    return;
  }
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

bool CursesTerminal::Impl::refuseWhileTooSmall() {
  if (!tooSmall) return false;
  beep();
  return true;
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
  if (code >= KEY_F(1) && code <= KEY_F(10)) return namedKey(functionKey(code - KEY_F0));
  switch (code) {
    case KEY_UP:
      return namedKey(NamedKey::kUp);
    case KEY_DOWN:
      return namedKey(NamedKey::kDown);
    case KEY_LEFT:
      return namedKey(NamedKey::kLeft);
    case KEY_RIGHT:
      return namedKey(NamedKey::kRight);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return namedKey(NamedKey::kHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return namedKey(NamedKey::kEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return namedKey(NamedKey::kPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return namedKey(NamedKey::kPgDn);
    case KEY_IC:
      return namedKey(NamedKey::kIns);
    case KEY_DC:
      return namedKey(NamedKey::kDel);
    case KEY_BTAB:
      return namedKey(NamedKey::kShiftTab);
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
    key = decodeSequence(sequence);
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
      if (sequenceComplete(sequence)) break;
    }
    if (sequence.size() == 2) return c == 'O' ? extendedKey(altLetterScanCode('O')) : kKeyEsc;
    return decodeSequence(sequence);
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
  if (in.value == 27) return afterEscape();
  return decodeCharacter(in.value, utf8);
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
  for (;;) {
    Key key;
    if (!impl_->pending.empty()) {
      key = impl_->pending.front();
      impl_->pending.pop_front();
    } else {
      if (!impl_->active) return Key{};
      screenChanged();
      std::optional<Input> in = impl_->fetch(0);
      if (!in) return Key{};
      key = impl_->translate(*in);
    }
    if (!key.empty() && !impl_->refuseWhileTooSmall()) return key;
  }
}

Key CursesTerminal::waitKey() {
  if (!impl_->active) throw std::runtime_error("the terminal has been closed");
  impl_->paint();
  for (;;) {
    Key key;
    if (!impl_->pending.empty()) {
      key = impl_->pending.front();
      impl_->pending.pop_front();
    } else {
      std::optional<Input> in = impl_->fetch(-1);
      if (!in) {
        // Interrupted, or the terminal went away: look before trying again so
        // that a closed input never spins.
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
          throw std::runtime_error("the terminal was closed");
        continue;
      }
      key = impl_->translate(*in);
    }
    if (!key.empty() && !impl_->refuseWhileTooSmall()) return key;
  }
}

}  // namespace korval

// term.h defines a macro for every capability name (bell, lines, columns...),
// so it comes after the code above.
#include <term.h>

namespace korval {

std::string terminalTypeProblem() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0')
    return "TERM is not set; set it to the terminal's type, such as xterm-256color";
  const std::string named = std::string("TERM=") + type;
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != OK)
    return named + ": unknown terminal type; set TERM to a type that terminfo knows";
  char* cup = tigetstr(const_cast<char*>("cup"));
  const bool movesCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!movesCursor)
    return named + ": cannot move the cursor; KORVAL needs a full-screen terminal (terminfo cup)";
  return {};
}

}  // namespace korval
