/*
 * Keeps a file system in memory and lets planned failures strike chosen calls. Names map to nodes,
 * hard links to the path of the node they share, and open handles to a path and a position, so two
 * handles on one file see each other's bytes. Each operation opens a log entry with Begin, which
 * also picks the planned failure, and completes it with Finish. Finish fills in the last entry, so
 * no other operation may begin between the two. Calls by name are logged before links are
 * followed, calls by handle under the path the links led to.
 */
#include "fakes/FakeFileSystem.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dialsort::platform {

namespace {

// Printable names of the operations, in the order of FsOperation.
constexpr std::array<std::string_view, 13> kOperationNames = {
    "OpenReadOnly", "OpenWriteOnly",   "Create",
    "Read",         "Write",           "CutAtCurrentPosition",
    "SeekToEnd",    "Close",           "IsCharacterDevice",
    "SetRawMode",   "ProbeForWriting", "LookAt",
    "VisitNames"};

// The most links the fake follows, as Linux does.
constexpr int kLinkLimit = 40;

// Works on the text alone: "/a/b" gives "/a", while "/a", "a" and "/" give "/". The root is thus
// its own parent, which VisitNames has to allow for.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

}  // namespace

std::string_view NameOf(FsOperation operation) {
  // The enumerator is the index, without a range check, so a new operation needs its name at the
  // same place in the array.
  return kOperationNames[static_cast<std::size_t>(operation)];
}

FakeFileSystem::FakeFileSystem() {
  // The root has to be added by hand, since AddParents stops before it, and Open looks for it as
  // the parent of a new file in "/".
  AddNode("/", MakeNode(Node::Type::Directory));
  SetCurrentDirectory(currentDirectory_);
}

void FakeFileSystem::SetCurrentDirectory(const std::string& path) {
  currentDirectory_ = path;
  AddDirectory(path);
}

void FakeFileSystem::AddFile(const std::string& path, std::string_view contents) {
  AddParents(path);
  AddNode(path, MakeNode(Node::Type::File, DeviceKind::Null, contents));
}

void FakeFileSystem::AddDirectory(const std::string& path) {
  AddParents(path);
  AddNode(path, MakeNode(Node::Type::Directory));
}

void FakeFileSystem::AddDevice(const std::string& path, DeviceKind kind) {
  AddParents(path);
  AddNode(path, MakeNode(Node::Type::Device, kind));
}

// Marks the file that links and hard links lead to, so the mark holds under its other names too.
// The path must exist, since at() throws std::out_of_range otherwise. On a directory the mark
// keeps Open from creating files in it.
void FakeFileSystem::Protect(const std::string& path) {
  nodes_.at(FileOf(path)).writable = false;
}

void FakeFileSystem::AddLink(const std::string& path, const std::string& target) {
  AddParents(path);
  // The target is kept in the bytes of the node and need not exist, so a dangling link can be set
  // up.
  AddNode(path, MakeNode(Node::Type::Link, DeviceKind::Null, target));
}

void FakeFileSystem::AddHardLink(const std::string& path, const std::string& existing) {
  AddParents(path);
  // The name gets no node of its own but holds the final path, resolved now. One step through
  // hardLinks_ is therefore enough in FileOf, and both names share bytes, marks and id.
  hardLinks_[path] = FileOf(existing);
}

void FakeFileSystem::MarkBusy(const std::string& path) {
  nodes_.at(FileOf(path)).busy = true;
}

void FakeFileSystem::MarkAppendOnly(const std::string& path) {
  nodes_.at(FileOf(path)).appendOnly = true;
}

// Takes away the name itself: for a link the link and not its target, for a hard link only that
// name.
void FakeFileSystem::Remove(const std::string& path) {
  nodes_.erase(path);
  hardLinks_.erase(path);
}

// Walks from the nearest parent up to the root: for "/a/b/c" it checks "/a/b" and then "/a". A
// parent that exists is left alone, so that its marks and id survive.
void FakeFileSystem::AddParents(const std::string& path) {
  for (std::string parent = ParentOf(path); parent != "/"; parent = ParentOf(parent)) {
    if (!nodes_.contains(parent)) {
      AddNode(parent, MakeNode(Node::Type::Directory));
    }
  }
}

FakeFileSystem::Node FakeFileSystem::MakeNode(Node::Type type, DeviceKind device,
                                              std::string_view bytes) {
  Node node;
  node.type = type;
  node.device = device;
  node.bytes = bytes;
  return node;
}

