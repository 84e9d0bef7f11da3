#pragma once

#include <string_view>

#include "errors/ErrorNumber.h"

namespace dialsort {

// The text of a message key. A key with no entry of its own gives the text of
// 10FFh, "Unprintable error". A reported value with high byte 0 is an error
// number and is looked up in class 10h.
std::string_view LookupMessage(MessageKey key);

// Keys of the pieces that the report and the pause are built from.
namespace message_key {
inline constexpr MessageKey kUnprintable = 0x10FF;
inline constexpr MessageKey kHitAnyKey = 0x8007;
inline constexpr MessageKey kIn = 0x8008;
inline constexpr MessageKey kModule = 0x800B;
inline constexpr MessageKey kAtAddress = 0x800C;
}  // namespace message_key

}  // namespace dialsort
