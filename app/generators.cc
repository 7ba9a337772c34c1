/*
 * Takes one output from its table row to files on disk. The menu path asks the entry's question,
 * gathers options, builds the files with progress on the screen and passes them to writeOutputs,
 * which checks the whole set before a single commit. buildOutputs stops after the build and leaves
 * the writing to its caller.
 */
#include "app/generators.h"

#include <stdexcept>
#include <string>

#include "app/console_progress.h"
#include "app/shell.h"
#include "log/files/same_file.h"

namespace korval {
namespace {

// Writes the files of one generator as one commit; on a failure tells the
// operator which file (by its DOS-style name, as the screens name files) and
// why. A failure before the renames leaves every old file as it was.
void writeOutputs(const Context& context, Console& console, FileSystem& files,
                  const OutputFiles& outputs) {
  const std::vector<FileToWrite> toWrite = context.filesToWrite(outputs);
  // One target that would replace the log stops the whole set, as this loop ends before the commit
  // begins. The same index serves toWrite and outputs, so filesToWrite has to keep their order and
  // count.
  for (std::size_t i = 0; i < toWrite.size(); ++i) {
    if (wouldReplaceFile(toWrite[i], context.logHostPath)) {
      showErrorBox(console, "Cannot write the file " + context.outputName(outputs[i].extension),
                   "It would replace the log it was made from. Press any key to return to the "
                   "menu.",
                   "  FILE WRITE ERROR!!  ");
      return;
    }
  }
  // cause is empty on success; otherwise it is the index of the file that stopped the commit,
  // valid in both result.files and outputs.
  const CommitResult result = files.commitFiles(toWrite);
  if (!result.cause) return;
  const std::size_t failed = *result.cause;
  showWriteErrorBox(console, context.outputName(outputs[failed].extension),
                    result.files[failed].failure->reason, "the menu");
}

}  // namespace

OutputFiles buildOutputs(OutputId id, const Context& context, const OutputOptions& options,
                         Progress& progress) {
  return outputRow(id).build(OutputRequest{context, options, progress});
}

void runFromMenu(const MenuEntry& menu, const Context& context, Console& console,
                 FileSystem& files) {
  const OutputRow& row = outputRow(menu.output);
  if (console.askYesNo(menu.question, Answer::kYes) == Answer::kYes) {
    console.blank(22, 15, menu.blanksAfterYes);
    OutputOptions options;
    // An entry without askOptions builds with the default options.
    if (menu.askOptions != nullptr) menu.askOptions(console, options);
    ConsoleProgress progress(console, *menu.progress);
    // The build runs while the argument is evaluated, so the files are complete before
    // writeOutputs looks at a target.
    writeOutputs(context, console, files, row.build(OutputRequest{context, options, progress}));
  }
  // Reached after a No and after a refused write too, so the question's row is erased in those
  // cases as well.
  console.setColor(kLightGrey, kBlack);
  console.blank(22, 15, menu.eraseBlanks);
  if (menu.eraseRow23) console.blank(23, 15, 35);
}

void runFromMenu(const OutputRow& row, const Context& context, Console& console,
                 FileSystem& files) {
  const MenuEntry* menu = findMenuEntry(row.id);
  if (menu == nullptr) {
    throw std::out_of_range("korval: the menu does not offer " + std::string(row.batchName));
  }
  runFromMenu(*menu, context, console, files);
}

}  // namespace korval
