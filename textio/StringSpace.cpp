/*
 * Ends a Claim that does not fit, before used_ changes.
 */
#include "textio/StringSpace.h"

#include "errors/RuntimeError.h"

namespace dialsort {

void StringSpace::RaiseOutOfStringSpace() {
  Raise(ErrorNumber::OutOfStringSpace);
}

}  // namespace dialsort
