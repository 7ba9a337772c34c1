// End-to-end tests of the real terminal: the probe program runs in a detached
// tmux session of exactly 80x25 on a private socket; keys go in with
// send-keys and the screen comes back with capture-pane. Every wait is
// bounded.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux_session.h"

namespace {

using korval::testing::haveTmux;
using korval::testing::splitLines;
using korval::testing::TmuxSession;

const std::string kProbe = KORVAL_BINARY_DIR "/tests/terminal_probe";

/// A script that runs the probe and then reports how it ended and whether
/// the terminal modes are as they were before it started.
std::string ttyStateFile(const char* when) {
  return "/tmp/korval-tty-" + std::to_string(getpid()) + "-" + when;
}

std::string probeScript(const std::string& mode, const std::string& environment) {
  const std::string before = ttyStateFile("before");
  const std::string after = ttyStateFile("after");
  return "trap : INT; stty -g > " + before + "; env " + environment + " " + kProbe + " " + mode +
         "; echo EXIT=$?; stty -g > " + after + "; cmp -s " + before + " " + after +
         " && echo TTY-RESTORED; rm -f " + before + " " + after + "; sleep 60";
}

/// The SGR parameters of the escape sequences right before text on its line.
std::set<std::string> styleBefore(const std::string& screen, const std::string& text) {
  std::set<std::string> params;
  const std::size_t at = screen.find(text);
  if (at == std::string::npos) return params;
  std::size_t end = at;
  while (end > 0 && screen[end - 1] == 'm') {
    const std::size_t start = screen.rfind("\x1b[", end - 1);
    if (start == std::string::npos || screen.find('\n', start) < end) break;
    std::string body = screen.substr(start + 2, end - 1 - (start + 2));
    std::istringstream in(body);
    for (std::string param; std::getline(in, param, ';');) params.insert(param);
    end = start;
  }
  return params;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed; the terminal tests need it";
    if (access(kProbe.c_str(), X_OK) != 0) FAIL() << "terminal_probe not built: " << kProbe;
    setenv("LANG", "C.UTF-8", 1);
  }
  // A session ended before its script got to its own clean-up leaves these.
  void TearDown() override {
    std::remove(ttyStateFile("before").c_str());
    std::remove(ttyStateFile("after").c_str());
  }
};

