#include "app/ListingSideCheck.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ListingOutlook.h"
#include "app/ProgramFiles.h"

namespace dialsort {
namespace {

using platform::WriteProspect;

// What a file system has left as one run fills it, listing by listing.
struct RoomLeft {
  std::uint64_t blocks = 0;
  std::uint64_t entries = 0;
  // The listing that has taken some blocks, or an entry, already, if any.
  std::string_view blocksTakenBy;
  std::string_view entryTakenBy;
};

// " once ACDATA.A is written", after what an earlier listing has taken.
std::string Once(std::string_view earlier, std::string_view done) {
  return earlier.empty() ? std::string()
                         : " once " + std::string(earlier) + " is " + std::string(done);
}

std::uint64_t BlocksFor(std::uint64_t bytes, std::uint64_t blockSize) {
  return (bytes + blockSize - 1) / blockSize;
}

// Weighs the room of one listing against what its file system has left;
// false, with the problem found, when the run would stop there.
bool WeighRoom(std::string_view listing, const WriteProspect& prospect, std::uint64_t bytes,
               std::map<std::uint64_t, RoomLeft>& left, CheckFindings& findings) {
  const platform::FileSystemRoom& room = prospect.room;
  // A FIFO or a device takes the bytes through; a file system that does not
  // tell its room cannot be weighed.
  const bool onDisk = prospect.kind == WriteProspect::Kind::Missing ||
                      prospect.kind == WriteProspect::Kind::RegularFile;
  if (!onDisk || !room.known || room.blockSize == 0) {
    return true;
  }
  RoomLeft& here =
      left.try_emplace(room.id, RoomLeft{room.freeBlocks, room.freeEntries, {}, {}}).first->second;
  if (prospect.kind == WriteProspect::Kind::Missing && room.countsEntries) {
    if (here.entries == 0) {
      ExplanationText noEntry;
      DescribeNoEntry(noEntry);
      findings.Problem(listing, 0, std::string(noEntry.View()) + Once(here.entryTakenBy, "created"),
                       static_cast<std::uint8_t>(ErrorNumber::TooManyFiles));
      return false;
    }
    --here.entries;
    here.entryTakenBy = listing;
  }
  const std::uint64_t needed = BlocksFor(bytes, room.blockSize);
  const std::uint64_t freed = prospect.takenBytes / room.blockSize;
  if (needed > here.blocks + freed) {
    std::string said = "the listing takes " + std::to_string(bytes) + " bytes";
    if (needed * room.blockSize != bytes) {
      said += ", " + std::to_string(needed * room.blockSize) + " in blocks of " +
              std::to_string(room.blockSize);
    }
    said += ", and its file system has " + std::to_string((here.blocks + freed) * room.blockSize) +
            " bytes free" + Once(here.blocksTakenBy, "written");
    if (freed > 0) {
      said += ", counting the " + std::to_string(freed * room.blockSize) +
              " that cutting the old listing frees";
    }
    findings.Problem(listing, 0, said, static_cast<std::uint8_t>(ErrorNumber::DiskFull));
    return false;
  }
  here.blocks = here.blocks + freed - needed;
  here.blocksTakenBy = listing;
  return true;
}

}  // namespace

void CheckListingSide(CheckFrame& frame, const platform::FileLook& dataFile,
                      const ListingSizes* sizes, CheckFindings& findings) {
  const FilePlace place = frame.Place();
  constexpr std::string_view kListings[] = {kNameListingOnDisk, kCodeListingOnDisk};
  std::vector<EarlierFile> earlier{{kDataFileOnDisk, dataFile.identity, {}}};
  // Each listing's look, kept while the looks after it compare with it.
  std::vector<ListingOutlook> outlooks;
  outlooks.reserve(std::size(kListings));
  std::map<std::uint64_t, RoomLeft> roomLeft;
  // The room is weighed as far as a run would get: up to the first listing
  // it could not open or fill.
  bool weighing = sizes != nullptr;
  for (const std::string_view listing : kListings) {
    const ListingOutlook& outlook = outlooks.emplace_back(LookAtListing(listing, place, earlier));
    if (!outlook.looked) {
      findings.Note(listing, 0,
                    "the check cannot look at it, so it cannot tell whether a run "
                    "can write it");
      weighing = false;
      continue;
    }
    const WriteProspect& prospect = outlook.prospect;
    if (outlook.number != ErrorNumber{}) {
      findings.Problem(listing, 0, outlook.words.View(), static_cast<std::uint8_t>(outlook.number));
      weighing = false;
    } else if (outlook.note) {
      findings.Note(listing, 0, outlook.words.View());
    }
    if (weighing) {
      const std::uint64_t bytes =
          listing == kNameListingOnDisk ? sizes->nameListing : sizes->codeListing;
      weighing = WeighRoom(listing, prospect, bytes, roomLeft, findings);
    }
    earlier.push_back({listing, prospect.identity, CreatedAs(listing, prospect)});
  }
}

}  // namespace dialsort
