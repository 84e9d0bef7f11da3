#include "app/GapSchedule.h"

#include <cmath>

#include "errors/RuntimeError.h"

namespace dialsort {
namespace {

// The value as a double in memory. A floating-point unit with a wider
// significand (the x87 of 32-bit x86) may keep a double's value unrounded in
// its register from one step to the next; storing it rounds it, so that each
// step of the schedule starts from a double, as it does on every other
// processor, and the gaps do not depend on what the compiler keeps in
// registers.
double Stored(double value) {
  volatile double stored = value;
  return stored;
}

}  // namespace

std::int32_t RoundToInt32(double value) {
  // floor and the subtraction are exact, so the rounding is decided here and
  // not by the floating-point environment.
  const double whole = std::floor(value);
  const double fraction = value - whole;
  const bool wholeIsOdd = std::fmod(whole, 2.0) != 0.0;
  const double rounded = (fraction > 0.5 || (fraction == 0.5 && wholeIsOdd)) ? whole + 1.0 : whole;
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

GapSchedule::GapSchedule(float sortCount) : count_(RoundToInt32(sortCount)) {
  // The count halved as a whole number, truncated toward zero.
  const std::int32_t half = count_ / 2;
  scale_ = half;
  while (scale_ > 2.0) {
    scale_ = Stored(scale_ / kGapRatio);
  }
}

GapPass GapSchedule::NextPass() {
  scale_ = Stored(scale_ * kGapRatio);
  const std::int32_t divisor = RoundToInt32(scale_);
  if (divisor == 0) {
    Raise(ErrorNumber::DivisionByZero);
  }
  // Divided in 64 bits so that no pair of 32-bit values can overflow.
  gapValue_ = std::int64_t{count_} / divisor;
  return GapPass{.divisor = divisor, .gapValue = gapValue_, .passLimit = count_ - gapValue_};
}

}  // namespace dialsort
