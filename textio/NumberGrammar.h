#pragma once

#include <string_view>

namespace dialsort {

// The number value of a number field's collected bytes: signed decimal
// numbers with fraction and exponent, &H / &O radix forms and a trailing type
// mark. Text that is not a number gives 0. Raises 6 "Overflow" and
// 13 "Type mismatch".
float ParseNumberField(std::string_view collected);

}  // namespace dialsort
