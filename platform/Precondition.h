#pragma once

namespace dialsort::platform {

// Ends the process at once, with one line on standard error that names the
// precondition and where it is stated: what a caller broke is a fault of the
// program, which no report could describe.
[[noreturn]] void PreconditionFailed(const char* condition, const char* file, int line);

}  // namespace dialsort::platform

// DIALSORT_ASSERT(condition): a precondition that the code states, checked
// in the builds that check (Debug and the sanitizer build, which define
// DIALSORT_ASSERTIONS, and the C++ library's own checks with it). Elsewhere
// it costs nothing: the condition is not evaluated. Usable in constexpr
// functions, where a broken precondition stops the compilation.
#ifdef DIALSORT_ASSERTIONS
#define DIALSORT_ASSERT(condition)    \
  ((condition) ? static_cast<void>(0) \
               : ::dialsort::platform::PreconditionFailed(#condition, __FILE__, __LINE__))
#else
#define DIALSORT_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif
