#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/unit/NumberTextReference.h"
#include "textio/NumberText.h"

namespace dialsort::testing {

// Holds the text of each value checked against the reference and its shape,
// counting the values that differ and reporting the first few of them.
class NumberTextCheck {
 public:
  void Check(float value) {
    const NumberChars chars = FormatNumber(value);
    const std::string_view text = chars.View();
    const std::string expected = reference::ReferenceNumberText(value);
    const std::string shape = reference::ShapeProblem(text);
    if ((text != expected || !shape.empty()) && ++failures_ <= kReported) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec
                    << " (" << value << "): got \"" << text << "\", expected \"" << expected
                    << "\" " << shape;
    }
    ++checked_;
  }

  int Failures() const { return failures_; }
  long Checked() const { return checked_; }

 private:
  static constexpr int kReported = 10;
  int failures_ = 0;
  long checked_ = 0;
};

}  // namespace dialsort::testing
