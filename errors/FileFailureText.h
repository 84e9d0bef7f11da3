#pragma once

#include <string_view>

#include "errors/ErrorNumber.h"
#include "platform/OsResult.h"

namespace dialsort {

// The words for 7 "Out of memory" where no file is concerned.
inline constexpr std::string_view kNoMemoryLeft = "no memory left";

// How the program uses the file that a failure concerns.
enum class FileUse : bool { Reading, Writing };

// What a failure of a file operation means for the user, for a file that
// the program reads or writes: the words for the cause the system gave
// ("the process's file-size limit is reached"), or, where it gave none that
// says more, the words for the error number ("no such file in this
// directory"). Empty for a number that no file operation raises.
std::string_view FileFailureText(ErrorNumber number, FileUse use,
                                 platform::FailureCause cause = platform::FailureCause::Unknown);

// Only the words for the cause, as FileFailureText gives them; empty when
// the cause says no more than the number.
std::string_view FailureCauseText(ErrorNumber number, FileUse use, platform::FailureCause cause);

}  // namespace dialsort
