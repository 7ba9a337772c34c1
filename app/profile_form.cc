#include "app/profile_form.h"

#include <algorithm>
#include <vector>

#include "console/field_editor.h"
#include "console/shorten.h"
#include "log/contests/contest_behaviour.h"
#include "log/text/plain_text.h"
#include "log/text/text_lines.h"

namespace korval {
namespace {

constexpr int kFirstFieldRow = 9;
constexpr int kLabelColumn = 8;
constexpr int kFieldColumn = 34;
constexpr int kFaultRow = 22;
constexpr int kAllowedRow = 23;
constexpr int kMessageColumn = 3;
constexpr std::size_t kMessageWidth = 76;

struct FormField {
  std::string_view tag;
  std::string_view label;
  int length;
  std::string allowed;
  std::string value;
  /// The line of the file that gives it (0 when the file does not).
  int fileLine = 0;
  /// The line it has in the completed text (0 when it is left out).
  int textLine = 0;
};

std::string choices(std::string_view tag) {
  std::string text;
  if (const auto* values = cabrilloValueList(tag)) {
    for (std::string_view value : *values) {
      if (!text.empty()) text += ' ';
      text += value;
    }
  }
  return text + " (empty: left out)";
}

std::string exchangeHelp(const Context& context) {
  return std::string(context.rules().behaviour().sentExchangeHelp(context.inCalifornia));
}

// The form's fields, each filled with what the file gives or its default.
std::vector<FormField> formFields(const Context& context, const StationProfile& file,
                                  const StationProfile& given) {
  const ProfileLogFacts facts = profileFacts(context);
  std::vector<FormField> fields;
  FormField call{"CALLSIGN", "Own call sign", 12,
                 "Letters, digits and at most two /, as W6XYZ or W6XYZ/7", given.call()};
  if (file.callSign) call.fileLine = file.callSign->line;
  fields.push_back(call);

  FormField year{"YEAR", "Year of the contest", 4, "Four digits, 1930 or later", {}};
  if (given.year) {
    year.value = given.year->value;
    if (file.year) year.fileLine = file.year->line;
  } else if (facts.firstYearDigit) {
    year.value = "199" + std::to_string(*facts.firstYearDigit);
  }
  if (facts.firstYearDigit) {
    year.allowed +=
        ", ending in " + std::to_string(*facts.firstYearDigit) + " as the log's first QSO";
  }
  fields.push_back(year);

  if (!exchangeHelp(context).empty()) {
    FormField exchange{"EXCHANGE", "Sent exchange", 20, exchangeHelp(context), {}};
    if (given.exchange) {
      exchange.value = given.exchange->value;
      if (file.exchange) exchange.fileLine = file.exchange->line;
    }
    fields.push_back(exchange);
  }

  struct Category {
    std::string_view tag;
    std::string_view label;
    int length;
    std::string_view byDefault;
  };
  constexpr Category kCategories[] = {
      {"CATEGORY-OPERATOR", "Operator category", 9, "SINGLE-OP"},
      {"CATEGORY-ASSISTED", "Assisted category", 12, "NON-ASSISTED"},
      {"CATEGORY-POWER", "Power category", 4, "HIGH"},
      {"CATEGORY-TRANSMITTER", "Transmitter category", 9, "ONE"},
  };
  for (const Category& c : kCategories) {
    FormField field{c.tag, c.label, c.length, choices(c.tag), std::string(c.byDefault)};
    if (const CabrilloTag* tag = given.findTag(c.tag)) {
      field.value = tag->value;
      field.fileLine = tag->line;
    }
    fields.push_back(field);
  }
  return fields;
}

void drawForm(Console& console, const std::string& fileName, const std::vector<FormField>& fields) {
  console.setColor(kLightGrey, kBlack);
  console.clear();
  console.writeAt(3, 26, "S T A T I O N   P R O F I L E");
  console.writeAt(5, 10, "The Cabrillo and ADIF files need what the log does not hold.");
  console.writeAt(6, 10, shortenToWidth("Profile file: " + fileName, 70));
  const int rows = static_cast<int>(fields.size());
  console.drawBox(kFirstFieldRow - 1, 5, rows + 2, 72, kLightGrey, kBlack, BoxStyle::kSingle);
  for (int i = 0; i < rows; ++i) {
    console.setColor(kLightGrey, kBlack);
    console.writeAt(kFirstFieldRow + i, kLabelColumn, std::string(fields[i].label) + ":");
    console.setColor(kBlack, kLightGrey);
    std::string shown = fields[i].value;
    shown.resize(static_cast<std::size_t>(fields[i].length), ' ');
    console.writeAt(kFirstFieldRow + i, kFieldColumn, shown);
  }
  console.setColor(kLightGrey, kBlack);
  console.writeAt(24, 4, "Ctrl-Y clears a field; Shift-Tab or arrow up goes back a field.");
  console.setColor(kBlack, kLightGrey);
  console.writeAt(25, 4, " ENTER ");
  console.writeAt(25, 30, " F10 ");
  console.writeAt(25, 52, " ESC ");
  console.setColor(kLightGrey, kBlack);
  console.writeAt(25, 11, "-Next field");
  console.writeAt(25, 35, "-Done");
  console.writeAt(25, 57, "-Back to extras");
  console.hideCursor();
}

// A fault over rows 21 and 22, wrapped at a blank; the field's label goes
// before a reason that does not name the field's tag itself.
void showFault(Console& console, const FormField& field, const std::string& reason) {
  std::string text = reason.find(field.tag) != std::string::npos
                         ? reason
                         : std::string(field.label) + ": " + reason;
  console.setColor(kLightGrey, kBlack);
  console.blank(kFaultRow - 1, kMessageColumn, static_cast<int>(kMessageWidth));
  console.blank(kFaultRow, kMessageColumn, static_cast<int>(kMessageWidth));
  console.setColor(kBrightWhite, kBlack);
  int row = kFaultRow - 1;
  if (text.size() <= kMessageWidth) row = kFaultRow;
  while (!text.empty() && row <= kFaultRow) {
    std::size_t take = text.size();
    if (take > kMessageWidth) {
      const std::size_t blank = text.rfind(' ', kMessageWidth);
      take = blank == std::string::npos || blank == 0 ? kMessageWidth : blank;
    }
    console.writeAt(row++, kMessageColumn, text.substr(0, take));
    text.erase(0, take);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  }
  console.setColor(kLightGrey, kBlack);
  console.bell();
}

void showLine(Console& console, int row, std::string_view text, int foreground) {
  console.setColor(kLightGrey, kBlack);
  console.blank(row, kMessageColumn, static_cast<int>(kMessageWidth));
  console.setColor(foreground, kBlack);
  console.writeAt(row, kMessageColumn, shortenToWidth(text, kMessageWidth));
  console.setColor(kLightGrey, kBlack);
}

// The file's lines with the form's fields put in: a field the file gives
// replaces its line (or drops it when emptied), the others follow at the end.
// Records in each field the line it has in the result.
std::string completedText(const ProfileText& original, std::vector<FormField>& fields) {
  const std::string lineEnd =
      original.text.find("\r\n") != std::string::npos ? std::string("\r\n") : std::string("\n");
  for (FormField& field : fields) field.textLine = 0;
  std::string text;
  int line = 0;
  TextLines lines(original.text);
  std::string_view current;
  while (lines.next(current)) {
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const FormField& f) {
      return f.fileLine == lines.number();
    });
    if (field == fields.end()) {
      text.append(current);
    } else if (field->value.empty()) {
      continue;
    } else {
      text += std::string(field->tag) + ": " + field->value;
      field->textLine = line + 1;
    }
    text += lineEnd;
    ++line;
  }
  for (FormField& field : fields) {
    if (field.fileLine != 0 || field.value.empty()) continue;
    text += std::string(field.tag) + ": " + field.value + lineEnd;
    field.textLine = ++line;
  }
  return text;
}

