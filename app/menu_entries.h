#pragma once

// How the main menu offers the outputs it runs, one entry each: its key,
// its yes/no question (the answer preset to yes), the blanks that clear the
// question after a yes, further questions that fill in the options, the
// blanks that erase rows 22 (and 23) afterwards, and where its progress is
// shown. The output itself (its files, its build function) is its row of
// the output table.

#include <span>
#include <string_view>

#include "app/output_table.h"
#include "console/console.h"

namespace korval {

struct ProgressPlaces;

struct MenuEntry {
  OutputId output;
  char key;  // upper case; the lower-case letter works too
  std::string_view question;
  int blanksAfterYes;
  void (*askOptions)(Console& console, OutputOptions& options);  // or null
  int eraseBlanks;
  bool eraseRow23;
  const ProgressPlaces* progress;
};

std::span<const MenuEntry> menuEntries();
/// The entry of a key (either case), or null.
const MenuEntry* findMenuEntry(char key);
/// The entry of an output, or null when the menu does not offer it.
const MenuEntry* findMenuEntry(OutputId output);

}  // namespace korval
