/*
 * Finds a better explanation than "not found" for a missing data file. DescribeMissingDataFile
 * looks at the name itself first, for a link that leads nowhere, and then searches the current
 * directory for a similar name. Its text is written only when it returns true, so a caller can
 * fall back on its own words.
 */
#include "app/MissingDataFile.h"

#include <string>

#include "app/ProgramFiles.h"
#include "platform/Ascii.h"

namespace dialsort {
namespace {

// Only the first name is upper-cased, so the second must be in upper case already.
bool SameLettersAnyCase(std::string_view name, std::string_view onDisk) {
  if (name.size() != onDisk.size()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (platform::UpperCase(static_cast<unsigned char>(name[i])) != onDisk[i]) {
      return false;
    }
  }
  return true;
}

// Keeps the first near name in byte order.
class NearNameVisitor final : public platform::NameVisitor {
 public:
  void Visit(std::string_view name) override {
    // Names too long for the fixed room are passed over rather than cut. Keeping the smallest
    // makes the result independent of the order in which the directory lists its names.
    if (!IsNearDataFileName(name) || name.size() > NearName::kRoom ||
        (!found_.Empty() && name >= found_.View())) {
      return;
    }
    // Emptied first, because the next line appends.
    found_ = {};
    found_ << name;
  }
  const NearName& Found() const { return found_; }

 private:
  NearName found_;
};

}  // namespace

bool IsNearDataFileName(std::string_view name) {
  if (name == kDataFileOnDisk) {
    return false;
  }
  if (SameLettersAnyCase(name, kDataFileOnDisk)) {
    return true;
  }
  // The length test keeps the index in range and asks for at least one character after the dot:
  // "ac.dat.txt" is near, "AC.DAT." is not.
  return name.size() > kDataFileOnDisk.size() + 1 && name[kDataFileOnDisk.size()] == '.' &&
         SameLettersAnyCase(name.substr(0, kDataFileOnDisk.size()), kDataFileOnDisk);
}

NearName FindNearDataFileName(platform::FileSystem& files) {
  NearNameVisitor visitor;
  if (!files.VisitNames(".", visitor).Ok()) {
    return {};
  }
  return visitor.Found();
}

void AppendShownPath(const FilePlace& place, std::string_view path, ExplanationText& text) {
  // A leading slash or backslash, or a colon in second place as in a drive letter, marks a path
  // that must not get the directory put before it.
  const bool absolute =
      path.starts_with('/') || path.starts_with('\\') || (path.size() >= 2 && path[1] == ':');
  if (!absolute) {
    text << place.shownDirectory;
  }
  text << path;
}

bool DescribeMissingDataFile(const FilePlace& place, ExplanationText& text) {
  const auto look = place.system.LookAt(std::string(kDataFileOnDisk));
  if (!look.Ok()) {
    return false;
  }
  if (look.value.link.IsLink() && look.value.kind == platform::LookedKind::Missing) {
    if (look.value.link.end.empty()) {
      text << "it is a link to a file that does not exist";
    } else {
      text << "it is a link to ";
      AppendShownPath(place, look.value.link.end, text);
      text << ", which does not exist";
    }
    return true;
  }
  // The name leads to something that exists, so the failure has another reason and a near name
  // would mislead.
  if (look.value.kind != platform::LookedKind::Missing) {
    return false;
  }
  const NearName near = FindNearDataFileName(place.system);
  if (near.Empty()) {
    return false;
  }
  text << "no such file in this directory, but there is " << near.View() << " (rename it to "
       << kDataFileOnDisk << ")";
  return true;
}

}  // namespace dialsort