// The field a fault is about: by its line, or for a missing tag by the tag
// it names; the first field when neither tells.
std::size_t faultField(const ProfileFault& fault, const std::vector<FormField>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fault.line != 0 && fields[i].textLine == fault.line) return i;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fault.line == 0 && fault.reason.find(fields[i].tag) != std::string::npos) return i;
  }
  return 0;
}

enum class Move { kNext, kPrevious, kStay, kDone, kCancel };

Move moveFor(FieldExitCode code) {
  switch (code) {
    case FieldExitCode::kEnter:
    case FieldExitCode::kTab:
    case FieldExitCode::kDown:
      return Move::kNext;
    case FieldExitCode::kShiftTab:
    case FieldExitCode::kUp:
      return Move::kPrevious;
    case FieldExitCode::kF10:
      return Move::kDone;
    case FieldExitCode::kEsc:
    case FieldExitCode::kF1:
    case FieldExitCode::kF7:
      return Move::kCancel;
    default:
      return Move::kStay;
  }
}

}  // namespace

namespace {

// Shows a field with its allowed values on row 23 and lets the operator edit
// it; returns the key that ended the entry.
FieldExitCode editFormField(Console& console, FormField& field, int row) {
  showLine(console, kAllowedRow, field.allowed, kLightGrey);
  console.setColor(kBlack, kLightGrey);
  std::string shown = field.value;
  shown.resize(static_cast<std::size_t>(field.length), ' ');
  console.writeAt(row, kFieldColumn, shown);
  const FieldExitCode code = editField(console, kBlack, kLightGrey, field.value, row, kFieldColumn,
                                       field.length, kEditInsEnds);
  field.value = std::string(trim(field.value));
  return code;
}

struct FormFault {
  std::size_t field;
  std::string reason;
};

// The fault of the first field that has one: a value the profile refuses,
// or the call or the exchange left empty, which the exports cannot do
// without; then what the check against the log finds. Nothing when the
// completed profile is sound.
std::optional<FormFault> firstFault(const Context& context, std::vector<FormField>& fields,
                                    CompletedProfile& completed, const std::string& fileName,
                                    const ProfileText& original) {
  completed.text = completedText(original, fields);
  ProfileFaults faults;
  completed.profile = parseStationProfile(fileName, completed.text, faults);
  std::optional<FormFault> first;
  for (const ProfileFault& fault : faults) {
    const std::size_t i = faultField(fault, fields);
    if (!first || i < first->field) first = FormFault{i, fault.reason};
  }
  for (std::size_t i = 0; i < fields.size() && (!first || i < first->field); ++i) {
    if (fields[i].value.empty() && (fields[i].tag == "CALLSIGN" || fields[i].tag == "EXCHANGE")) {
      first = FormFault{i, "needed for the Cabrillo and ADIF files"};
    }
  }
  if (first) return first;
  checkAgainstLog(completed.profile, profileFacts(context), faults);
  if (faults.empty()) return std::nullopt;
  return FormFault{faultField(faults.front(), fields), faults.front().reason};
}

}  // namespace

