// The real program in a real terminal: build/korval runs in tmux on the main
// paths an operator takes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux_session.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

// The path is joined at compile time by literal concatenation, so KORVAL_BINARY_DIR must be
// defined as a string literal.
const std::string kKorval = KORVAL_BINARY_DIR "/korval";

// Strips blanks on the right only, since the tests also check how far a row is indented. For "WPX
// " the last other character is at 2 and the erase starts at 3. In a row of nothing but blanks the
// search gives npos, which wraps to 0 when 1 is added, so the result is empty.
std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Gives each test a home directory of its own holding a copy of the sample log. The process id and
// the test name in the path keep tests that run side by side apart.
class KorvalTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no directory is made and the test body does not run.
    if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed; these tests need it";
    home_ = fs::temp_directory_path() /
            ("korval-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a broken-off run with the same process id may have left; copy_file below throws
    // if its target already exists.
    fs::remove_all(home_);
    fs::create_directories(home_ / "KMR");
    // The copy gets a lower-case name on purpose: the screens show it in upper case, and the
    // program still has to find it.
    fs::copy_file(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR",
                  home_ / "KMR" / "93wpxcw.kmr");
  }
  void TearDown() override { fs::remove_all(home_); }

  /// Runs korval with the arguments in the test's own home directory and
  /// reports its exit status on the screen when it ends.
  std::string script(const std::string& arguments) const {
    // The arguments go in as raw shell text, so a caller must quote paths itself. The semicolon
    // before echo lets the status appear after a failure too, and the sleep keeps the pane open
    // long enough to read it.
    return "cd " + testing::quote(home_.string()) +
           " && env HOME=" + testing::quote(home_.string()) + " LANG=C.UTF-8 TERM=tmux-256color " +
           kKorval + " " + arguments + "; echo EXIT=$?; sleep 60";
  }

  // Serves as HOME, as the working directory and as the root of drive C: on the screens, so
  // KMR/93wpxcw.kmr in here is shown as C:\KMR\93WPXCW.KMR.
  fs::path home_;
};

TEST_F(KorvalTmuxTest, TypedLogToMenuToQuit) {
  TmuxSession tmux(script(""));
  ASSERT_TRUE(tmux.waitForText("Enter identifier of logs for this session:")) << tmux.capture();
  tmux.sendKeys("93wpxcw Enter");
  ASSERT_TRUE(tmux.waitForText("Enter full path (including drive) for files:")) << tmux.capture();
  EXPECT_NE(tmux.row(13).find("93WPXCW "), std::string::npos) << tmux.row(13);
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Make Selection:")) << tmux.capture();
  // The indents line the three labels up at their colons: 24 + 12, 28 + 8 and 31 + 5 characters
  // all come to 36.
  EXPECT_EQ(trimmed(tmux.row(9)), std::string(24, ' ') + "Log File ID: C:\\KMR\\93WPXCW.KMR");
  EXPECT_EQ(trimmed(tmux.row(10)), std::string(28, ' ') + "Contest: WPX");
  EXPECT_EQ(trimmed(tmux.row(11)), std::string(31, ' ') + "Mode: CW");
  tmux.sendKeys("a Enter");
  ASSERT_TRUE(
      tmux.waitFor([&](const std::string&) { return fs::exists(home_ / "KMR" / "93WPXCW.ASC"); }));
  tmux.sendKeys("q");
  ASSERT_TRUE(tmux.waitForText("Quit Program (Y/N)?:N")) << tmux.capture();
  tmux.sendKeys("y");
  ASSERT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
  // The log itself was only read.
  std::ifstream sample(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR", std::ios::binary);
  std::ifstream log(home_ / "KMR" / "93wpxcw.kmr", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sample), {}),
            std::string(std::istreambuf_iterator<char>(log), {}));
}

// The name is shown as chosen before the file is opened, so the error comes only after Enter. Any
// key then ends the program with status 1.
TEST_F(KorvalTmuxTest, MissingCommandLineLogIsExplainedThenEnds) {
  TmuxSession tmux(script("nosuch"));
  ASSERT_TRUE(tmux.waitForText("Chosen log file is: C:\\KMR\\NOSUCH.KMR")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("FILE OR DISK ERROR!!")) << tmux.capture();
  EXPECT_NE(tmux.row(16).find("Cannot open the specified file: C:\\KMR\\NOSUCH.KMR"),
            std::string::npos);
  EXPECT_NE(tmux.row(17).find("Press any key to quit program."), std::string::npos);
  tmux.sendKeys("x");
  ASSERT_TRUE(tmux.waitForText("EXIT=1")) << tmux.capture();
}

