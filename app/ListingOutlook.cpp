/*
 * Foresees how opening a listing for writing would end, by probing its path, and turns the answer
 * into an error number and words for the user. LookAtListing tests in a fixed order and returns at
 * the first hit: a failed look, a refused open, no free file entry, then a file the run has opened
 * earlier. A listing that passes them keeps no error number but may still get a note. The list of
 * earlier files comes from the caller, which extends it from one listing to the next.
 */
#include "app/ListingOutlook.h"

#include <string>

#include "app/MissingDataFile.h"
#include "app/ProgramFiles.h"
#include "errors/FileFailureText.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {
namespace {

using platform::FailureCause;
using platform::WriteProspect;

// Why the open of a listing would fail, in the user's terms.
void DescribeRefusal(const WriteProspect& prospect, ErrorNumber number, const FilePlace& place,
                     ExplanationText& text) {
  // Directories and sockets are told by their kind, before the cause is looked at, so the words
  // name what is there whatever cause the probe gave.
  if (prospect.kind == WriteProspect::Kind::Directory) {
    text << "it is a directory";
    return;
  }
  if (prospect.kind == WriteProspect::Kind::Socket) {
    text << "it is a socket, which cannot be opened as a file";
    return;
  }
  switch (prospect.cause) {
    case FailureCause::PermissionRefused:
      text << (prospect.creating
                   ? "it does not exist, and permission to create it in its directory is refused"
                   : "it is read-only");
      return;
    case FailureCause::ReadOnlyFileSystem:
      text << (prospect.creating
                   ? "it does not exist, and its directory is on a read-only file system"
                   : "it is on a read-only file system");
      return;
    case FailureCause::NoSuchFile:
      // For a link, the missing directory is the one its end lies in, not the one holding the
      // link, so the end is named when it is known.
      if (prospect.link.IsLink() && !prospect.link.end.empty()) {
        text << "it is a link to ";
        AppendShownPath(place, prospect.link.end, text);
        text << ", in a directory that does not exist";
      } else {
        text << "it is in a directory that does not exist";
      }
      return;
    default:
      break;
  }
  // The remaining causes take the general failure text; the last fallback keeps the explanation
  // from being empty when there is none.
  const std::string_view said = FileFailureText(number, FileUse::Writing, prospect.cause);
  if (!said.empty()) {
    text << said;
  } else {
    text << "it cannot be opened for writing";
  }
}

}  // namespace

// WeighRoom in the listing check uses these words too, and adds which earlier listing took the
// last entry.
void DescribeNoEntry(ExplanationText& text) {
  text << "it does not exist, and its file system has "
       << FileFailureText(ErrorNumber::TooManyFiles, FileUse::Writing, FailureCause::NoSpace);
}

std::string_view CreatedAs(std::string_view listing, const WriteProspect& prospect) {
  if (prospect.kind != WriteProspect::Kind::Missing) {
    return {};
  }
  // The result is a view into the prospect or the listing name, so both must outlive it. A link
  // whose end is unknown gives an empty view, which SameAsEarlier treats as no path.
  return prospect.link.IsLink() ? std::string_view(prospect.link.end) : listing;
}

const EarlierFile* SameAsEarlier(std::string_view listing, const WriteProspect& prospect,
                                 std::span<const EarlierFile> earlier) {
  const std::string_view createdAs = CreatedAs(listing, prospect);
  for (const EarlierFile& file : earlier) {
    // Identity decides for a regular file that is there; one still to be created is matched by its
    // path below.
    if (prospect.kind == WriteProspect::Kind::RegularFile &&
        prospect.identity.SameFileAs(file.identity)) {
      return &file;
    }
    // The data file's entry has an empty path, and so has a listing that exists; without the first
    // test those two empties would count as the same file.
    if (!createdAs.empty() && createdAs == file.createdAs) {
      return &file;
    }
  }
  return nullptr;
}

ListingOutlook LookAtListing(std::string_view listing, const FilePlace& place,
                             std::span<const EarlierFile> earlier) {
  ListingOutlook outlook;
  auto looked = place.system.ProbeForWriting(std::string(listing));
  if (!looked.Ok()) {
    return outlook;
  }
  outlook.looked = true;
  outlook.prospect = std::move(looked.value);
  const WriteProspect& prospect = outlook.prospect;
  ExplanationText& text = outlook.words;
  if (prospect.failure != platform::FailureKind::None) {
    outlook.number = OpenFailureNumber(
        prospect.creating ? OpenStep::OutputCreate : OpenStep::OutputOpen, prospect.failure);
    DescribeRefusal(prospect, outlook.number, place, text);
    return outlook;
  }
  // A file to create where the file system has no entry left for it.
  const platform::FileSystemRoom& room = prospect.room;
  // A count of 0 means a full file system only where entries are counted at all. This is the room
  // at the moment of the look; entries that an earlier listing of the same run would take are
  // subtracted in WeighRoom.
  if (prospect.kind == WriteProspect::Kind::Missing && room.known && room.countsEntries &&
      room.freeEntries == 0) {
    outlook.number = ErrorNumber::TooManyFiles;
    DescribeNoEntry(text);
    return outlook;
  }
  // The open would reach a file the run has opened before: it is refused
  // before anything is written to it.
  if (const EarlierFile* same = SameAsEarlier(listing, prospect, earlier)) {
    outlook.number = ErrorNumber::FileAlreadyOpen;
    text << "it is the same file as " << place.shownDirectory << same->name << ", through a link; "
         << (same->name == kDataFileOnDisk ? "the listing would replace the data"
                                           : "the second listing would replace the first")
         << ", so it is not written";
    return outlook;
  }
  if (prospect.kind == WriteProspect::Kind::Fifo) {
    // The error number stays unset here, so the caller reports a note and goes on to the next
    // listing without a problem.
    outlook.note = true;
    text << "it is a FIFO: a run waits there until something opens it for reading, then "
            "writes the listing through it";
  } else if (prospect.kind == WriteProspect::Kind::CharacterDevice) {
    outlook.note = true;
    text << "it is a character device: a run writes the listing to it, and what the device "
            "does with the bytes cannot be foreseen (one that refuses them stops the run)";
  }
  return outlook;
}

}  // namespace dialsort