std::optional<CompletedProfile> runProfileForm(Console& console, const Context& context,
                                               const std::string& fileName,
                                               const ProfileText& original,
                                               const ProfileOverrides& overrides) {
  // The lines come from the file, the values from the file with the command
  // line's fields on top.
  ProfileFaults ignored;
  const StationProfile file = parseStationProfile(fileName, original.text, ignored);
  StationProfile given = file;
  applyOverrides(given, overrides, ignored);
  std::vector<FormField> fields = formFields(context, file, given);
  drawForm(console, fileName, fields);
  const int last = static_cast<int>(fields.size()) - 1;
  int at = 0;
  for (;;) {
    const FieldExitCode code =
        editFormField(console, fields[static_cast<std::size_t>(at)], kFirstFieldRow + at);
    Move move = moveFor(code);
    if (move == Move::kCancel) return std::nullopt;
    // Enter on the last field ends the form; Tab and arrow down stay there,
    // so that moving through the fields never ends it unasked.
    if (move == Move::kNext && at == last) {
      if (code != FieldExitCode::kEnter) continue;
      move = Move::kDone;
    }
    if (move == Move::kNext) ++at;
    if (move == Move::kPrevious && at > 0) --at;
    if (move != Move::kDone) continue;
    CompletedProfile completed;
    const std::optional<FormFault> fault =
        firstFault(context, fields, completed, fileName, original);
    if (!fault) return completed;
    at = static_cast<int>(fault->field);
    showFault(console, fields[fault->field], fault->reason);
  }
}

}  // namespace korval