// Adding a path a second time replaces its node. Marks set by Protect, MarkBusy or MarkAppendOnly
// are then lost and the id changes, as for a different file under the old name.
void FakeFileSystem::AddNode(const std::string& path, Node node) {
  node.id = nextId_++;
  nodes_[path] = std::move(node);
}

// Follows links from the path on and stores in `links`, if given, how many it took. A path that is
// no link, or is not there, comes back unchanged with 0. For a loop the result is just where the
// walk stopped, so a caller that must know compares the count with kLinkLimit.
std::string FakeFileSystem::FollowLinks(const std::string& path, int* links) const {
  std::string at = path;
  // The bound is inclusive: after 40 links one more look checks whether the end is reached. A
  // chain of 40 links thus succeeds, and one of 41 counts as a loop.
  for (int followed = 0; followed <= kLinkLimit; ++followed) {
    const auto found = nodes_.find(at);
    if (found == nodes_.end() || found->second.type != Node::Type::Link) {
      if (links != nullptr) {
        *links = followed;
      }
      return at;
    }
    const std::string& target = found->second.bytes;
    if (target.starts_with('/')) {
      at = target;
    } else {
      // A relative target starts in the directory of its link: "/d/l" with target "f" leads to
      // "/d/f". The root already ends in a slash and gets no second one.
      std::string from = ParentOf(at);
      if (from != "/") {
        from += '/';
      }
      at = from.append(target);
    }
  }
  if (links != nullptr) {
    *links = kLinkLimit + 1;  // more than a lookup follows: a loop
  }
  return at;
}

// Links come first, because a link may lead to a hard-link name, while a hard link holds a path
// that has already been followed.
std::string FakeFileSystem::FileOf(const std::string& path) const {
  const std::string followed = FollowLinks(path);
  const auto hard = hardLinks_.find(followed);
  return hard != hardLinks_.end() ? hard->second : followed;
}

void FakeFileSystem::Fail(FsOperation operation, FailureKind kind, int occurrence,
                          std::string path) {
  // A limit of 0 beside a failure kind means no limit. The path is compared with the logged one,
  // so a fault on a read or write must name the file behind a link, and a fault on an open the
  // absolute form of the name asked for. An empty path matches any.
  faults_.push_back(Fault{operation, occurrence, std::move(path), kind, 0, 0});
}

void FakeFileSystem::Shorten(FsOperation operation, std::size_t maxBytes, int occurrence,
                             std::string path) {
  // The kind None tells Begin that this fault cuts the byte count instead of failing the call.
  // Here a limit of 0 counts, and nothing is moved.
  faults_.push_back(Fault{operation, occurrence, std::move(path), FailureKind::None, maxBytes, 0});
}

void FakeFileSystem::FailPartway(FailureKind kind, std::size_t bytesFirst, int occurrence,
                                 std::string path) {
  // Begin takes no limit from a bytesFirst of 0, so that is a plain failure, as from Fail.
  faults_.push_back(Fault{FsOperation::Write, occurrence, std::move(path), kind, bytesFirst, 0});
}

void FakeFileSystem::FailCallNumber(std::size_t sequence, FailureKind kind) {
  // The number counts the calls of all operations together, from 1, as the log does. A second kind
  // for the same number replaces the first.
  failingCalls_[sequence] = kind;
}

bool FakeFileSystem::Exists(const std::string& path) const {
  // Asks for the name itself and follows no link, so a dangling link exists.
  return nodes_.contains(path) || hardLinks_.contains(path);
}

std::string FakeFileSystem::Contents(const std::string& path) const {
  const auto found = nodes_.find(FileOf(path));
  if (found == nodes_.end() || found->second.type != Node::Type::File) {
    return {};
  }
  return found->second.bytes;
}

bool FakeFileSystem::IsRaw(const FileHandle& handle) const {
  const auto found = handles_.find(NativeOf(handle));
  return found != handles_.end() && found->second.raw;
}

std::vector<FakeFileSystem::Call> FakeFileSystem::CallsOf(FsOperation operation) const {
  std::vector<Call> calls;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(calls),
               [operation](const Call& call) { return call.operation == operation; });
  return calls;
}

std::string FakeFileSystem::PathOf(HandleNumber handle) const {
  const auto found = handles_.find(handle);
  // An unknown handle gives an empty path, so Begin can still log the call, and only faults
  // without a path match it.
  return found == handles_.end() ? std::string() : found->second.path;
}

