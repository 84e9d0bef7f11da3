// Loading the record table from an arbitrary AC.DAT through the in-memory
// file system, once with the full string space and once with a tight one.
// Every input ends normally or with an error the loading can raise; the
// string space stays within its capacity and gets every byte back when the
// texts go; the table is not written past the record being read; and no
// handle stays open once the channels are closed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/LoadRecords.h"
#include "app/RecordTable.h"
#include "errors/RuntimeError.h"
#include "fakes/FakeFileSystem.h"
#include "frame/DataFileServices.h"
#include "frame/ServiceSet.h"
#include "fuzz/FuzzCheck.h"

namespace {

using dialsort::ErrorNumber;
using dialsort::RecordTable;
using dialsort::fuzz::Require;

// A space that a few dozen names fill, so that running out of it is met.
constexpr std::size_t kTightCapacity = 512;

bool LoadingCanRaise(const dialsort::RuntimeError& error) {
  if (!error.IsNumbered()) {
    return false;
  }
  switch (error.Number()) {
    case ErrorNumber::IllegalFunctionCall:
    case ErrorNumber::Overflow:
    case ErrorNumber::SubscriptOutOfRange:
    case ErrorNumber::TypeMismatch:
    case ErrorNumber::OutOfStringSpace:
    case ErrorNumber::InputPastEndOfFile:
      return true;
    default:
      return false;
  }
}

// Rows after `lastTouched` are as they were before loading; so is row 0.
void RequireUntouchedAfter(const RecordTable& table, int lastTouched) {
  Require(table.stateName[0].Empty() && table.areaCode[0] == 0.0f, "row 0 is never written");
  for (int row = lastTouched + 1; row <= RecordTable::kLastRow; ++row) {
    Require(table.stateName[row].Empty() && table.areaCode[row] == 0.0f,
            "no row after the record being read is written");
  }
}

void LoadOnce(std::string_view content, std::size_t capacity) {
  dialsort::platform::FakeFileSystem files;
  files.AddFile("/work/AC.DAT", content);
  dialsort::ServiceSet services(files, capacity);
  dialsort::ChannelSet& channels = services.channels;
  const dialsort::StringSpace& space = services.space;
  {
    dialsort::DataFileServices io(services);
    auto table = std::make_unique<RecordTable>();
    bool ended = false;
    try {
      dialsort::LoadRecords(*table, io);
      ended = true;
    } catch (const dialsort::RuntimeError& error) {
      Require(LoadingCanRaise(error), "only 5, 6, 9, 13, 14 or 62 is raised");
      services.reader.EndFieldRead();
    }
    Require(space.Used() <= space.Capacity(), "the string space stays within its capacity");
    const float count = table->entryCount;
    if (ended) {
      Require(count >= -1.0f && count <= RecordTable::kLastRow - 1 &&
                  count == static_cast<float>(static_cast<int>(count)),
              "the entry count is a whole number from -1 to 999");
      Require(!channels.AnyOpen() && files.OpenHandleCount() == 0,
              "a complete load closes the data file");
      RequireUntouchedAfter(*table, static_cast<int>(count) + 1);
    } else {
      RequireUntouchedAfter(*table, static_cast<int>(count));
    }
  }
  Require(space.Used() == 0, "every text gives its bytes back");
  channels.CloseAllChannels();
  Require(!channels.AnyOpen() && files.OpenHandleCount() == 0,
          "no handle stays open after the channels are closed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  LoadOnce(content, dialsort::StringSpace::kDefaultCapacity);
  LoadOnce(content, kTightCapacity);
  return 0;
}
