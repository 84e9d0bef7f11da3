#pragma once

#include <cstddef>

#include "frame/CallTracker.h"
#include "frame/ReportedFailure.h"
#include "platform/FileSystem.h"
#include "textio/ChannelSet.h"
#include "textio/FieldReader.h"
#include "textio/StringSpace.h"

namespace dialsort {

// The services behind the data file, made once for a run or a check: the
// string space, the file channels, the field reader and the tracker of the
// main program's calls. The string space is made first and goes last, after
// every text of the others.
struct ServiceSet {
  explicit ServiceSet(platform::FileSystem& files,
                      std::size_t spaceCapacity = StringSpace::kDefaultCapacity)
      : space(spaceCapacity), channels(files), reader(channels, space) {}
  ServiceSet(const ServiceSet&) = delete;
  ServiceSet& operator=(const ServiceSet&) = delete;

  // A failure that reached the frame: the read statement under way is
  // abandoned, and what the services noted on the way is taken with the
  // failure and its call site; the services forget it, so that the next
  // failure notes its own.
  ReportedFailure TakeFailure(ReportedValue reportedValue) {
    reader.EndFieldRead();
    const ReportedFailure failure{
        reportedValue, calls.Current(), {channels.FailedFile(), reader.FailedField()}};
    channels.ForgetFailure();
    reader.ForgetFailure();
    return failure;
  }

  StringSpace space;
  ChannelSet channels;
  FieldReader reader;
  CallTracker calls;
};

}  // namespace dialsort
