/*
 * Copies what a failure concerns into fixed arrays, cut to their room, so that the notes outlive
 * the caller's buffers.
 */
#include "errors/FailureDetail.h"

#include <algorithm>

#include "platform/Ascii.h"

namespace dialsort {

void FileConcerned::Name(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) {
    path.remove_prefix(separator + 1);
  }
  // A path that ends in a separator leaves no name, and Known() is then false.
  length_ = std::min(path.size(), kRoom);
  for (std::size_t i = 0; i < length_; ++i) {
    name_[i] = static_cast<char>(platform::UpperCase(path[i]));
  }
}

void FieldConcerned::Note(DataPosition start, std::size_t length, std::string_view firstBytes,
                          std::uint32_t loneLineFeeds) {
  known_ = true;
  loneLineFeeds_ = loneLineFeeds;
  start_ = start;
  length_ = length;
  // Of 60 bytes collected, at most 48 are kept while length_ stays 60.
  kept_ = std::min({firstBytes.size(), length, kRoom});
  std::copy_n(firstBytes.data(), kept_, bytes_);
}

}  // namespace dialsort
