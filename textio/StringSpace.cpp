#include "textio/StringSpace.h"

#include "errors/RuntimeError.h"

namespace dialsort {

void StringSpace::Claim(std::size_t bytes) {
  if (bytes > capacity_ - used_) {
    Raise(ErrorNumber::OutOfStringSpace);
  }
  used_ += bytes;
}

}  // namespace dialsort