TEST_F(KorvalTmuxTest, TerminalsThatCannotShowTheScreenAreRefused) {
  struct Case {
    const char* environment;
    const char* message;
  };
  // The environment text is spliced unquoted into the env command, so "-u TERM" arrives as an
  // option and its operand. That removes the variable, while "TERM=" leaves it set but empty; both
  // must give the same message.
  const Case cases[] = {
      {"TERM=dumb",
       "korval: TERM=dumb: cannot move the cursor; KORVAL needs a full-screen terminal (terminfo "
       "cup)"},
      {"TERM=no-such-terminal",
       "korval: TERM=no-such-terminal: unknown terminal type; set TERM to a type that terminfo "
       "knows"},
      {"-u TERM", "korval: TERM is not set; set it to the terminal's type, such as xterm-256color"},
      {"TERM=", "korval: TERM is not set; set it to the terminal's type, such as xterm-256color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    // Built by hand because script() sets a working TERM of its own.
    TmuxSession tmux("cd " + testing::quote(home_.string()) + " && env " + c.environment +
                     " HOME=" + testing::quote(home_.string()) + " LANG=C.UTF-8 " + kKorval +
                     " 93wpxcw; echo EXIT=$?; sleep 60");
    // Waits for any status, so that a wrong one fails in the comparison below instead of as a
    // timeout.
    ASSERT_TRUE(tmux.waitForText("EXIT=")) << tmux.capture();
    // Wrapped rows joined again: the message is one line, then the status.
    const std::vector<std::string> lines =
        testing::splitLines(tmux.tmux("capture-pane -p -J -t korval"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.message);
    EXPECT_EQ(lines[1], "EXIT=2");
  }
}

TEST_F(KorvalTmuxTest, KeysWhileTheTerminalIsTooSmallDoNothing) {
  TmuxSession tmux(script("93wpxcw"));
  ASSERT_TRUE(tmux.waitForText("Chosen log file is:")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Make Selection:")) << tmux.capture();
  const std::string menu = tmux.capture();
  // tmux ends its answer with a newline, hence "0\n" and "1\n" in the comparisons.
  auto bell = [&] { return tmux.tmux("display-message -p -t korval '#{window_bell_flag}'"); };
  // The flag has to start clear, or the wait below would pass without the dropped keys having
  // rung.
  ASSERT_EQ(bell(), "0\n");
  tmux.tmux("resize-window -t korval -x 80 -y 24");
  ASSERT_TRUE(tmux.waitForText("KORVAL needs at least 80 columns and 25 rows.")) << tmux.capture();
  // Blind, these would write the dupe sheets and then quit.
  tmux.sendKeys("d Enter q y");
  ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return bell() == "1\n"; })) << "no bell";
  // The bell proves only that one key was handled. The pause lets the others be read while the
  // screen is still too small; a late q would otherwise reach the menu.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.tmux("resize-window -t korval -x 80 -y 25");
  ASSERT_TRUE(tmux.waitForText("Make Selection:")) << tmux.capture();
  EXPECT_EQ(tmux.capture(), menu);
  for (const auto& entry : fs::directory_iterator(home_ / "KMR"))
    EXPECT_EQ(entry.path().filename(), "93wpxcw.kmr");
  // The program goes on at the menu where it waited.
  tmux.sendKeys("q");
  ASSERT_TRUE(tmux.waitForText("Quit Program (Y/N)?:N")) << tmux.capture();
  tmux.sendKeys("y");
  EXPECT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
}

TEST_F(KorvalTmuxTest, ALongHostPathNeitherWrapsNorStaysBehind) {
  fs::path directory = home_ / "Documents" / "contest-logs";
  for (int year = 1990; year <= 1993; ++year) directory /= "season-" + std::to_string(year);
  fs::create_directories(directory);
  fs::copy_file(home_ / "KMR" / "93wpxcw.kmr", directory / "93wpxcw.kmr");
  // Guards the premise: the path must be longer than an 80-column row.
  ASSERT_GT(directory.string().size(), 100u);
  TmuxSession tmux(script(testing::quote((directory / "93wpxcw").string())));
  ASSERT_TRUE(tmux.waitForText("Chosen log file is: ")) << tmux.capture();
  // The frame's right side stays, with column 79 blank before it.
  EXPECT_EQ(tmux.row(12).substr(tmux.row(12).size() - 4), " \u2502") << tmux.row(12);
  // One frame character, 61 of text, 17 blanks and the other frame character make 80 columns; a
  // path that wrapped would break this row.
  EXPECT_EQ(tmux.row(13), "\u2502  If incorrect, press F1 to pick another file or ESC to quit." +
                              std::string(17, ' ') + "\u2502");
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Make Selection:")) << tmux.capture();
  // The whole path cannot fit in the row, so only its beginning and its end are checked.
  EXPECT_NE(tmux.row(9).find("Log File ID: /"), std::string::npos) << tmux.row(9);
  EXPECT_NE(tmux.row(9).find("/SEASON-1993/93WPXCW.KMR"), std::string::npos) << tmux.row(9);
  EXPECT_EQ(trimmed(tmux.row(10)), std::string(28, ' ') + "Contest: WPX");
  const std::string menu = tmux.capture();
  tmux.sendKeys("x Enter n n");
  ASSERT_TRUE(
      tmux.waitFor([&](const std::string&) { return fs::exists(directory / "93WPXCW.SDF"); }));
  // The file can exist before the program is done with it. Waiting for the identical menu makes
  // sure the next q is read there, and shows that nothing of the path was left on the screen.
  ASSERT_TRUE(tmux.waitFor([&](const std::string& screen) { return screen == menu; }))
      << tmux.capture();
  tmux.sendKeys("q y");
  EXPECT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
}