FakeFileSystem::Outcome FakeFileSystem::Begin(FsOperation operation, const std::string& path,
                                              HandleNumber handle, std::size_t bytesAsked) {
  Call& call = log_.emplace_back();
  // Taken after the entry is added, so the first call has number 1.
  call.sequence = log_.size();
  call.operation = operation;
  call.path = path;
  call.handle = handle;
  call.bytesAsked = bytesAsked;
  Outcome outcome;
  for (Fault& fault : faults_) {
    if (fault.operation != operation || (!fault.path.empty() && fault.path != path)) {
      continue;
    }
    // Counts even when an earlier fault has already failed this call, so that each fault's count
    // stays true to the calls made. Occurrence 2 passes over the first match and hits the second;
    // 0 hits each one.
    ++fault.matchesSoFar;
    const bool hit = fault.occurrence == 0 || fault.occurrence == fault.matchesSoFar;
    // The fault planned first wins: once a failure is chosen, later faults only count.
    if (!hit || outcome.failure != FailureKind::None) {
      continue;
    }
    if (fault.failure != FailureKind::None) {
      outcome.failure = fault.failure;
      if (fault.byteLimit > 0) {
        outcome.byteLimit = fault.byteLimit;
      }
    } else {
      // Several shortenings join to the tightest: limits of 10 and 4 leave 4.
      outcome.byteLimit = std::min(fault.byteLimit, outcome.byteLimit.value_or(fault.byteLimit));
    }
  }
  // Checked last, so a failure planned by call number overrides the kind that the faults chose.
  if (const auto numbered = failingCalls_.find(log_.size()); numbered != failingCalls_.end()) {
    outcome.failure = numbered->second;
  }
  return outcome;
}

void FakeFileSystem::Finish(FailureKind failure, HandleNumber handle, std::size_t bytesMoved) {
  Call& call = log_.back();
  call.failure = failure;
  call.bytesMoved = bytesMoved;
  // Open learns its handle only after Begin. A negative number leaves the handle recorded there.
  if (handle >= 0) {
    call.handle = handle;
  }
}

// Makes a relative name absolute by its text, without following links. From "/w/d", the name
// "../x/./y" goes through "/w" and "/w/x" to "/w/x/y". An empty name gives the current directory,
// and an absolute one comes back as it is.
std::string FakeFileSystem::Resolve(const std::string& path) const {
  if (path.starts_with('/')) {
    return path;
  }
  std::string resolved = currentDirectory_;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component == "..") {
      resolved = ParentOf(resolved);
    } else if (!component.empty() && component != ".") {
      resolved += resolved.ends_with('/') ? "" : "/";
      resolved += component;
    }
  }
  return resolved;
}

// Does the work of the three ways to open. The nodes decide only where no failure is planned, so a
// Create that fails adds no file.
OsResult<FileHandle> FakeFileSystem::Open(FsOperation operation, const std::string& named,
                                          bool canRead, bool canWrite, bool create) {
  const std::string logged = Resolve(named);
  const Outcome outcome = Begin(operation, logged, -1, 0);
  FailureKind failure = outcome.failure;
  FailureCause cause = failureCause;
  int links = 0;
  FollowLinks(logged, &links);
  // The handle keeps this final path. Creating through a dangling link therefore makes the file at
  // the link's target.
  const std::string path = FileOf(logged);
  if (failure == FailureKind::None && links > kLinkLimit) {
    failure = FailureKind::PathNotFound;
    cause = FailureCause::LinkLoop;
  }
  if (failure == FailureKind::None) {
    const auto found = nodes_.find(path);
    if (found != nodes_.end()) {
      const Node& node = found->second;
      // Writers are refused for protection first, then for busy, then for append-only.
      // ProbeForWriting checks in the same order and must change along with this, or it would
      // foretell the wrong refusal.
      if (node.type == Node::Type::Directory || (canWrite && !node.writable)) {
        failure = FailureKind::AccessDenied;
      } else if (canWrite && node.busy) {
        failure = FailureKind::SharingViolation;
        cause = FailureCause::RunningProgram;
      } else if (canWrite && node.appendOnly) {
        failure = FailureKind::AccessDenied;
        cause = FailureCause::AppendOnly;
      }
    } else {
      const auto parent = nodes_.find(ParentOf(path));
      if (parent == nodes_.end() || parent->second.type != Node::Type::Directory) {
        failure = FailureKind::PathNotFound;
      } else if (create && !parent->second.writable) {
        failure = FailureKind::AccessDenied;
      } else if (create) {
        // Only a missing file is made here; one that exists keeps its bytes until the caller cuts
        // it.
        AddNode(path, MakeNode(Node::Type::File));
      } else {
        failure = FailureKind::FileNotFound;
      }
    }
  }
  if (failure != FailureKind::None) {
    Finish(failure);
    return OsResult<FileHandle>::Failed(failure, cause);
  }
  const HandleNumber handle = nextHandle_++;
  handles_[handle] = OpenFile{.path = path, .canRead = canRead, .canWrite = canWrite};
  Finish(FailureKind::None, handle);
  // The lookup succeeds, since the path was there or has just been added.
  const Node& node = nodes_.at(path);
  // LookUp gives the same identity for the same node, so a handle and a name can be matched even
  // across links.
  return {Adopt(handle,
                node.type == Node::Type::Device ? FileKind::CharacterDevice : FileKind::RegularFile,
                {true, 1, node.id})};
}

