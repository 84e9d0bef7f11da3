/*
 * Turns a file name into an uppercase path with '/' between its components, or reports that it
 * names a device. The device test runs first, because the colon it looks for would fail the
 * character check that follows. The components are then resolved in order, dropping "." and
 * applying "..", and joined again. A name that breaks a rule raises an error and is not repaired.
 */
#include "textio/FileName.h"

#include <algorithm>
#include <array>
#include <vector>

#include "errors/RuntimeError.h"
#include "platform/Ascii.h"
#include "platform/PathLimit.h"

namespace dialsort {

namespace {

// The device names that a colon in fifth place turns a name into.
constexpr std::array<std::string_view, 9> kDeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                          "LPT1", "LPT2", "LPT3", "PIPE"};

// Characters that no file name may contain, besides those below 32.
constexpr std::string_view kBadCharacters = "\"+,:;<=>[]|";

constexpr bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool NamesDevice(std::string_view name) {
  // Only the first five characters decide: "com1:x" names a device, while "COM1" without the colon
  // goes on as a file name.
  if (name.size() < 5 || name[4] != ':') {
    return false;
  }
  std::string prefix(name.substr(0, 4));
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), platform::UpperCase);
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), prefix) != kDeviceNames.end();
}

bool IsBadCharacter(char c) {
  return static_cast<unsigned char>(c) < 32 || kBadCharacters.find(c) != std::string_view::npos;
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> components;
  std::string component;
  for (const char c : path) {
    if (IsSeparator(c)) {
      // Repeated, leading and trailing separators give no empty components: "/a//b/" yields "a"
      // and "b".
      if (!component.empty()) {
        components.push_back(component);
      }
      component.clear();
    } else {
      component += c;
    }
  }
  if (!component.empty()) {
    components.push_back(component);
  }
  return components;
}

// The name's own characters: the bad ones, and wildcards in its last part.
void CheckCharacters(std::string_view name) {
  if (std::any_of(name.begin(), name.end(), IsBadCharacter)) {
    Raise(ErrorNumber::BadFileName);
  }
  const auto lastSeparator = std::find_if(name.rbegin(), name.rend(), IsSeparator);
  if (std::any_of(name.rbegin(), lastSeparator, [](char c) { return c == '*' || c == '?'; })) {
    Raise(ErrorNumber::BadFileName);
  }
}

}  // namespace

ExpandedName ExpandFileName(std::string_view name) {
  if (name.empty()) {
    Raise(ErrorNumber::BadFileNameOrNumber);
  }
  if (NamesDevice(name)) {
    return ExpandedName{{}, true};
  }
  CheckCharacters(name);

  const bool fromRoot = IsSeparator(name.front());
  std::vector<std::string> components;
  // How many of the leading components are ".." kept for the file system.
  std::size_t keptParentSteps = 0;
  for (std::string component : SplitComponents(name)) {
    std::transform(component.begin(), component.end(), component.begin(), platform::UpperCase);
    if (component == ".") {
      continue;
    }
    if (component == "..") {
      // A ".." may cancel a named component but not a kept "..": "a/../../b" removes "A", keeps
      // the second ".." and ends as "../B".
      if (components.size() > keptParentSteps) {
        components.pop_back();
      } else if (fromRoot) {
        Raise(ErrorNumber::BadFileName);  // above the root
      } else {
        components.push_back(std::move(component));
        ++keptParentSteps;
      }
      continue;
    }
    if (std::count(component.begin(), component.end(), '.') > 1) {
      Raise(ErrorNumber::BadFileName);
    }
    components.push_back(std::move(component));
  }

  std::string path;
  if (fromRoot) {
    path.push_back('/');
  }
  for (const std::string& component : components) {
    if (!path.empty() && path.back() != '/') {
      path.push_back('/');
    }
    path += component;
  }
  if (path.empty()) {
    path.push_back('.');  // the current directory itself
  }
  // The limit applies to the resolved path, so a longer name that ".." shortens can still pass;
  // the longest accepted path is one below the limit.
  if (path.size() + 1 > platform::kPathLimit) {
    Raise(ErrorNumber::BadFileName);
  }
  return ExpandedName{path, false};
}

}  // namespace dialsort
