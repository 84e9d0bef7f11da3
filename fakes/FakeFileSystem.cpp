#include "fakes/FakeFileSystem.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dialsort::platform {

namespace {

// Printable names of the operations, in the order of FsOperation.
constexpr std::array<std::string_view, 11> kOperationNames = {
    "OpenReadOnly", "OpenWriteOnly",  "Create",
    "Read",         "Write",          "CutAtCurrentPosition",
    "SeekToEnd",    "Close",          "IsCharacterDevice",
    "SetRawMode",   "ProbeForWriting"};

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

}  // namespace

std::string_view NameOf(FsOperation operation) {
  return kOperationNames[static_cast<std::size_t>(operation)];
}

FakeFileSystem::FakeFileSystem() {
  nodes_["/"] = Node{Node::Type::Directory, DeviceKind::Null, {}};
  SetCurrentDirectory(currentDirectory_);
}

void FakeFileSystem::SetCurrentDirectory(const std::string& path) {
  currentDirectory_ = path;
  AddDirectory(path);
}

void FakeFileSystem::AddFile(const std::string& path, std::string_view contents) {
  AddParents(path);
  nodes_[path] = Node{Node::Type::File, DeviceKind::Null, std::string(contents)};
}

void FakeFileSystem::AddDirectory(const std::string& path) {
  AddParents(path);
  nodes_[path] = Node{Node::Type::Directory, DeviceKind::Null, {}};
}

void FakeFileSystem::AddDevice(const std::string& path, DeviceKind kind) {
  AddParents(path);
  nodes_[path] = Node{Node::Type::Device, kind, {}};
}

void FakeFileSystem::Protect(const std::string& path) {
  nodes_.at(path).writable = false;
}

void FakeFileSystem::AddParents(const std::string& path) {
  for (std::string parent = ParentOf(path); parent != "/"; parent = ParentOf(parent)) {
    nodes_.try_emplace(parent, Node{Node::Type::Directory, DeviceKind::Null, {}});
  }
}

void FakeFileSystem::Fail(FsOperation operation, FailureKind kind, int occurrence,
                          std::string path) {
  faults_.push_back(Fault{operation, occurrence, std::move(path), kind, 0, 0});
}

void FakeFileSystem::Shorten(FsOperation operation, std::size_t maxBytes, int occurrence,
                             std::string path) {
  faults_.push_back(Fault{operation, occurrence, std::move(path), FailureKind::None, maxBytes, 0});
}

void FakeFileSystem::FailPartway(FailureKind kind, std::size_t bytesFirst, int occurrence,
                                 std::string path) {
  faults_.push_back(Fault{FsOperation::Write, occurrence, std::move(path), kind, bytesFirst, 0});
}

void FakeFileSystem::FailCallNumber(std::size_t sequence, FailureKind kind) {
  failingCalls_[sequence] = kind;
}

bool FakeFileSystem::Exists(const std::string& path) const {
  return nodes_.contains(path);
}

std::string FakeFileSystem::Contents(const std::string& path) const {
  const auto found = nodes_.find(path);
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
  return found == handles_.end() ? std::string() : found->second.path;
}

FakeFileSystem::Outcome FakeFileSystem::Begin(FsOperation operation, const std::string& path,
                                              HandleNumber handle, std::size_t bytesAsked) {
  Call& call = log_.emplace_back();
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
    ++fault.matchesSoFar;
    const bool hit = fault.occurrence == 0 || fault.occurrence == fault.matchesSoFar;
    if (!hit || outcome.failure != FailureKind::None) {
      continue;
    }
    if (fault.failure != FailureKind::None) {
      outcome.failure = fault.failure;
      if (fault.byteLimit > 0) {
        outcome.byteLimit = fault.byteLimit;
      }
    } else {
      outcome.byteLimit = std::min(fault.byteLimit, outcome.byteLimit.value_or(fault.byteLimit));
    }
  }
  if (const auto numbered = failingCalls_.find(log_.size()); numbered != failingCalls_.end()) {
    outcome.failure = numbered->second;
  }
  return outcome;
}

void FakeFileSystem::Finish(FailureKind failure, HandleNumber handle, std::size_t bytesMoved) {
  Call& call = log_.back();
  call.failure = failure;
  call.bytesMoved = bytesMoved;
  if (handle >= 0) {
    call.handle = handle;
  }
}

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

