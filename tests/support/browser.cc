/*
 * Runs headless Chromium to learn how it lays out or paints an SVG file. Both entry points find
 * the browser, make a temporary directory for its profile and working files, run it, delete the
 * directory, and only then interpret what came back. One reads text boxes from the printed page,
 * the other decodes a PNG. A missing browser or directory gives an empty result with a reason and
 * leaves the failed flag unset, so callers can tell a gap in the environment from a wrong picture.
 */
#include "tests/support/browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tests/support/external_tool.h"

namespace korval::testing {

namespace {

std::optional<std::string> findBrowser() {
  std::vector<std::string> names;
  // getenv returns null for an unset variable, so the pointer is tested before its first
  // character. An empty value adds no name.
  if (const char* chosen = std::getenv("KORVAL_CHROMIUM"); chosen && *chosen) {
    names.push_back(chosen);
  }
  names.insert(names.end(), {"chromium", "chromium-browser"});
  return findProgram(names);
}

}  // namespace

TextLayout layOutSvgText(const std::string& svgPath) {
  TextLayout layout;
  const std::optional<std::string> browser = findBrowser();
  if (!browser) {
    layout.whyNot = "no chromium in PATH (Debian package chromium; .ci/run installs it)";
    return layout;
  }
  const std::string work = makeTempDirectory("korval-layout");
  if (work.empty()) {
    layout.whyNot = "no temporary directory for the browser's profile";
    return layout;
  }
  std::ifstream in(svgPath, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An XML declaration may stand only at the very start of an XML document, and here the SVG goes
  // into the body of an HTML page.
  if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find("?>") + 2);
  // The page writes the boxes as text between two marks, which
  // --dump-dom prints with the rest of the page.
  const std::string page =
      "<!DOCTYPE html><html><body style=\"margin:0\">" + svg +
      "<pre id=\"boxes\"></pre><script>"
      "const boxes = [];"
      "for (const t of document.querySelectorAll('svg text')) {"
      "  const b = t.getBoundingClientRect();"
      "  boxes.push([b.left, b.top, b.right, b.bottom].join(' ') + ' ' + t.textContent);"
      "}"
      "document.getElementById('boxes').textContent = 'BOXES\\n' + boxes.join('\\n') + "
      "'\\nEND';"
      "</script></body></html>";
  const std::string pagePath = work + "/page.html";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the browser opens it.
  std::ofstream(pagePath, std::ios::binary) << page;
  std::vector<std::string> argv{*browser,
                                "--headless",
                                "--disable-gpu",
                                "--no-first-run",
                                "--mute-audio",
                                "--force-device-scale-factor=1",
                                "--user-data-dir=" + work + "/profile",
                                "--dump-dom"};
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("file://" + pagePath);
  const ToolRun run = runTool(argv, 90);
  std::error_code ignored;
  // Done before the output is judged, so each return below leaves no directory behind. With an
  // error code a failed deletion does not throw.
  std::filesystem::remove_all(work, ignored);
  // The dump also contains the script's source, but there the marks are followed or preceded by a
  // backslash and an n. Searching for a real line break finds only the text the script wrote.
  const std::size_t start = run.output.find("BOXES\n");
  const std::size_t end = run.output.find("\nEND", start == std::string::npos ? 0 : start);
  if (!run.started || start == std::string::npos || end == std::string::npos) {
    layout.whyNot = "chromium did not lay out the page (status " + std::to_string(run.status) +
                    "): " + run.output.substr(0, 600);
    // Only a run that ended with status 0 and still lacks the marks counts as a fault; another
    // status is treated as a browser that could not do the job.
    layout.failed = run.started && run.status == 0;
    return layout;
  }
  std::vector<TextBox> boxes;
  // 6 is the length of the opening mark with its line break. A page without text elements gives an
  // empty slice and so an empty list, which differs from no list at all.
  std::istringstream lines(run.output.substr(start + 6, end - start - 6));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    TextBox box;
    // A line that does not begin with four numbers is passed over, such as the continuation of a
    // text that itself contains a line break.
    if (!(fields >> box.left >> box.top >> box.right >> box.bottom)) continue;
    // Skips the blank after the fourth number, then takes the rest of the line, so blanks inside
    // the text survive.
    std::getline(fields >> std::ws, box.text);
    boxes.push_back(box);
  }
  layout.boxes = std::move(boxes);
  return layout;
}

Screenshot screenshotFile(const std::string& path, int width, int height) {
  Screenshot shot;
  const std::optional<std::string> browser = findBrowser();
  if (!browser) {
    shot.whyNot = "no chromium in PATH (Debian package chromium; .ci/run installs it)";
    return shot;
  }
  const std::string work = makeTempDirectory("korval-browser");
  if (work.empty()) {
    shot.whyNot = "no temporary directory for the browser's profile";
    return shot;
  }
  const std::string png = work + "/shot.png";
  // The scale factor of 1 makes one CSS pixel one image pixel, so the window size is also the size
  // asked of the screenshot.
  std::vector<std::string> argv{
      *browser,
      "--headless",
      "--disable-gpu",
      "--hide-scrollbars",
      "--no-first-run",
      "--mute-audio",
      "--force-device-scale-factor=1",
      "--user-data-dir=" + work + "/profile",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
      "--screenshot=" + png};
  // The sandbox refuses to run for root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  // A file URL needs a full path, whereas the caller may pass one relative to the working
  // directory.
  argv.push_back("file://" + std::filesystem::absolute(path).string());

  const ToolRun run = runTool(argv, 90);
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  // A non-zero status is tolerated when a picture was written; decoding then decides. A run with
  // status 0 but no file passes this test too and goes on to the decoder with no bytes.
  if (!run.started || (run.status != 0 && bytes.empty())) {
    shot.whyNot = "chromium did not start (status " + std::to_string(run.status) +
                  "): " + run.output.substr(0, 600);
    return shot;
  }
  std::string error;
  shot.image = decodePng(bytes, error);
  if (!shot.image) {
    shot.failed = true;
    shot.whyNot = "chromium ran but gave no usable screenshot: " + error;
  }
  return shot;
}

}  // namespace korval::testing
