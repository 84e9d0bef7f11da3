#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/OsResult.h"

namespace dialsort {

// A place in the data file: the line (1 and on; every carriage return ends a
// line, a line feed on its own does not) and the byte offset from the start
// of the file. Eight bytes, since every row of the record table keeps one
// and the sorts move it with the row; an offset of 4 GiB or more is held as
// the largest value.
struct DataPosition {
  static constexpr std::uint32_t kFarOffset = std::numeric_limits<std::uint32_t>::max();

  std::uint32_t line = 1;
  std::uint32_t offset = 0;

  friend bool operator==(const DataPosition&, const DataPosition&) = default;
};

// The file that a failing file operation concerns, by the last part of its
// name as the file system sees it ("AC.DAT", "ACDATA.A"), and what the
// system said happened to it. Fixed room, so that noting it never
// allocates; a longer name keeps its first bytes.
class FileConcerned {
 public:
  static constexpr std::size_t kRoom = 32;

  // Keeps the part of `path` after its last slash or backslash, upper-cased
  // as the name rules upper-case it.
  void Name(std::string_view path);
  bool Known() const { return length_ > 0; }
  std::string_view Name() const { return {name_, length_}; }
  // The system's cause of the failure; Unknown when it gave none or the
  // failure was not the system's.
  void Cause(platform::FailureCause cause) { cause_ = cause; }
  platform::FailureCause Cause() const { return cause_; }

 private:
  char name_[kRoom] = {};
  std::size_t length_ = 0;
  platform::FailureCause cause_ = platform::FailureCause::Unknown;
};

// The field that was being read when a failure came: where it starts, how
// many bytes it had collected and the first of them, and how many line
// feeds without a carriage return before them the reading had passed by
// then. A record that was refused before its first field was read notes
// its start and the bytes it begins with in the same way.
class FieldConcerned {
 public:
  static constexpr std::size_t kRoom = 48;

  // `length` is the count of all bytes collected, `firstBytes` at least
  // the first kRoom of them (or all).
  void Note(DataPosition start, std::size_t length, std::string_view firstBytes,
            std::uint32_t loneLineFeeds = 0);
  bool Known() const { return known_; }
  DataPosition Start() const { return start_; }
  // All the bytes collected, and the first kRoom of them.
  std::size_t Length() const { return length_; }
  std::string_view FirstBytes() const { return {bytes_, kept_}; }
  std::uint32_t LoneLineFeeds() const { return loneLineFeeds_; }

 private:
  bool known_ = false;
  DataPosition start_;
  std::size_t length_ = 0;
  std::size_t kept_ = 0;
  char bytes_[kRoom] = {};
  std::uint32_t loneLineFeeds_ = 0;
};

// What the services left about a failure beside its number, for the line
// that explains the report to the user. Services note it only on the way to
// raising; a run that does not fail notes nothing.
struct FailureDetail {
  FileConcerned file;
  FieldConcerned field;
};

}  // namespace dialsort