OsResult<FileHandle> FakeFileSystem::Open(FsOperation operation, const std::string& named,
                                          bool canRead, bool canWrite, bool create) {
  const std::string path = Resolve(named);
  const Outcome outcome = Begin(operation, path, -1, 0);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None) {
    const auto found = nodes_.find(path);
    if (found != nodes_.end()) {
      if (found->second.type == Node::Type::Directory || (canWrite && !found->second.writable)) {
        failure = FailureKind::AccessDenied;
      }
    } else {
      const auto parent = nodes_.find(ParentOf(path));
      if (parent == nodes_.end() || parent->second.type != Node::Type::Directory) {
        failure = FailureKind::PathNotFound;
      } else if (create && !parent->second.writable) {
        failure = FailureKind::AccessDenied;
      } else if (create) {
        nodes_[path] = Node{Node::Type::File, DeviceKind::Null, {}};
      } else {
        failure = FailureKind::FileNotFound;
      }
    }
  }
  if (failure != FailureKind::None) {
    Finish(failure);
    return OsResult<FileHandle>::Failed(failure, failureCause);
  }
  const HandleNumber handle = nextHandle_++;
  handles_[handle] = OpenFile{.path = path, .canRead = canRead, .canWrite = canWrite};
  Finish(FailureKind::None, handle);
  return {Adopt(handle, nodes_.at(path).type == Node::Type::Device ? FileKind::CharacterDevice
                                                                   : FileKind::RegularFile)};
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
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::Read, PathOf(handle), handle, into.size());
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None && (open == handles_.end() || !open->second.canRead)) {
    failure = FailureKind::Other;
  }
  if (failure != FailureKind::None) {
    Finish(failure);
    return OsResult<std::size_t>::Failed(failure, failureCause);
  }
  const Node& node = nodes_.at(open->second.path);
  std::size_t count = 0;
  if (node.type == Node::Type::File && open->second.position < node.bytes.size()) {
    count = std::min(into.size(), node.bytes.size() - open->second.position);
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
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::Write, PathOf(handle), handle, bytes.size());
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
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
  std::size_t count = std::min(bytes.size(), outcome.byteLimit.value_or(bytes.size()));
  if (node.type == Node::Type::Device) {
    count = node.device == DeviceKind::Full ? 0 : count;
  } else {
    std::size_t& position = open->second.position;
    if (node.bytes.size() < position + count) {
      node.bytes.resize(position + count);
    }
    std::copy_n(bytes.begin(), count, node.bytes.begin() + static_cast<std::ptrdiff_t>(position));
    position += count;
  }
  Finish(failure, -1, count);
  return {
      count, failure,
      failure != FailureKind::None || count < bytes.size() ? failureCause : FailureCause::Unknown};
}

OsResult<Unit> FakeFileSystem::CutAtCurrentPosition(const FileHandle& file) {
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
      node.bytes.resize(open->second.position);
    } else {
      failure = FailureKind::Other;  // a device has no length to cut
    }
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<Unit> FakeFileSystem::SeekToEnd(const FileHandle& file) {
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::SeekToEnd, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
  if (failure == FailureKind::None && open == handles_.end()) {
    failure = FailureKind::Other;
  }
  if (failure == FailureKind::None) {
    open->second.position = nodes_.at(open->second.path).bytes.size();
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<Unit> FakeFileSystem::Close(FileHandle& file) {
  const HandleNumber handle = Release(file);
  const Outcome outcome = Begin(FsOperation::Close, PathOf(handle), handle, 0);
  FailureKind failure = outcome.failure;
  if (handles_.erase(handle) == 0 && failure == FailureKind::None) {
    failure = FailureKind::Other;
  }
  Finish(failure);
  return failure == FailureKind::None ? OsResult<Unit>{}
                                      : OsResult<Unit>::Failed(failure, failureCause);
}

OsResult<bool> FakeFileSystem::IsCharacterDevice(const FileHandle& file) {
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
  const HandleNumber handle = NativeOf(file);
  const Outcome outcome = Begin(FsOperation::SetRawMode, PathOf(handle), handle, 0);
  const auto open = handles_.find(handle);
  FailureKind failure = outcome.failure;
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

OsResult<WriteProspect> FakeFileSystem::ProbeForWriting(const std::string& named) {
  const std::string path = Resolve(named);
  const Outcome outcome = Begin(FsOperation::ProbeForWriting, path, -1, 0);
  Finish(outcome.failure);
  if (outcome.failure != FailureKind::None) {
    return OsResult<WriteProspect>::Failed(outcome.failure);
  }
  using Kind = WriteProspect::Kind;
  WriteProspect prospect;
  const auto found = nodes_.find(path);
  if (found != nodes_.end()) {
    const Node& node = found->second;
    prospect.kind = node.type == Node::Type::File        ? Kind::RegularFile
                    : node.type == Node::Type::Directory ? Kind::Directory
                                                         : Kind::CharacterDevice;
    if (node.type == Node::Type::Directory || !node.writable) {
      prospect.failure = FailureKind::AccessDenied;
      prospect.cause = node.writable ? FailureCause::Unknown : FailureCause::PermissionRefused;
    }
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

}  // namespace dialsort::platform
