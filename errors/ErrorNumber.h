#pragma once

#include <cstdint>

namespace dialsort {

// The numbers that name a failure. Each service raises fixed numbers for fixed
// conditions; numbers without a name here are still valid values (they are
// reported as "Unprintable error").
enum class ErrorNumber : std::uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
  UnprintableError = 255,
};

// Selects one text of the message table: the high byte is the message class,
// the low byte a number within it. The text of error number n has key 1000h + n.
using MessageKey = std::uint16_t;

// The first key of a message class: the high byte is the class.
constexpr MessageKey FirstKeyOfClass(std::uint8_t messageClass) {
  return static_cast<MessageKey>(messageClass << 8);
}

// What a failure reports: the error number itself (high byte 0) for a
// numbered failure, the message key for a failure without a number.
using ReportedValue = std::uint16_t;

constexpr bool IsErrorNumber(ReportedValue value) {
  return (value >> 8) == 0;
}
// The error number of a value for which IsErrorNumber holds.
constexpr ErrorNumber AsErrorNumber(ReportedValue value) {
  return static_cast<ErrorNumber>(value & 0xFF);
}

namespace message_class {
inline constexpr std::uint8_t kNumbered = 0x10;  // run-time errors by number
inline constexpr std::uint8_t kRunOn = 0x94;     // text runs straight into the location
inline constexpr std::uint8_t kStartUp = 0x98;   // start-up failures, no location, no pause
}  // namespace message_class

}  // namespace dialsort
