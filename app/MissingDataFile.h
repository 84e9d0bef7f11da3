#pragma once

#include <string_view>

#include "errors/ExplanationText.h"
#include "errors/FixedText.h"
#include "frame/FilePlace.h"
#include "platform/FileSystem.h"

namespace dialsort {

// Whether a name in the data file's directory may be what a user meant by
// "AC.DAT": the same letters in another case (names are upper-cased, so
// "ac.dat" is not found where names are told apart by case), or "AC.DAT"
// with an extension added, as a file manager that hides extensions saves
// "AC.DAT.txt" and shows it as "AC.DAT".
bool IsNearDataFileName(std::string_view name);

// The first name, in byte order, in the current directory that is near the
// data file's; empty when there is none or the directory cannot be read.
// Kept in fixed room: it is looked for after any failure.
using NearName = FixedText<64>;
NearName FindNearDataFileName(platform::FileSystem& files);

// What the check and the explanations say of a data file that is not
// found, when a look at its name tells more than the system did: a
// symbolic link whose end is not there ("it is a link to missing.dat,
// which does not exist"), or a near name beside it ("no such file in this
// directory, but there is AC.DAT.txt (rename it to AC.DAT)"). False when
// the look tells nothing more.
bool DescribeMissingDataFile(const FilePlace& place, ExplanationText& text);

// The end of a chain of links as the user knows it: a relative path from
// the shown directory.
void AppendShownPath(const FilePlace& place, std::string_view path, ExplanationText& text);

}  // namespace dialsort
