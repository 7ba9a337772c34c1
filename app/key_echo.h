#pragma once

// The key echo (korval --key-echo): a screen that shows the DOS code of every
// key the terminal delivers, for checking a terminal's keys by hand and for
// the end-to-end terminal tests.

#include "console/console.h"

namespace korval {

/// Shows each key's DOS code ("KEY 97", "KEY 0 59") with a count and the
/// last fifteen keys, until Esc is pressed twice in a row; returns 0.
int runKeyEcho(Console& console);

}  // namespace korval
