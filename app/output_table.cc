#include "app/output_table.h"

#include <array>

#include "app/console_progress.h"
#include "outputs/ascii/ascii_log.h"
#include "outputs/dupes/dupe_sheets.h"
#include "outputs/summary/summary_sheet.h"

namespace korval {
namespace {

OutputFiles buildDupes(const OutputRequest& r) { return buildDupeSheets(r.context, r.progress); }
OutputFiles buildAscii(const OutputRequest& r) { return {buildAsciiLog(r.context, r.progress)}; }
OutputFiles buildDxBase(const OutputRequest& r) {
  return {buildDxBaseFile(r.context, r.options.dxBase, r.progress)};
}
OutputFiles buildSummary(const OutputRequest& r) { return buildSummaryFiles(r.context); }

// The DX-Base file's two further questions, each answer preset to no.
void askDxBaseOptions(Console& console, OutputOptions& options) {
  if (console.askYesNo(" Delete Japan QSO's (Y/N)?:N", Answer::kNo) == Answer::kYes) {
    options.dxBase.deleteJapan = true;
    console.blank(22, 15, 45);
  }
  if (console.askYesNo(" Delete USA QSO's (Y/N)?:N    ", Answer::kNo) == Answer::kYes) {
    options.dxBase.deleteUsa = true;
    console.blank(22, 15, 65);
  }
}

constexpr MenuEntry kDupesMenu{
    'D', " Create Dupe Files (Y/N)?:Y", 35, nullptr, 35, true, &kDupeSheetProgress};
constexpr MenuEntry kAsciiMenu{
    'A', " Create ASCII log file (Y/N)?:Y", 35, nullptr, 35, true, &kGeneratorProgress};
constexpr MenuEntry kDxBaseMenu{'X',
                                " Create DX-Base import log file (Y/N)?:Y",
                                42,
                                askDxBaseOptions,
                                65,
                                true,
                                &kGeneratorProgress};
constexpr MenuEntry kSummaryMenu{
    'S', " Create Summary sheet (Y/N)?:Y", 35, nullptr, 35, false, &kGeneratorProgress};

constexpr std::array<OutputRow, 4> kOutputs{{
    {OutputId::kDupes, "dupes", true, &kDupesMenu, buildDupes},
    {OutputId::kAscii, "ascii", true, &kAsciiMenu, buildAscii},
    {OutputId::kDxBase, "dxbase", true, &kDxBaseMenu, buildDxBase},
    {OutputId::kSummary, "summary", true, &kSummaryMenu, buildSummary},
}};

}  // namespace

std::span<const OutputRow> outputTable() { return kOutputs; }

const OutputRow& outputRow(OutputId id) {
  for (const OutputRow& row : kOutputs) {
    if (row.id == id) return row;
  }
  return kOutputs[0];
}

const OutputRow* findOutput(std::string_view batchName) {
  for (const OutputRow& row : kOutputs) {
    if (row.batchName == batchName) return &row;
  }
  return nullptr;
}

const OutputRow* findMenuOutput(char key) {
  const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
  for (const OutputRow& row : kOutputs) {
    if (row.menu != nullptr && row.menu->key == upper) return &row;
  }
  return nullptr;
}

std::string outputNames() {
  std::string names;
  for (const OutputRow& row : kOutputs) {
    if (!names.empty()) names += ", ";
    names += row.batchName;
  }
  return names;
}

}  // namespace korval
