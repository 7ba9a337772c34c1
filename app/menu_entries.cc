/*
 * Keeps the main menu's entries in a constant table and finds them by key or by output id. The
 * pointers and the span handed out refer to that static table, so they stay valid for the whole
 * run. Only the DX-Base entry has a function that asks further questions and writes the answers
 * into the options.
 */
#include "app/menu_entries.h"

#include "app/console_progress.h"

namespace korval {
namespace {

// The DX-Base file's two further questions, each answer preset to no.
void askDxBaseOptions(Console& console, OutputOptions& options) {
  if (console.askYesNo(" Delete Japan QSO's (Y/N)?:N", Answer::kNo) == Answer::kYes) {
    options.dxBase.deleteJapan = true;
    console.blank(22, 15, 45);
  }
  // Padded to 30 characters, more than the 28 of the Japan question, which is blanked here only
  // after a yes.
  if (console.askYesNo(" Delete USA QSO's (Y/N)?:N    ", Answer::kNo) == Answer::kYes) {
    options.dxBase.deleteUsa = true;
    console.blank(22, 15, 65);
  }
}

constexpr MenuEntry kEntries[] = {
    {OutputId::kDupes, 'D', " Create Dupe Files (Y/N)?:Y", 35, nullptr, 35, true,
     &kDupeSheetProgress},
    {OutputId::kAscii, 'A', " Create ASCII log file (Y/N)?:Y", 35, nullptr, 35, true,
     &kGeneratorProgress},
    {OutputId::kDxBase, 'X', " Create DX-Base import log file (Y/N)?:Y", 42, askDxBaseOptions, 65,
     true, &kGeneratorProgress},
    {OutputId::kSummary, 'S', " Create Summary sheet (Y/N)?:Y", 35, nullptr, 35, false,
     &kGeneratorProgress},
};

}  // namespace

std::span<const MenuEntry> menuEntries() { return kEntries; }

const MenuEntry* findMenuEntry(OutputId output) {
  for (const MenuEntry& entry : kEntries) {
    if (entry.output == output) return &entry;
  }
  return nullptr;
}

const MenuEntry* findMenuEntry(char key) {
  // Only a to z are folded, so 'x' finds the kDxBase entry.
  const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
  for (const MenuEntry& entry : kEntries) {
    if (entry.key == upper) return &entry;
  }
  return nullptr;
}

}  // namespace korval
