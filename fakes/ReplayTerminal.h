/*
 * Replays terminal output into a grid of characters, so that a test can look at the resulting
 * screen instead of the raw bytes. Feed passes single bytes to Take, whose state survives between
 * calls, so a sequence or character may be split across writes. Completed sequences go to Escape
 * or Control and completed characters to Put, which share the cursor, the scrolling region and the
 * pending wrap. Input that is not understood adds a line to the fault list and the replay goes on.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Terminal.h"

namespace dialsort::platform {

// Decodes one UTF-8 character at `at`, advancing it; 0xFFFFFFFF when the
// bytes are not well-formed.
inline char32_t DecodeUtf8(std::string_view bytes, std::size_t& at) {
  // The caller must pass `at` inside `bytes`, since the lead byte is read unchecked.
  const auto lead = static_cast<std::uint8_t>(bytes[at++]);
  int continuation = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (continuation < 0) {
    return 0xFFFFFFFF;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. E2 94
  // 80 starts as 2, becomes 0x94 and ends as 0x2500.
  char32_t value = continuation == 0 ? lead : lead & (0x3F >> continuation);
  for (; continuation > 0; --continuation) {
    if (at >= bytes.size() || (static_cast<std::uint8_t>(bytes[at]) & 0xC0) != 0x80) {
      // The offending byte is not consumed, so `at` is left pointing to it.
      return 0xFFFFFFFF;
    }
    value = value << 6 | (static_cast<std::uint8_t>(bytes[at++]) & 0x3F);
  }
  return value;
}

// Just enough of an ECMA-48 terminal to replay what the renderer sends, byte
// by byte and across any number of writes: cursor position, scrolling
// region, index, erase display and line, attributes, cursor visibility, save
// and restore cursor, cancel, the bell, carriage return and line feed (as a
// report written straight to the terminal uses them) and UTF-8 text with
// automatic wrap.
// Anything else is recorded in `faults`.
//
//   ReplayTerminal terminal(80, 25);
//   terminal.Feed(device.Output());
//   EXPECT_TRUE(terminal.faults.empty());
class ReplayTerminal {
 public:
  ReplayTerminal(int columns, int rows)
      : columns_(columns),
        rows_(rows),
        bottom_(rows),
        cells_(rows, std::u32string(columns, U' ')) {}

  void Feed(std::string_view bytes) {
    for (char byte : bytes) {
      Take(static_cast<std::uint8_t>(byte));
    }
  }

  // Rows and columns count from 1 and are not range-checked.
  char32_t Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  CellPosition Cursor() const { return {row_, column_}; }
  int ScrollTop() const { return top_; }
  int ScrollBottom() const { return bottom_; }
  // Whether no sequence has been begun and left unfinished.
  bool InGroundState() const { return state_ == State::Ground; }

  bool cursorVisible = true;
  // Whether the attributes are the terminal's default ones.
  bool defaultAttributes = true;
  // Whether any attribute other than the default ones was ever selected.
  bool otherAttributesSeen = false;
  int bells = 0;
  std::vector<std::string> faults;

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, Utf8 };

  static constexpr std::uint8_t kEscape = 0x1B;
  static constexpr std::uint8_t kCancel = 0x18;
  static constexpr std::uint8_t kBell = 0x07;
  static constexpr std::uint8_t kLineFeed = 0x0A;
  static constexpr std::uint8_t kCarriageReturn = 0x0D;

  void Take(std::uint8_t byte) {
    // Tested before the state, so a cancel ends whatever is under way; a half-received escape
    // sequence is dropped without a fault, a half-received character is not.
    if (byte == kCancel) {
      if (state_ == State::Utf8) {
        faults.push_back("a character cut in half");
      }
      state_ = State::Ground;
      return;
    }
    switch (state_) {
      case State::Ground:
        Ground(byte);
        return;
      case State::Escape:
        Escape(byte);
        return;
      case State::Csi:
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::Ground;
          Control(byte);
        } else {
          // Everything before the final byte is kept as text, including a leading '?', which
          // Control compares as part of the parameters.
          parameters_.push_back(static_cast<char>(byte));
        }
        return;
      case State::Utf8:
        utf8_.push_back(static_cast<char>(byte));
        // Continuation bytes are collected unchecked; DecodeUtf8 judges them once the length
        // announced by the lead byte is reached.
        if (utf8_.size() == utf8Length_) {
          state_ = State::Ground;
          std::size_t at = 0;
          const char32_t glyph = DecodeUtf8(utf8_, at);
          PutChecked(glyph);
        }
        return;
    }
  }

  void Ground(std::uint8_t byte) {
    if (byte == kEscape) {
      state_ = State::Escape;
    } else if (byte == kBell) {
      ++bells;
    } else if (byte == kCarriageReturn) {
      column_ = 1;
      pendingWrap_ = false;
    } else if (byte == kLineFeed) {
      Index();
    } else if (byte < 0x20) {
      faults.push_back("control byte " + std::to_string(byte) + " outside a sequence");
    } else if (byte < 0x80) {
      Put(byte);
    } else {
      utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      utf8_.assign(1, static_cast<char>(byte));
      if (utf8Length_ == 1) {
        faults.push_back("a stray continuation byte");
      } else {
        state_ = State::Utf8;
      }
    }
  }

  void Escape(std::uint8_t byte) {
    // Ground is the default way out; only '[' goes on to another state.
    state_ = State::Ground;
    switch (byte) {
      case 'D':
        Index();
        return;
      case '7':
        saved_ = {row_, column_};
        savedDefaultAttributes_ = defaultAttributes;
        return;
      case '8':
        row_ = saved_.row;
        column_ = saved_.column;
        defaultAttributes = savedDefaultAttributes_;
        pendingWrap_ = false;
        return;
      case '[':
        parameters_.clear();
        state_ = State::Csi;
        return;
      default:
        faults.push_back(std::string("unknown escape ") + static_cast<char>(byte));
    }
  }

  int Number(std::size_t index, int otherwise) const {
    std::vector<std::string> fields(1);
    for (char c : parameters_) {
      if (c == ';') {
        fields.emplace_back();
      } else {
        fields.back().push_back(c);
      }
    }
    // A missing or empty field takes the default, so "5;" gives 5 and then the default. The length
    // limit keeps the number within what stoi can return.
    if (index >= fields.size() || fields[index].empty() || fields[index].size() > 6) {
      return otherwise;
    }
    return std::stoi(fields[index]);
  }

  void Control(std::uint8_t final) {
    // Without this, text after a cursor move could still wrap to the next line instead of landing
    // where the move put it.
    pendingWrap_ = false;
    if (final == 'H') {
      // Positions are clamped to the screen: row 0 becomes 1, and row 99 of 25 becomes 25.
      row_ = std::min(std::max(Number(0, 1), 1), rows_);
      column_ = std::min(std::max(Number(1, 1), 1), columns_);
    } else if (final == 'r') {
      const int top = Number(0, 1);
      const int bottom = Number(1, rows_);
      // A region of less than two rows, or past the screen, is ignored.
      if (top >= 1 && top < bottom && bottom <= rows_) {
        top_ = top;
        bottom_ = bottom;
        // An accepted region also sends the cursor home, so callers must position it again before
        // drawing.
        row_ = column_ = 1;
      }
    } else if (final == 'J' && parameters_ == "2") {
      for (auto& line : cells_) {
        line.assign(columns_, U' ');
      }
    } else if (final == 'K' && parameters_ == "2") {
      cells_[row_ - 1].assign(columns_, U' ');
    } else if (final == 'm') {
      // Only an empty or "0" parameter counts as a return to the defaults; "0;1" does not.
      defaultAttributes = parameters_.empty() || parameters_ == "0";
      otherAttributesSeen = otherAttributesSeen || !defaultAttributes;
    } else if (final == 'l' && parameters_ == "?25") {
      cursorVisible = false;
    } else if (final == 'h' && parameters_ == "?25") {
      cursorVisible = true;
    } else {
      faults.push_back("unknown sequence " + parameters_ + static_cast<char>(final));
    }
  }

  void PutChecked(char32_t glyph) {
    // Besides malformed input, this refuses DEL and the control characters 0x80 to 0x9F, which
    // UTF-8 can encode in two bytes.
    if (glyph == 0xFFFFFFFF || (glyph >= 0x7F && glyph < 0xA0)) {
      faults.push_back("not a printable character: " + std::to_string(glyph));
      return;
    }
    Put(glyph);
  }

  void Put(char32_t glyph) {
    // The wrap waits for the next character. On 80 columns the 80th leaves the cursor at column 80
    // and the 81st goes to column 1 of the next row, so filling the bottom right cell does not
    // scroll by itself.
    if (pendingWrap_) {
      column_ = 1;
      Index();
    }
    cells_[row_ - 1][column_ - 1] = glyph;
    pendingWrap_ = column_ == columns_;
    if (!pendingWrap_) {
      ++column_;
    }
  }

  void Index() {
    pendingWrap_ = false;
    // Scrolling happens only on the region's last row. With region 2 to 4, rows 3 and 4 move up to
    // 2 and 3, and row 4 is blanked. Below the region the cursor moves down until the last screen
    // row and then stays; the column is kept throughout.
    if (row_ == bottom_) {
      for (int row = top_; row < bottom_; ++row) {
        cells_[row - 1] = cells_[row];
      }
      cells_[bottom_ - 1].assign(columns_, U' ');
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  int columns_;
  int rows_;
  // Both margins are inclusive rows counted from 1, and the region starts as the whole screen.
  int top_ = 1;
  int bottom_;
  int row_ = 1;
  int column_ = 1;
  // True only while the cursor stands in the last column just after a character was put there.
  bool pendingWrap_ = false;
  CellPosition saved_{};
  bool savedDefaultAttributes_ = true;
  State state_ = State::Ground;
  std::string parameters_;
  std::string utf8_;
  std::size_t utf8Length_ = 0;
  std::vector<std::u32string> cells_;
};

}  // namespace dialsort::platform
