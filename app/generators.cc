#include "app/generators.h"

#include "app/console_progress.h"
#include "app/shell.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/summary/summary_sheet.h"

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
