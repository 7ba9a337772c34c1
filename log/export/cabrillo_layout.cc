/*
 * Names QSO-line fields for messages and writes one value into a fixed-width column; neither
 * function keeps state, so a line is built by calling appendColumn for its columns in order.
 */
#include "log/export/cabrillo_layout.h"

namespace korval {

std::string_view fieldName(QsoField field) {
  switch (field) {
    case QsoField::kFrequency:
      return "frequency";
    case QsoField::kMode:
      return "mode";
    case QsoField::kDate:
      return "date";
    case QsoField::kTime:
      return "time";
    case QsoField::kOwnCall:
      return "own call";
    case QsoField::kSentRst:
      return "sent RST";
    case QsoField::kSentSerial:
      return "sent serial";
    case QsoField::kSentPrecedence:
      return "sent precedence";
    case QsoField::kSentCheck:
      return "sent check";
    case QsoField::kSentSection:
      return "sent section";
    case QsoField::kSentQth:
      return "sent QTH";
    case QsoField::kCall:
      return "call";
    case QsoField::kRcvdRst:
      return "received RST";
    case QsoField::kRcvdSerial:
      return "received serial";
    case QsoField::kRcvdPrecedence:
      return "received precedence";
    case QsoField::kRcvdCheck:
      return "received check";
    case QsoField::kRcvdSection:
      return "received section";
    case QsoField::kRcvdQth:
      return "received QTH";
  }
  // The switch has no default, so a compiler that checks enum switches can point out an unnamed
  // new field; only a value outside the enum gets here.
  return "field";
}

void appendColumn(std::string& line, std::string_view value, const QsoColumn& column) {
  line += ' ';
  const std::size_t width = static_cast<std::size_t>(column.width);
  // Testing the size first keeps the unsigned subtraction from wrapping when the value is too
  // wide. "7" right-aligned in width 4 has fill 3 and adds five characters, the leading blank
  // included.
  const std::size_t fill = value.size() < width ? width - value.size() : 0;
  if (column.align == Align::kRight) line.append(fill, ' ');
  line += value;
  if (column.align == Align::kLeft) line.append(fill, ' ');
}

}  // namespace korval