OsResult<FileHandle> FakeFileSystem::OpenReadOnly(const std::string& path) {
  return Open(FsOperation::OpenReadOnly, path, true, false, false);
}

OsResult<FileHandle> FakeFileSystem::OpenWriteOnly(const std::string& path) {
  return Open(FsOperation::OpenWriteOnly, path, false, true, false);
}

OsResult<FileHandle> FakeFileSystem::Create(const std::string& path) {
  return Open(FsOperation::Create, path, true, true, true);
}

OsResult<std::size_t> FakeFileSystem::Read(const FileHandle& file, std::span<std::uint8_t> into) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::Read, PathOf(handle), handle, into.size());
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  // Also guards the code below, which goes through `open` and needs a handle that was found.
  if (failure == FailureKind::None && (open == handles_.end() || !open->second.canRead)) {
    failure = FailureKind::Other;
  }
  if (failure != FailureKind::None) {
    Finish(failure);
    return OsResult<std::size_t>::Failed(failure, failureCause);
  }
  const Node& node = nodes_.at(open->second.path);
  std::size_t count = 0;
  // At or past the end, and on a device, the count stays 0 and the read still succeeds, which is
  // how the end of a file shows.
  if (node.type == Node::Type::File && open->second.position < node.bytes.size()) {
    count = std::min(into.size(), node.bytes.size() - open->second.position);
    // With 10 bytes asked for, 6 left and a limit of 4, the read gives 4.
    count = std::min(count, outcome.byteLimit.value_or(count));
    std::copy_n(node.bytes.begin() + static_cast<std::ptrdiff_t>(open->second.position), count,
                into.begin());
    open->second.position += count;
  }
  Finish(FailureKind::None, -1, count);
  return {count};
}

OsResult<std::size_t> FakeFileSystem::Write(const FileHandle& file,
                                            std::span<const std::uint8_t> bytes) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::Write, PathOf(handle), handle, bytes.size());
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  // Kept apart from the failure, since a planned failure may meet a handle that cannot write, and
  // then no bytes may move.
  const bool writable = open != handles_.end() && open->second.canWrite;
  if (failure == FailureKind::None && !writable) {
    failure = FailureKind::Other;
  }
  // A failure partway through moves its first bytes all the same.
  const bool partway = failure != FailureKind::None && writable && outcome.byteLimit.has_value();
  if (failure != FailureKind::None && !partway) {
    Finish(failure);
    return OsResult<std::size_t>::Failed(failure, failureCause);
  }
  Node& node = nodes_.at(open->second.path);
  // A 10-byte write planned to fail after 4 bytes stores those 4 and returns both the count and
  // the failure.
  std::size_t count = std::min(bytes.size(), outcome.byteLimit.value_or(bytes.size()));
  if (node.type == Node::Type::Device) {
    // A full device reports no failure, only a count of 0.
    count = node.device == DeviceKind::Full ? 0 : count;
  } else {
    std::size_t& position = open->second.position;
    // Grows the file only as far as needed: at position 3 of a 4-byte file, 5 bytes make it 8 long
    // and overwrite its last byte. If a cut through another handle left the position past the end,
    // the gap is filled with zero bytes.
    if (node.bytes.size() < position + count) {
      node.bytes.resize(position + count);
    }
    std::copy_n(bytes.begin(), count, node.bytes.begin() + static_cast<std::ptrdiff_t>(position));
    position += count;
  }
  Finish(failure, -1, count);
  // A short count carries failureCause even when no failure goes with it.
  return {
      count, failure,
      failure != FailureKind::None || count < bytes.size() ? failureCause : FailureCause::Unknown};
}

