/*
 * Passes report bytes on, then mirrors unredirected ones into the screen's cells.
 */
#include "textio/ConsoleReportStreams.h"

#include <string_view>

namespace dialsort {

// KeepReportBytes ignores the bytes unless PrepareForReport has released the terminal.
void ConsoleReportStreams::WriteOutput(std::span<const std::uint8_t> bytes) {
  streams_.WriteOutput(bytes);
  if (!outputRedirected_) {
    screen_.KeepReportBytes(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

}  // namespace dialsort
