#include "console/field_editor.h"

#include <algorithm>
#include <optional>

namespace korval {

namespace {

/// The exit code an extended key ends the entry with, if it is one of them.
/// Ins is not here: whether it ends the entry depends on the mode.
std::optional<FieldExitCode> extendedExitCode(int code) {
  if (code >= scan::kF1 && code <= scan::kF10)
    return static_cast<FieldExitCode>(code - scan::kF1 + 1);
  if (code >= scan::kAltF1 && code <= scan::kAltF1 + 9)
    return static_cast<FieldExitCode>(code - scan::kAltF1 + 11);
  switch (code) {
    case scan::kAltC:
      return FieldExitCode::kAltC;
    case scan::kAltE:
      return FieldExitCode::kAltE;
    case scan::kAltH:
      return FieldExitCode::kAltH;
    case scan::kAltS:
      return FieldExitCode::kAltS;
    case scan::kAltQ:
      return FieldExitCode::kAltQ;
    case scan::kAltV:
      return FieldExitCode::kAltV;
    case scan::kAltR:
      return FieldExitCode::kAltR;
    case scan::kAltT:
      return FieldExitCode::kAltT;
    case scan::kAltY:
      return FieldExitCode::kAltY;
    case scan::kShiftTab:
      return FieldExitCode::kShiftTab;
    case scan::kPgUp:
      return FieldExitCode::kPgUp;
    case scan::kPgDn:
      return FieldExitCode::kPgDn;
    case scan::kCtrlPgUp:
      return FieldExitCode::kCtrlPgUp;
    case scan::kCtrlPgDn:
      return FieldExitCode::kCtrlPgDn;
    case scan::kUp:
      return FieldExitCode::kUp;
    case scan::kDown:
      return FieldExitCode::kDown;
    case scan::kCtrlF1:
      return FieldExitCode::kCtrlF1;
    case scan::kCtrlF2:
      return FieldExitCode::kCtrlF2;
    default:
      return std::nullopt;
  }
}

constexpr char kCtrlY = 25;

/// One call's editing state: the field, the text and the cursor column.
class FieldEditor {
 public:
  FieldEditor(Console& console, int foreground, int background, std::string& text, int row,
              int column, int length, int mode, int capacity)
      : console_(console),
        foreground_(foreground),
        background_(background),
        text_(text),
        row_(row),
        first_(column),
        last_(column + length - 1),
        length_(length),
        capacity_(std::max(capacity, length)) {
    if (mode < kEditInsEnds || mode > kEditOverwrite) mode = kEditInsEnds;
    spaceEnds_ = mode == kEditSpaceEnds;
    insEnds_ = mode == kEditInsEnds || mode == kEditSpaceEnds;
    insert_ = mode != kEditOverwrite;
  }

  FieldExitCode run() {
    cursor_ = first_;
    moveCursor();
    for (;;) {
      const Key key = console_.waitKey();
      if (std::optional<FieldExitCode> code = handle(key)) {
        console_.hideCursor();
        return *code;
      }
    }
  }

 private:
  int textLength() const { return static_cast<int>(text_.size()); }
  /// A text longer than the field scrolls through it.
  bool scrolls() const { return capacity_ > length_; }
  /// The position in the text of the cell under the cursor.
  int offset() const { return cursor_ - first_ + scroll_; }

  void moveCursor() {
    console_.locate(row_, cursor_);
    console_.showCursor();
  }

  /// Writes the text from the field's first cell, with trailing blanks to
  /// wipe cells the text no longer covers.
  void drawText(int trailingBlanks) {
    console_.hideCursor();
    console_.setColor(foreground_, background_);
    if (scrolls()) {
      // The part of the text in view, blanks after it to the field's end.
      std::string shown = text_.substr(std::min(text_.size(), static_cast<std::size_t>(scroll_)),
                                       static_cast<std::size_t>(length_));
      shown.resize(static_cast<std::size_t>(length_), ' ');
      console_.writeAt(row_, first_, shown);
      return;
    }
    console_.writeAt(row_, first_,
                     text_ + std::string(static_cast<std::size_t>(trailingBlanks), ' '));
  }

  /// Shows the text from position first in the field's first cell.
  void scrollTo(int first) {
    if (first == scroll_) return;
    scroll_ = first;
    drawText(0);
  }

