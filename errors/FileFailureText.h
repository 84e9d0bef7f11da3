#pragma once

#include <string_view>

#include "errors/ErrorNumber.h"

namespace dialsort {

// How the program uses the file that a failure concerns.
enum class FileUse : bool { Reading, Writing };

// What a failure of a file operation means for the user, for a file that
// the program reads or writes: "no such file in this directory", "disk
// full". Empty for a number that no file operation raises.
std::string_view FileFailureText(ErrorNumber number, FileUse use);

}  // namespace dialsort