OsResult<Unit> FakeFileSystem::CutAtCurrentPosition(const FileHandle& file) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::CutAtCurrentPosition, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None && (open == handles_.end() || !open->second.canWrite)) {
    failure = FailureKind::Other;
  }
  if (failure == FailureKind::None) {
    Node& node = nodes_.at(open->second.path);
    if (node.type == Node::Type::File) {
      // At position 0 this empties the file. Positions of other handles stay as they are.
      node.bytes.resize(open->second.position);
    }  // a device has no length to cut: nothing to do, as on the systems
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<Unit> FakeFileSystem::SeekToEnd(const FileHandle& file) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::SeekToEnd, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None && open == handles_.end()) {
    failure = FailureKind::Other;
  }
  if (failure == FailureKind::None) {
    // Takes the length at this moment. Bytes that another handle adds later lie beyond the
    // position, and the next write here would overwrite them.
    open->second.position = nodes_.at(open->second.path).bytes.size();
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<Unit> FakeFileSystem::Close(FileHandle& file) {
  DIALSORT_ASSERT(!file.IsOpen() || Owns(file));
  const HandleNumber handle = Release(file);
  // The path has to be read for the log before the entry is erased below.
  const Outcome outcome = Begin(FsOperation::Close, PathOf(handle), handle, 0);
  FailureKind failure = outcome.failure;
  // The erase stands first so that it runs even when a failure is planned: the handle is gone
  // after a failed close too. A number without an entry fails by itself.
  if (handles_.erase(handle) == 0 && failure == FailureKind::None) {
    failure = FailureKind::Other;
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<bool> FakeFileSystem::IsCharacterDevice(const FileHandle& file) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::IsCharacterDevice, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None && open == handles_.end()) {
    failure = FailureKind::Other;
  }
  Finish(failure);
  if (failure != FailureKind::None) {
    return OsResult<bool>::Failed(failure, failureCause);
  }
  return {nodes_.at(open->second.path).type == Node::Type::Device};
}

OsResult<Unit> FakeFileSystem::SetRawMode(const FileHandle& file) {
  DIALSORT_ASSERT(Owns(file));
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::SetRawMode, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  // The test for an unknown handle must come first, since the node is found through `open`.
  if (failure == FailureKind::None &&
      (open == handles_.end() || nodes_.at(open->second.path).type != Node::Type::Device)) {
    failure = FailureKind::Other;  // only a character device has a raw mode
  }
  if (failure == FailureKind::None) {
    open->second.raw = true;
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

// Foretells what an open for writing would meet, without creating or changing a file. A planned
// failure fails the call itself, while a refusal found in the nodes comes back inside a successful
// result, as prospect.failure.
OsResult<WriteProspect> FakeFileSystem::ProbeForWriting(const std::string& named) {
  const std::string logged = Resolve(named);
  const Outcome outcome = Begin(FsOperation::ProbeForWriting, logged, -1, 0);
  Finish(outcome.failure);
  if (outcome.failure != FailureKind::None) {
    return OsResult<WriteProspect>::Failed(outcome.failure);
  }
  WriteProspect prospect;
  // LookUp writes no log entry, so the probe stays a single call for the log and for
  // FailCallNumber.
  const FileLook look = LookUp(named);
  prospect.kind = look.kind;
  prospect.link = look.link;
  prospect.identity = look.identity;
  if (look.cause == FailureCause::LinkLoop) {
    prospect.failure = FailureKind::PathNotFound;
    prospect.cause = FailureCause::LinkLoop;
    return {prospect};
  }
  const std::string path = FileOf(logged);
  const auto found = nodes_.find(path);
  if (found != nodes_.end()) {
    const Node& node = found->second;
    if (node.type == Node::Type::Directory || !node.writable) {
      prospect.failure = FailureKind::AccessDenied;
      // A directory that is not protected is refused for what it is, so the cause does not blame a
      // permission.
      prospect.cause = node.writable ? FailureCause::Unknown : FailureCause::PermissionRefused;
    } else if (node.busy) {
      prospect.failure = FailureKind::SharingViolation;
      prospect.cause = FailureCause::RunningProgram;
    } else if (node.appendOnly) {
      prospect.failure = FailureKind::AccessDenied;
      prospect.cause = FailureCause::AppendOnly;
    }
    prospect.takenBytes = node.bytes.size();
    return {prospect};
  }
  const auto parent = nodes_.find(ParentOf(path));
  if (parent == nodes_.end() || parent->second.type != Node::Type::Directory) {
    prospect.failure = FailureKind::PathNotFound;
    prospect.cause = FailureCause::NotADirectory;
  } else if (!parent->second.writable) {
    prospect.failure = FailureKind::AccessDenied;
    prospect.creating = true;
    prospect.cause = FailureCause::PermissionRefused;
  }
  return {prospect};
}

// Does the looking for LookAt and ProbeForWriting, free of logging and planned failures. It takes
// the name as given, because the end of a link is told in the same terms.
FileLook FakeFileSystem::LookUp(const std::string& named) const {
  const std::string path = Resolve(named);
  FileLook look;
  int links = 0;
  FollowLinks(path, &links);
  if (links > 0) {
    // FollowLinks reports 41 for a loop; the count is held to the 40 links that a lookup follows.
    look.link.links = std::min(links, kLinkLimit);
    // The end as the system tells it: each relative target taken from the
    // directory of its link, as the name was given.
    std::string at = named;
    for (int link = 0; link < look.link.links; ++link) {
      // The name "d/l" with target "f" gives "d/f", the name "l" gives "f", and an absolute target
      // replaces the whole. Each step is resolved again, since nodes are kept under absolute
      // paths.
      const std::string& target = nodes_.at(Resolve(at)).bytes;
      const std::size_t slash = at.find_last_of('/');
      at = target.starts_with('/') || slash == std::string::npos
               ? target
               : at.substr(0, slash + 1).append(target);
    }
    look.link.end = at;
  }
  if (links > kLinkLimit) {
    look.kind = LookedKind::Other;
    look.cause = FailureCause::LinkLoop;
    return look;
  }
  const auto found = nodes_.find(FileOf(path));
  if (found == nodes_.end()) {
    // For a dangling link the count and the end filled in above stay in the result.
    look.cause = FailureCause::NoSuchFile;
    return look;
  }
  const Node& node = found->second;
  look.kind = node.type == Node::Type::File        ? LookedKind::RegularFile
              : node.type == Node::Type::Directory ? LookedKind::Directory
                                                   : LookedKind::CharacterDevice;
  look.identity = {true, 1, node.id};
  return look;
}

OsResult<FileLook> FakeFileSystem::LookAt(const std::string& named) {
  const std::string path = Resolve(named);
  const Outcome outcome = Begin(FsOperation::LookAt, path, -1, 0);
  // The entry can be completed before the look, since a missing file does not fail the call: it is
  // a successful look with the cause NoSuchFile.
  Finish(outcome.failure);
  if (outcome.failure != FailureKind::None) {
    return OsResult<FileLook>::Failed(outcome.failure, failureCause);
  }
  return {LookUp(named)};
}

OsResult<Unit> FakeFileSystem::VisitNames(const std::string& named, NameVisitor& visitor) {
  const std::string directory = Resolve(named);
  const Outcome outcome = Begin(FsOperation::VisitNames, directory, -1, 0);
  // Completed before the visits, so that a visitor may make calls of its own without Finish then
  // filling in the wrong entry.
  Finish(outcome.failure);
  if (outcome.failure != FailureKind::None) {
    return OsResult<Unit>::Failed(outcome.failure, failureCause);
  }
  const auto visitUnder = [&](const std::string& path) {
    // The first test keeps the root, its own parent, out of its own list. The second passes direct
    // children only: for "/a" it takes "/a/b" and not "/a/b/c".
    if (path != directory && ParentOf(path) == directory) {
      // Drops the directory and its slash: "/a/b.txt" in "/a" starts at 3, "/b.txt" in "/" at 1.
      visitor.Visit(std::string_view(path).substr(directory == "/" ? 1 : directory.size() + 1));
    }
  };
  for (const auto& [path, node] : nodes_) {
    visitUnder(path);
  }
  // Hard-link names have no node, so they need a pass of their own.
  for (const auto& [path, file] : hardLinks_) {
    visitUnder(path);
  }
  return {};
}

}  // namespace dialsort::platform