  std::optional<FieldExitCode> handle(const Key& key) {
    if (isExtended(key)) return handleExtended(scanCode(key));
    if (key.size() != 1) return std::nullopt;
    const char c = key[0];
    switch (c) {
      case '\r':
        return FieldExitCode::kEnter;
      case '\t':
        return FieldExitCode::kTab;
      case '\x1b':
        return FieldExitCode::kEsc;
      case '\b':
        backspace();
        return std::nullopt;
      case kCtrlY:
        clearField();
        return std::nullopt;
      case ' ':
        if (spaceEnds_) return FieldExitCode::kSpace;
        break;
      default:
        break;
    }
    if (static_cast<unsigned char>(c) < 32) {
      console_.bell();
      return std::nullopt;
    }
    typeCharacter(c);
    return std::nullopt;
  }

  std::optional<FieldExitCode> handleExtended(int code) {
    switch (code) {
      case scan::kLeft:
        if (cursor_ == first_ && scroll_ > 0) {
          scrollTo(scroll_ - 1);
          moveCursor();
        } else if (cursor_ == first_) {
          console_.bell();
        } else {
          --cursor_;
          moveCursor();
        }
        return std::nullopt;
      case scan::kRight:
        if (cursor_ >= last_ && offset() < textLength()) {
          scrollTo(scroll_ + 1);  // more text beyond the field
          moveCursor();
        } else if (cursor_ >= last_) {
          console_.bell();
        } else {
          ++cursor_;
          moveCursor();
        }
        return std::nullopt;
      case scan::kHome:
        cursor_ = first_;
        scrollTo(0);
        moveCursor();
        return std::nullopt;
      case scan::kEnd:
        if (scrolls()) {
          // Just after the text, scrolled so that the cell is in view.
          scrollTo(std::clamp(scroll_, std::max(0, textLength() - length_ + 1), textLength()));
          cursor_ = first_ + textLength() - scroll_;
        } else {
          cursor_ = std::min(first_ + textLength(), last_);
        }
        moveCursor();
        return std::nullopt;
      case scan::kIns:
        if (insEnds_) return FieldExitCode::kIns;
        insert_ = !insert_;
        return std::nullopt;
      case scan::kDel:
        if (offset() < textLength()) {
          text_.erase(static_cast<std::size_t>(offset()), 1);
          drawText(1);
          moveCursor();
        }
        return std::nullopt;
      default:
        return extendedExitCode(code);
    }
  }

  void typeCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int offset = this->offset();
    const int n = textLength();
    // A field that scrolls takes up to its capacity; the next key rings.
    const int longer = offset >= n ? offset + 1 : (insert_ ? n + 1 : n);
    if (scrolls() && longer > capacity_) {
      console_.bell();
      return;
    }
    if (offset > n) {
      text_.append(static_cast<std::size_t>(offset - n), ' ');
      text_.push_back(c);
    } else if (offset == n) {
      text_.push_back(c);
    } else if (insert_) {
      if (n >= capacity_) {
        console_.bell();
        return;
      }
      text_.insert(static_cast<std::size_t>(offset), 1, c);
    } else {
      text_[static_cast<std::size_t>(offset)] = c;
    }
    if (cursor_ < last_) {
      drawText(0);
      ++cursor_;
    } else if (scrolls()) {
      ++scroll_;  // the text moves left under the cursor on the last cell
      drawText(0);
    } else {
      drawText(0);
    }
    moveCursor();
  }

  void backspace() {
    const int n = textLength();
    if (offset() > n) {
      if (cursor_ > first_) {
        --cursor_;
      } else {
        scrollTo(scroll_ - 1);
      }
      moveCursor();
      return;
    }
    if (offset() == 0) return;
    text_.erase(static_cast<std::size_t>(offset() - 1), 1);
    // A scrolled text comes back from the left; the cursor keeps its cell.
    if (scroll_ > 0) {
      --scroll_;
    } else {
      --cursor_;
    }
    drawText(1);
    moveCursor();
  }

  void clearField() {
    text_.clear();
    scroll_ = 0;
    console_.hideCursor();
    console_.setColor(foreground_, background_);
    console_.blank(row_, first_, length_);
    cursor_ = first_;
    moveCursor();
  }

  Console& console_;
  const int foreground_;
  const int background_;
  std::string& text_;
  const int row_;
  const int first_;
  const int last_;
  const int length_;
  const int capacity_;
  /// The position in the text shown in the field's first cell.
  int scroll_ = 0;
  bool spaceEnds_ = false;
  bool insEnds_ = true;
  bool insert_ = true;
  int cursor_ = 0;
};

}  // namespace

FieldExitCode editField(Console& console, int foreground, int background, std::string& text,
                        int row, int column, int length, int mode) {
  return editField(console, foreground, background, text, row, column, length, mode, length);
}

FieldExitCode editField(Console& console, int foreground, int background, std::string& text,
                        int row, int column, int length, int mode, int capacity) {
  return FieldEditor(console, foreground, background, text, row, column, length, mode, capacity)
      .run();
}

}  // namespace korval
