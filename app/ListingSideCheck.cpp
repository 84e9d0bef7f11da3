#include "app/ListingSideCheck.h"

#include <cstdint>
#include <string_view>

#include "app/ProgramFiles.h"
#include "textio/OsFailureMapping.h"

namespace dialsort {
namespace {

using platform::WriteProspect;

// Why the open of a listing would fail, in the user's terms.
std::string_view WhyNotWritable(const WriteProspect& prospect) {
  using platform::FailureCause;
  if (prospect.kind == WriteProspect::Kind::Directory) {
    return "it is a directory, so a run cannot write the listing there";
  }
  if (prospect.kind == WriteProspect::Kind::Socket) {
    return "it is a socket, which a run cannot open as a file";
  }
  switch (prospect.cause) {
    case FailureCause::PermissionRefused:
      return prospect.creating
                 ? "it does not exist, and permission to create it in its directory is refused"
                 : "permission to write it is refused";
    case FailureCause::ReadOnlyFileSystem:
      return prospect.creating
                 ? "it does not exist, and its directory is on a read-only file system"
                 : "it is on a read-only file system";
    case FailureCause::NoSpace:
      return "it does not exist, and its file system has no room for another file";
    case FailureCause::NoSuchFile:
      return "it is a link into a directory that does not exist";
    case FailureCause::FileBusy:
      return "another program is using it and does not let a run write it";
    case FailureCause::NotADirectory:
    case FailureCause::LinkLoop:
    case FailureCause::NameTooLong:
      return "its path cannot be followed (links loop, or a part of it is not a directory)";
    default:
      break;
  }
  return "a run cannot open it for writing";
}

}  // namespace

void CheckListingSide(CheckFrame& frame, CheckFindings& findings) {
  for (const std::string_view listing : {kNameListingOnDisk, kCodeListingOnDisk}) {
    const auto looked = frame.ProbeForWriting(listing);
    if (!looked.Ok()) {
      findings.Note(listing, 0,
                    "the check cannot look at it, so it cannot tell whether a run "
                    "can write it");
      continue;
    }
    const WriteProspect& prospect = looked.value;
    if (prospect.failure != platform::FailureKind::None) {
      const ErrorNumber number = OpenFailureNumber(
          prospect.creating ? OpenStep::OutputCreate : OpenStep::OutputOpen, prospect.failure);
      findings.Problem(listing, 0, WhyNotWritable(prospect), static_cast<std::uint8_t>(number));
      continue;
    }
    if (prospect.kind == WriteProspect::Kind::Fifo) {
      findings.Note(listing, 0,
                    "it is a FIFO: a run waits there until something opens it for reading, "
                    "then writes the listing through it");
    } else if (prospect.kind == WriteProspect::Kind::CharacterDevice) {
      findings.Note(listing, 0,
                    "it is a character device: a run writes the listing to the device, and "
                    "stops if the device refuses it");
    }
  }
}

}  // namespace dialsort
