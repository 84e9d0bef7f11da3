#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/ProgramEntry.h"
#include "platform/windows/Wtf8.h"

namespace {

using dialsort::platform::kWtf8BytesPerUnit;

// A command line holds at most this many UTF-16 units, and so at most this
// many words after the program's name (each a unit and a blank).
constexpr std::size_t kLongestCommandLine = 32767;
constexpr std::size_t kMostWords = kLongestCommandLine / 2 + 1;

// The words as the program reads them, each closed by a zero, in room for
// the longest command line: nothing is allocated before the run can report
// a want of memory.
std::array<char, kLongestCommandLine * kWtf8BytesPerUnit + kMostWords> wordBytes;
std::array<const char*, kMostWords> words;

}  // namespace

// wmain: the words as the C runtime splits the wide command line that
// Windows passes (quotes and backslashes by its rules), not as the ANSI code
// page would have them, which cannot hold every name.
int wmain(int argc, wchar_t** argv) {
  std::size_t count = 0;
  std::size_t used = 0;
  for (int at = 1; at < argc && count < kMostWords; ++at) {
    const std::wstring_view word(argv[at]);
    const std::span<char> room = std::span(wordBytes).subspan(used);
    if (room.size() < word.size() * kWtf8BytesPerUnit + 1) {
      break;  // more than any command line holds
    }
    const std::size_t length = dialsort::platform::ToWtf8(word, room);
    room[length] = '\0';
    words[count++] = room.data();
    used += length + 1;
  }
  return dialsort::ProgramMain(std::span<const char* const>(words.data(), count));
}
