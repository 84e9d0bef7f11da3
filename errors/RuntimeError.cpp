/*
 * Throws an error number as a RuntimeError whose high byte is 0.
 */
#include "errors/RuntimeError.h"

namespace dialsort {

void Raise(ErrorNumber number) {
  throw RuntimeError(static_cast<std::uint8_t>(number));
}

}  // namespace dialsort
