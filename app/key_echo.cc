/*
 * Reads keys one at a time and, for each, redraws the last code, the running count and a rolling
 * history, until two Escs in a row end the loop. All state is local, so each call starts from
 * zero.
 */
#include "app/key_echo.h"

#include <deque>
#include <string>

namespace korval {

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
    // An empty key is not counted and leaves lastWasEsc alone, so it does not break up a pair of
    // Escs.
    if (key.empty()) continue;
    ++count;
    // The cast keeps bytes above 127 positive where char is signed: 0x84 shows as 132, not -124.
    std::string text = isExtended(key)
                           ? "KEY 0 " + std::to_string(scanCode(key))
                           : "KEY " + std::to_string(static_cast<unsigned char>(key[0]));
    // The padding wipes a longer text drawn before: "KEY 9" after "KEY 0 59" would otherwise leave
    // its tail.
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
