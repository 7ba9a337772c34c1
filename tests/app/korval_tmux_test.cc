// The real program in a real terminal: build/korval runs in tmux on the main
// paths an operator takes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/tmux_session.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using testing::TmuxSession;

const std::string kKorval = KORVAL_BINARY_DIR "/korval";

std::string trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class KorvalTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::haveTmux()) GTEST_SKIP() << "tmux is not installed; these tests need it";
    home_ = fs::temp_directory_path() /
            ("korval-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "KMR");
    fs::copy_file(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR",
                  home_ / "KMR" / "93wpxcw.kmr");
  }
  void TearDown() override { fs::remove_all(home_); }

  /// Runs korval with the arguments in the test's own home directory and
  /// reports its exit status on the screen when it ends.
  std::string script(const std::string& arguments) const {
    return "cd " + testing::quote(home_.string()) +
           " && env HOME=" + testing::quote(home_.string()) + " LANG=C.UTF-8 TERM=tmux-256color " +
           kKorval + " " + arguments + "; echo EXIT=$?; sleep 60";
  }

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

TEST_F(KorvalTmuxTest, WithoutATerminalPointsToBatchMode) {
  int status = 0;
  const std::string output = testing::run(
      "cd " + testing::quote(home_.string()) + " && " + kKorval + " 93WPXCW </dev/null 2>&1 | cat",
      &status);
  EXPECT_NE(output.find("needs a terminal"), std::string::npos) << output;
  EXPECT_NE(output.find("--batch"), std::string::npos) << output;
}

}  // namespace
}  // namespace korval
