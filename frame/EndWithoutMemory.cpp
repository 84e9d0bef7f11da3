#include "frame/EndWithoutMemory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <typeinfo>

#include "errors/ErrorNumber.h"
#include "errors/ExplanationText.h"
#include "errors/FileFailureText.h"
#include "platform/Bytes.h"
#include "platform/ProcessSetup.h"
#include "platform/System.h"

namespace dialsort {
namespace {

std::terminate_handler previousHandler = nullptr;

// std::terminate with no exception under way is the C++ runtime's word for
// an exception that could not be allocated; a std::bad_alloc that reached it
// is no memory too. The exception's type is asked of the runtime itself,
// which allocates nothing to tell it.
bool ForWantOfMemory() {
  const std::type_info* underWay = abi::__cxa_current_exception_type();
  return underWay == nullptr || *underWay == typeid(std::bad_alloc);
}

[[noreturn]] void OnTerminate() {
  if (ForWantOfMemory()) {
    platform::PutTerminalBackAtAnAbruptEnd();
    // Made in fixed room: nothing is allocated.
    ExplanationText line;
    line << "dialsort: " << kNoMemoryLeft << " (error "
         << std::uint64_t{static_cast<std::uint8_t>(ErrorNumber::OutOfMemory)} << ")\n";
    platform::ProcessStreams().WriteError(platform::AsBytes(line.View()));
    std::_Exit(static_cast<int>(ErrorNumber::OutOfMemory));
  }
  if (previousHandler != nullptr) {
    previousHandler();
  }
  std::abort();
}

}  // namespace

void EndWithoutMemoryOnTerminate() {
  previousHandler = std::set_terminate(OnTerminate);
}

}  // namespace dialsort
