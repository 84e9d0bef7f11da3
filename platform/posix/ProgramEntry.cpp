#include <cstddef>
#include <span>

#include "platform/ProgramEntry.h"

// The words of the command line are the bytes the system passes.
int main(int argc, char** argv) {
  const auto words = std::span<const char* const>(const_cast<const char* const*>(argv),
                                                  static_cast<std::size_t>(argc));
  return dialsort::ProgramMain(words.subspan(argc > 0 ? 1 : 0));
}
