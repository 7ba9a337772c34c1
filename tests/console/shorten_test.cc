#include "console/shorten.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

TEST(ShortenTest, KeepsTheNamesStartAndEnd) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      // Texts that fit are left alone, up to the last column.
      {"C:\\KMR\\93WPXCW.KMR", 18, "C:\\KMR\\93WPXCW.KMR"},
      {"", 5, ""},
      // The drive or first directory, then the last directory and the file.
      {"C:\\KMR\\A\\B\\C\\93WPXCW.KMR", 22, "C:\\...\\C\\93WPXCW.KMR"},
      {"/home/op/Documents/contest-logs/93WPXCW.KMR", 40, "/home/.../contest-logs/93WPXCW.KMR"},
      {"./sub/dir/and/more/logs/93WPXCW.KMR", 24, "./.../logs/93WPXCW.KMR"},
      {"logs/one/two/three/93SSPH.KMR", 26, "logs/.../three/93SSPH.KMR"},
      // A label before the name is kept with the name's start.
      {"Log File ID: /home/op/Documents/contest-logs/93WPXCW.KMR", 56,
       "Log File ID: /home/op/Documents/contest-logs/93WPXCW.KMR"},
      {"Log File ID: /home/op/Documents/contest-logs/93WPXCW.KMR", 50,
       "Log File ID: /home/.../contest-logs/93WPXCW.KMR"},
      // Without room for the last directory, the file name alone.
      {"Log File ID: /home/op/Documents/contest-logs/93WPXCW.KMR", 40,
       "Log File ID: /home/.../93WPXCW.KMR"},
      // And what follows the name stays with its end.
      {"The path you have chosen: '/home/op/a/b/c/d/logs/' cannot be found. ", 61,
       "The path you have chosen: '/home/.../logs/' cannot be found. "},
      // A file name longer than the room: the head and as much of the end
      // as fits.
      {"Chosen log file is: ./ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.KMR", 40,
       "Chosen log file is: ./...Z0123456789.KMR"},
      // A head that leaves too little of the end: both ends by halves.
      {"/a-very-long-first-directory-name/x/93WPXCW.KMR", 20, "/a-very-...WPXCW.KMR"},
      // No name at all: both ends by halves.
      {"abcdefghijklmnopqrstuvwxyz", 11, "abcd...wxyz"},
      {"abcdefghij", 3, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const std::string shown = shortenToWidth(c.text, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), c.width);
  }
}

TEST(ShortenTest, EveryWidthFitsAndKeepsTheEnds) {
  std::string name = "/home/op";
  while (name.size() < 240) name += "/contest-logs";
  name += "/93WPXCW.KMR";
  for (std::size_t width = 4; width <= name.size() + 1; ++width) {
    SCOPED_TRACE(width);
    const std::string shown = shortenToWidth(name, width);
    EXPECT_LE(shown.size(), width);
    if (width >= name.size()) {
      EXPECT_EQ(shown, name);
      continue;
    }
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.back(), 'R');
    if (width >= 5) {
      EXPECT_EQ(shown.front(), '/');
    }
    if (width >= 6 + 3 + 13) {
      EXPECT_EQ(shown.substr(0, 9), "/home/...");
      EXPECT_EQ(shown.substr(shown.size() - 12), "/93WPXCW.KMR");
    }
  }
}

}  // namespace
}  // namespace korval
