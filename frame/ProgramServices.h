#pragma once

#include "frame/CallTracker.h"
#include "textio/ChannelSet.h"
#include "textio/Console.h"
#include "textio/FieldReader.h"
#include "textio/StringSpace.h"

namespace dialsort {

// The services the main program calls, and the tracker in which it names
// each of its calls so that a failure reports the place of the call.
struct ProgramServices {
  StringSpace& space;
  ChannelSet& channels;
  FieldReader& reader;
  Console& console;
  CallTracker& calls;
};

}  // namespace dialsort
