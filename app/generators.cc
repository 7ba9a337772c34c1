#include "app/generators.h"

#include "app/console_progress.h"
#include "app/shell.h"

namespace korval {
namespace {

// Writes every file; on the first failure tells the operator which file and
// why, and stops. Files already written are complete.
void writeOutputs(const Context& context, Console& console, FileSystem& files,
                  const OutputFiles& outputs) {
  for (const OutputFile& output : outputs) {
    const std::string name = context.outputName(output.extension);
    if (auto failure = files.replaceFile(name, output.bytes)) {
      showErrorBox(console, "Cannot write the file " + name,
                   failure->reason + ". Press any key to return to the menu.",
                   "  FILE WRITE ERROR!!  ");
      return;
    }
  }
}

}  // namespace

OutputFiles buildOutputs(OutputId id, const Context& context, const OutputOptions& options,
                         Progress& progress) {
  return outputRow(id).build(OutputRequest{context, options, progress});
}

void runFromMenu(const OutputRow& row, const Context& context, Console& console,
                 FileSystem& files) {
  const MenuEntry& menu = *row.menu;
  if (console.askYesNo(menu.question, Answer::kYes) == Answer::kYes) {
    console.blank(22, 15, menu.blanksAfterYes);
    OutputOptions options;
    if (menu.askOptions != nullptr) menu.askOptions(console, options);
    ConsoleProgress progress(console, *menu.progress);
    writeOutputs(context, console, files, row.build(OutputRequest{context, options, progress}));
  }
  console.setColor(kLightGrey, kBlack);
  console.blank(22, 15, menu.eraseBlanks);
  if (menu.eraseRow23) console.blank(23, 15, 35);
}

}  // namespace korval
