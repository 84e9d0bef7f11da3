#pragma once

namespace dialsort {

// The channel numbers of the program's files: the data file is read on one,
// each listing is written on the other in turn.
inline constexpr int kDataChannel = 1;
inline constexpr int kListingChannel = 2;

}  // namespace dialsort
