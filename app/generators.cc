#include "app/generators.h"

#include "app/console_progress.h"
#include "app/shell.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/summary/summary_sheet.h"

namespace korval {
namespace {

// Writes the files of one generator as one commit; on a failure tells the
// operator which file (by its DOS-style name, as the screens name files) and
// why. A failure before the renames leaves every old file as it was.
void writeOutputs(const Context& context, Console& console, FileSystem& files,
                  const OutputFiles& outputs) {
  const CommitResult result = files.commitFiles(context.filesToWrite(outputs));
  if (!result.cause) return;
  const std::size_t failed = *result.cause;
  std::string reason = result.files[failed].failure->reason;
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  }
  showErrorBox(console, "Cannot write the file " + context.outputName(outputs[failed].extension),
               reason + ". Press any key to return to the menu.", "  FILE WRITE ERROR!!  ");
}

void eraseMessageRows(Console& console, int row22Blanks = 35, bool row23 = true) {
  console.setColor(kLightGrey, kBlack);
  console.blank(22, 15, row22Blanks);
  if (row23) console.blank(23, 15, 35);
}

// The shape shared by the dupe sheets, the ASCII log and the summary.
void runSimple(const Context& context, Console& console, FileSystem& files, std::string_view prompt,
               Generator generator, bool row23) {
  if (console.askYesNo(prompt, Answer::kYes) == Answer::kYes) {
    console.blank(22, 15, 35);
    ConsoleProgress progress(
        console, generator == Generator::kDupes ? kDupeSheetProgress : kGeneratorProgress);
    const OutputFiles outputs = buildOutputs(generator, context, DxBaseOptions{}, progress);
    writeOutputs(context, console, files, outputs);
  }
  eraseMessageRows(console, 35, row23);
}

}  // namespace

OutputFiles buildOutputs(Generator generator, const Context& context, const DxBaseOptions& dxBase,
                         Progress& progress) {
  switch (generator) {
    case Generator::kDupes:
      return buildDupeSheets(context, progress);
    case Generator::kAscii:
      return {buildAsciiLog(context, progress)};
    case Generator::kDxBase:
      return {buildDxBaseFile(context, dxBase, progress)};
    case Generator::kSummary:
      return buildSummaryFiles(context);
  }
  return {};
}

void runDupeSheets(const Context& context, Console& console, FileSystem& files) {
  runSimple(context, console, files, " Create Dupe Files (Y/N)?:Y", Generator::kDupes, true);
}

void runAsciiLog(const Context& context, Console& console, FileSystem& files) {
  runSimple(context, console, files, " Create ASCII log file (Y/N)?:Y", Generator::kAscii, true);
}

void runSummarySheet(const Context& context, Console& console, FileSystem& files) {
  runSimple(context, console, files, " Create Summary sheet (Y/N)?:Y", Generator::kSummary, false);
}

void runDxBaseFile(const Context& context, Console& console, FileSystem& files) {
  if (console.askYesNo(" Create DX-Base import log file (Y/N)?:Y", Answer::kYes) == Answer::kNo) {
    eraseMessageRows(console, 65);
    return;
  }
  console.blank(22, 15, 42);
  DxBaseOptions options;
  if (console.askYesNo(" Delete Japan QSO's (Y/N)?:N", Answer::kNo) == Answer::kYes) {
    options.deleteJapan = true;
    console.blank(22, 15, 45);
  }
  if (console.askYesNo(" Delete USA QSO's (Y/N)?:N    ", Answer::kNo) == Answer::kYes) {
    options.deleteUsa = true;
    console.blank(22, 15, 65);
  }
  ConsoleProgress progress(console, kGeneratorProgress);
  const OutputFiles outputs = buildOutputs(Generator::kDxBase, context, options, progress);
  writeOutputs(context, console, files, outputs);
  eraseMessageRows(console, 65);
}

}  // namespace korval
