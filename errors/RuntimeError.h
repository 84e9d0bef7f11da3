#pragma once

#include <cstdint>
#include <exception>

#include "errors/ErrorNumber.h"

namespace dialsort {

// A failure on its way to the frame. It carries the reported value: the error
// number itself (high byte 0) for a numbered failure, the message key for a
// failure without a number. Nothing but the frame catches it.
class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(std::uint16_t reportedValue) : reportedValue_(reportedValue) {}

  std::uint16_t ReportedValue() const { return reportedValue_; }
  bool IsNumbered() const { return IsErrorNumber(reportedValue_); }
  ErrorNumber Number() const { return AsErrorNumber(reportedValue_); }

  const char* what() const noexcept override { return "dialsort run-time error"; }

 private:
  std::uint16_t reportedValue_ = 0;
};

// A failing service calls Raise with its error number; it never returns.
[[noreturn]] void Raise(ErrorNumber number);

}  // namespace dialsort
