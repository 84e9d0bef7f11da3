#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Ascii.h"

namespace dialsort {

// The program's files as the program names them, and the channels it opens
// them on: the data file is read on one, each listing is written on the
// other in turn.
inline constexpr std::string_view kDataFile = "AC.DAT";
inline constexpr std::string_view kNameListing = "ACDATa.a";
inline constexpr std::string_view kCodeListing = "ACDATa.n";
inline constexpr int kDataChannel = 1;
inline constexpr int kListingChannel = 2;

// The same files as the file system sees them once the name rules have
// upper-cased them: how messages for the user name them.
inline constexpr std::string_view kDataFileOnDisk = "AC.DAT";
inline constexpr std::string_view kNameListingOnDisk = "ACDATA.A";
inline constexpr std::string_view kCodeListingOnDisk = "ACDATA.N";

constexpr bool IsUpperCased(std::string_view name, std::string_view onDisk) {
  if (name.size() != onDisk.size()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (platform::UpperCase(name[i]) != onDisk[i]) {
      return false;
    }
  }
  return true;
}
static_assert(IsUpperCased(kDataFile, kDataFileOnDisk) &&
              IsUpperCased(kNameListing, kNameListingOnDisk) &&
              IsUpperCased(kCodeListing, kCodeListingOnDisk));

}  // namespace dialsort