TEST_F(KorvalTmuxTest, TheExtrasScreenWritesAndChecksThenGoesBackToTheMenu) {
  TmuxSession tmux(script("93wpxcw"));
  ASSERT_TRUE(tmux.waitForText("Chosen log file is:")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Make Selection:")) << tmux.capture();
  const std::string menu = tmux.capture();
  tmux.sendKeys("e");
  ASSERT_TRUE(tmux.waitForText("K O R V A L   E X T R A S")) << tmux.capture();
  // Keys while the terminal is too small are dropped here too.
  const std::string extras = tmux.capture();
  auto bell = [&] { return tmux.tmux("display-message -p -t korval '#{window_bell_flag}'"); };
  tmux.tmux("resize-window -t korval -x 80 -y 24");
  ASSERT_TRUE(tmux.waitForText("KORVAL needs at least 80 columns and 25 rows.")) << tmux.capture();
  tmux.sendKeys("c Enter");
  ASSERT_TRUE(tmux.waitFor([&](const std::string&) { return bell() == "1\n"; })) << "no bell";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.tmux("resize-window -t korval -x 80 -y 25");
  ASSERT_TRUE(tmux.waitFor([&](const std::string& screen) { return screen == extras; }))
      << tmux.capture();
  EXPECT_FALSE(fs::exists(home_ / "KMR" / "93WPXCW.LOG"));
  // The Cabrillo and ADIF files through the form: no LOGID.STN yet.
  tmux.sendKeys("c Enter");
  ASSERT_TRUE(tmux.waitForText("S T A T I O N   P R O F I L E")) << tmux.capture();
  // F10 leaves the form, and the save question defaults to Y, so Enter alone accepts it.
  tmux.sendKeys("w6xyz F10");
  ASSERT_TRUE(tmux.waitForText("Save the profile to 93WPXCW.STN (Y/N)?:Y")) << tmux.capture();
  tmux.sendKeys("Enter");
  // The closing message names the last file, so the checks for files come after it.
  ASSERT_TRUE(tmux.waitForText("and 93WPXCW.ADI")) << tmux.capture();
  EXPECT_TRUE(fs::exists(home_ / "KMR" / "93WPXCW.LOG"));
  EXPECT_TRUE(fs::exists(home_ / "KMR" / "93WPXCW.STN"));
  // The chart, then the check's list and back.
  tmux.sendKeys("g Enter");
  ASSERT_TRUE(tmux.waitForText("Open it in a web browser")) << tmux.capture();
  EXPECT_TRUE(fs::exists(home_ / "KMR" / "93WPXCW.SVG"));
  tmux.sendKeys("k Enter");
  ASSERT_TRUE(tmux.waitForText("Check of 93WPXCW.KMR by the CQ WPX CW rules")) << tmux.capture();
  // The paging keys must stay within the list; only Escape leaves it, and a second Escape leaves
  // the extras screen.
  tmux.sendKeys("PageDown End Home Escape");
  ASSERT_TRUE(tmux.waitForText("K O R V A L   E X T R A S")) << tmux.capture();
  tmux.sendKeys("Escape");
  ASSERT_TRUE(tmux.waitFor([&](const std::string& screen) { return screen == menu; }))
      << tmux.capture();
  tmux.sendKeys("q y");
  EXPECT_TRUE(tmux.waitForText("EXIT=0")) << tmux.capture();
}

TEST_F(KorvalTmuxTest, WithoutATerminalPointsToBatchMode) {
  int status = 0;
  // Input from /dev/null and output into a pipe leave the program without a terminal on either
  // side. A pipeline ends with the status of its last command, here cat, so the text alone is
  // checked.
  const std::string output = testing::run(
      "cd " + testing::quote(home_.string()) + " && " + kKorval + " 93WPXCW </dev/null 2>&1 | cat",
      &status);
  EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
  EXPECT_NE(output.find("--batch"), std::string::npos) << output;
}

}  // namespace
}  // namespace korval