TEST_F(TerminalTest, FramesCp437TextAndScreenEdges) {
  TmuxSession tmux(probeScript("demo", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
  const std::vector<std::string> rows = splitLines(tmux.capture());
  ASSERT_GE(rows.size(), 25u);
  auto line = [](const std::string& corner, const std::string& bar, int count,
                 const std::string& end) {
    std::string text = corner;
    for (int i = 0; i < count; ++i) text += bar;
    return text + end;
  };
  EXPECT_EQ(rows[0], line("╔", "═", 18, "╗") + " " + line("┌", "─", 18, "┐") + " " +
                         std::string(20, '*') + std::string(18, ' '));
  EXPECT_EQ(rows[1].substr(0, 12), "║ DOUBLE  ");
  EXPECT_EQ(rows[3], line("╚", "═", 18, "╝") + " " + line("└", "─", 18, "┘") + " " +
                         std::string(20, '*') + std::string(18, ' '));
  const std::string cp437 = "CP437: Çüéß░▒▓█☺☻♥▲▼⌂π°½£";
  EXPECT_EQ(rows[5], cp437 + std::string(80 - 25, ' '));
  EXPECT_EQ(rows[13].substr(0, 20), "│ inside the box  ");
  // The box's corner in row 24, column 80 did not scroll the screen.
  EXPECT_EQ(rows[23], line("└", "─", 78, "┘"));
  EXPECT_EQ(rows[24], "ROW25" + std::string(72, ' ') + "END");
}

TEST_F(TerminalTest, LineDrawingFallbackOutsideUtf8) {
  TmuxSession tmux(probeScript("demo", "LANG=C LC_ALL=C TERM=screen"));
  ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
  // capture-pane shows the line-drawing set as its letters after a shift-out
  // (SO, 0x0E): l q k are the top corners and line, m j the bottom corners.
  // Double frames fall back to the single lines of that set.
  const std::vector<std::string> rows = splitLines(tmux.capture(true));
  ASSERT_GE(rows.size(), 24u);
  EXPECT_NE(rows[0].find("\x0elqqqqqqqqqqqqqqqqqqk\x0f \x0elqqqqqqqqqqqqqqqqqqk\x0f *****"),
            std::string::npos);
  // (The shift-out state carries on from one row to the next.)
  EXPECT_NE(rows[23].find("m" + std::string(78, 'q') + "j"), std::string::npos) << rows[23];
  // Letters the locale cannot show become '?'; shades, blocks and the few
  // symbols of the set come from it.
  EXPECT_NE(rows[5].find("CP437: ????\x0e"
                         "aaa0\x0f???"),
            std::string::npos)
      << rows[5];
}

TEST_F(TerminalTest, Colours) {
  struct Case {
    const char* term;
    std::set<std::string> keyCaption, bright;
  };
  const Case cases[] = {
      {"tmux-256color", {"30", "47"}, {"97"}},
      {"screen", {"30", "47"}, {"1"}},
      {"vt100", {"7"}, {"1"}},  // no colour: reverse video and bold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TmuxSession tmux(probeScript("demo", std::string("LANG=C.UTF-8 TERM=") + c.term));
    ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
    const std::string screen = tmux.capture(true);
    std::set<std::string> caption = styleBefore(screen, " ENTER ");
    for (const std::string& param : c.keyCaption) EXPECT_TRUE(caption.count(param)) << param;
    std::set<std::string> bright = styleBefore(screen, "BRIGHT");
    for (const std::string& param : c.bright) EXPECT_TRUE(bright.count(param)) << param;
    // The ordinary text after the caption is back to plain light grey.
    EXPECT_FALSE(styleBefore(screen, "-Selection OK").count("7"));
    EXPECT_FALSE(styleBefore(screen, "-Selection OK").count("47"));
  }
}

TEST_F(TerminalTest, KeysArriveAsDosCodes) {
  struct Case {
    const char* keys;  // tmux send-keys arguments
    const char* shown;
  };
  const Case cases[] = {
      {"F1", "KEY 0 59"},     {"F2", "KEY 0 60"},       {"F5", "KEY 0 63"},
      {"F7", "KEY 0 65"},     {"F10", "KEY 0 68"},      {"M-F1", "KEY 0 104"},
      {"M-F10", "KEY 0 113"}, {"C-F1", "KEY 0 94"},     {"C-F2", "KEY 0 95"},
      {"Up", "KEY 0 72"},     {"Down", "KEY 0 80"},     {"Left", "KEY 0 75"},
      {"Right", "KEY 0 77"},  {"Home", "KEY 0 71"},     {"End", "KEY 0 79"},
      {"IC", "KEY 0 82"},     {"DC", "KEY 0 83"},       {"PPage", "KEY 0 73"},
      {"NPage", "KEY 0 81"},  {"C-PPage", "KEY 0 132"}, {"C-NPage", "KEY 0 118"},
      {"Tab", "KEY 9"},       {"BTab", "KEY 0 15"},     {"Enter", "KEY 13"},
      {"BSpace", "KEY 8"},    {"C-h", "KEY 8"},         {"C-y", "KEY 25"},
      {"M-q", "KEY 0 16"},    {"M-Q", "KEY 0 16"},      {"M-p", "KEY 0 25"},
      {"M-a", "KEY 0 30"},    {"M-l", "KEY 0 38"},      {"M-z", "KEY 0 44"},
      {"M-m", "KEY 0 50"},    {"M-c", "KEY 0 46"},      {"Escape", "KEY 27"},
      {"a", "KEY 97"},        {"Z", "KEY 90"},          {"'~'", "KEY 126"},
      {"é", "KEY 130"},       {"ß", "KEY 225"},         {"Space", "KEY 32"},
  };
  TmuxSession tmux(probeScript("echo", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("Keys: 0")) << tmux.capture();
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    tmux.sendKeys(c.keys);
    const std::string counted = "Keys: " + std::to_string(++count) + " ";
    ASSERT_TRUE(tmux.waitForText(counted)) << tmux.capture();
    EXPECT_EQ(tmux.row(3).substr(0, 30),
              "Last key: " + (c.shown + std::string(20, ' ')).substr(0, 20));
  }
}

TEST_F(TerminalTest, EscToldFromAltLetterAndEscTwiceLeaves) {
  TmuxSession tmux(probeScript("echo", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("Keys: 0")) << tmux.capture();
  tmux.sendKeys("Escape");
  ASSERT_TRUE(tmux.waitForText("Keys: 1 ")) << tmux.capture();
  EXPECT_EQ(tmux.row(3).substr(0, 16), "Last key: KEY 27");
  // q typed after the Esc has been taken is a plain q, not Alt-Q.
  tmux.sendKeys("q");
  ASSERT_TRUE(tmux.waitForText("Keys: 2 ")) << tmux.capture();
  EXPECT_EQ(tmux.row(3).substr(0, 18), "Last key: KEY 113 ");
  tmux.sendKeys("M-q");
  ASSERT_TRUE(tmux.waitForText("Keys: 3 ")) << tmux.capture();
  EXPECT_EQ(tmux.row(3).substr(0, 19), "Last key: KEY 0 16 ");
  // Two Esc bytes in one burst are two Esc keys, and end the echo.
  tmux.sendKeys("Escape Escape");
  EXPECT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
  EXPECT_TRUE(tmux.waitForText("TTY-RESTORED")) << tmux.capture();
}

TEST_F(TerminalTest, KeysTypedWhileBusyArriveInOrder) {
  TmuxSession tmux(probeScript("busy", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("BUSY")) << tmux.capture();
  tmux.sendKeys("a b F1 c");
  ASSERT_TRUE(tmux.waitForText("Keys: 4 ")) << tmux.capture();
  const std::vector<std::string> rows = splitLines(tmux.capture());
  ASSERT_GE(rows.size(), 9u);
  EXPECT_EQ(rows[5].substr(0, 8), "KEY 97  ");
  EXPECT_EQ(rows[6].substr(0, 8), "KEY 98  ");
  EXPECT_EQ(rows[7].substr(0, 9), "KEY 0 59 ");
  EXPECT_EQ(rows[8].substr(0, 8), "KEY 99  ");
}

TEST_F(TerminalTest, SmallTerminalShowsMessageAndResizeRedraws) {
  TmuxSession tmux(probeScript("demo", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
  tmux.tmux("resize-window -t korval -x 80 -y 24");
  ASSERT_TRUE(tmux.waitForText("This terminal has 80 columns and 24 rows.")) << tmux.capture();
  const std::string message = tmux.capture();
  EXPECT_NE(message.find("KORVAL needs at least 80 columns and 25 rows."), std::string::npos);
  EXPECT_EQ(message.find("DOUBLE"), std::string::npos);
  tmux.tmux("resize-window -t korval -x 80 -y 25");
  ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("KORVAL needs"), std::string::npos);
  EXPECT_EQ(tmux.row(2).substr(0, 12), "║ DOUBLE  ");
  tmux.sendKeys("x");
  EXPECT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
}

TEST_F(TerminalTest, KeysWhileTooSmallRingTheBellAndAreDropped) {
  TmuxSession tmux(probeScript("echo", "LANG=C.UTF-8 TERM=tmux-256color"));
  ASSERT_TRUE(tmux.waitForText("Keys: 0")) << tmux.capture();
  const std::string before = tmux.capture();
  tmux.tmux("resize-window -t korval -x 79 -y 25");
  ASSERT_TRUE(tmux.waitForText("This terminal has 79 columns and 25 rows.")) << tmux.capture();
  ASSERT_EQ(tmux.tmux("display-message -p -t korval '#{window_bell_flag}'"), "0\n");
  tmux.sendKeys("a F1 Escape Escape");
  ASSERT_TRUE(tmux.waitFor([&](const std::string&) {
    return tmux.tmux("display-message -p -t korval '#{window_bell_flag}'") == "1\n";
  })) << "no bell";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.tmux("resize-window -t korval -x 80 -y 25");
  ASSERT_TRUE(tmux.waitForText("Keys: 0")) << tmux.capture();
  // The screen is back as it was, and none of the keys reached the echo
  // (the two Esc keys would have ended it).
  EXPECT_EQ(tmux.capture(), before);
  tmux.sendKeys("c");
  ASSERT_TRUE(tmux.waitForText("Keys: 1 ")) << tmux.capture();
  EXPECT_EQ(tmux.row(3).substr(0, 18), "Last key: KEY 99  ");
  EXPECT_EQ(tmux.row(6).substr(0, 8), "KEY 99  ");
}

TEST_F(TerminalTest, TerminalRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    std::function<void(const TmuxSession&)> end;
    const char* exit;
  };
  auto signal = [](int number) {
    return [number](const TmuxSession& tmux) {
      for (int child : tmux.paneChildren()) kill(child, number);
    };
  };
  const Case cases[] = {
      {"a key", [](const TmuxSession& tmux) { tmux.sendKeys("Enter"); }, "EXIT=0"},
      {"Ctrl-C", [](const TmuxSession& tmux) { tmux.sendKeys("C-c"); }, "EXIT=130"},
      {"SIGTERM", signal(SIGTERM), "EXIT=143"},
      {"SIGHUP", signal(SIGHUP), "EXIT=129"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux(probeScript("demo", "LANG=C.UTF-8 TERM=tmux-256color"));
    ASSERT_TRUE(tmux.waitForText("ROW25")) << tmux.capture();
    c.end(tmux);
    ASSERT_TRUE(tmux.waitForText(c.exit)) << tmux.capture();
    EXPECT_TRUE(tmux.waitForText("TTY-RESTORED")) << tmux.capture();
    // Back on the normal screen: the probe's frames are gone.
    EXPECT_EQ(tmux.capture().find("DOUBLE"), std::string::npos);
    EXPECT_EQ(tmux.capture(true).find("\x1b[7m"), std::string::npos);
  }
}

}  // namespace
