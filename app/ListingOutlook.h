#pragma once

#include <span>
#include <string_view>

#include "errors/ErrorNumber.h"
#include "errors/ExplanationText.h"
#include "frame/FilePlace.h"
#include "platform/FileSystem.h"

namespace dialsort {

// A file that a run has opened before a listing: the data file, and for the
// second listing the first. A listing that is the same file is refused.
struct EarlierFile {
  std::string_view name;  // as the file system sees it ("AC.DAT")
  platform::FileIdentity identity;
  // For a file not there yet: the path a run creates for it (the end of its
  // links, or its own name).
  std::string_view createdAs;
};

// The path a run creates for a listing that is not there: the end of its
// links, or its own name; empty for one that is there.
std::string_view CreatedAs(std::string_view listing, const platform::WriteProspect& prospect);

// What a run would meet opening a listing for writing, found by looking
// only: the error the open would raise (none when it would succeed) with
// the words for it, which --check prints and the explanation of a run that
// met the same error takes, so that both say the same; where the open would
// succeed, a note of what a run does there (a FIFO, a device).
struct ListingOutlook {
  // False when the look itself failed: nothing is known.
  bool looked = false;
  platform::WriteProspect prospect;
  ErrorNumber number{};  // ErrorNumber{} when the open would succeed
  ExplanationText words;
  bool note = false;  // the words are a note, not a problem
};
ListingOutlook LookAtListing(std::string_view listing, const FilePlace& place,
                             std::span<const EarlierFile> earlier);

// "it does not exist, and its file system has no room for a new file entry
// (inodes)".
void DescribeNoEntry(ExplanationText& text);

// The earlier file that a listing is, by its identity (or, for one that a
// run would create, by the path it creates); nullptr when it is none of
// them.
const EarlierFile* SameAsEarlier(std::string_view listing, const platform::WriteProspect& prospect,
                                 std::span<const EarlierFile> earlier);

}  // namespace dialsort
