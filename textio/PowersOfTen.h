#pragma once

#include <array>

#include "textio/Extended.h"

namespace dialsort {

// The stored powers of ten of the number grammar: 10^(d * 8^j) and
// 10^-(d * 8^j) for each octal digit d = 1..7 of a power's position j = 0, 1,
// 2. Each is the extended value nearest to the exact power (ties to even);
// the values are printed by tools/powers_of_ten.py from exact integer
// arithmetic.
using PowerTable = std::array<std::array<Extended, 7>, 3>;

// kPowersOfTen[j][d - 1] is 10^(d * 8^j).
inline constexpr PowerTable kPowersOfTen = {{
    {{
        Extended{0xA000000000000000, 3},   // 1e1
        Extended{0xC800000000000000, 6},   // 1e2
        Extended{0xFA00000000000000, 9},   // 1e3
        Extended{0x9C40000000000000, 13},  // 1e4
        Extended{0xC350000000000000, 16},  // 1e5
        Extended{0xF424000000000000, 19},  // 1e6
        Extended{0x9896800000000000, 23},  // 1e7
    }},
    {{
        Extended{0xBEBC200000000000, 26},   // 1e8
        Extended{0x8E1BC9BF04000000, 53},   // 1e16
        Extended{0xD3C21BCECCEDA100, 79},   // 1e24
        Extended{0x9DC5ADA82B70B59E, 106},  // 1e32
        Extended{0xEB194F8E1AE525FD, 132},  // 1e40
        Extended{0xAF298D050E4395D7, 159},  // 1e48
        Extended{0x82818F1281ED44A0, 186},  // 1e56
    }},
    {{
        Extended{0xC2781F49FFCFA6D5, 212},   // 1e64
        Extended{0x93BA47C980E98CE0, 425},   // 1e128
        Extended{0xE070F78D3927556B, 637},   // 1e192
        Extended{0xAA7EEBFB9DF9DE8E, 850},   // 1e256
        Extended{0x81842F29F2CCE376, 1063},  // 1e320
        Extended{0xC4C5E310AEF8AA17, 1275},  // 1e384
        Extended{0x957A4AE1EBF7F3D4, 1488},  // 1e448
    }},
}};

// kReciprocalPowersOfTen[j][d - 1] is 10^(-d * 8^j).
inline constexpr PowerTable kReciprocalPowersOfTen = {{
    {{
        Extended{0xCCCCCCCCCCCCCCCD, -4},   // 1e-1
        Extended{0xA3D70A3D70A3D70A, -7},   // 1e-2
        Extended{0x83126E978D4FDF3B, -10},  // 1e-3
        Extended{0xD1B71758E219652C, -14},  // 1e-4
        Extended{0xA7C5AC471B478423, -17},  // 1e-5
        Extended{0x8637BD05AF6C69B6, -20},  // 1e-6
        Extended{0xD6BF94D5E57A42BC, -24},  // 1e-7
    }},
    {{
        Extended{0xABCC77118461CEFD, -27},   // 1e-8
        Extended{0xE69594BEC44DE15B, -54},   // 1e-16
        Extended{0x9ABE14CD44753B53, -80},   // 1e-24
        Extended{0xCFB11EAD453994BA, -107},  // 1e-32
        Extended{0x8B61313BBABCE2C6, -133},  // 1e-40
        Extended{0xBB127C53B17EC159, -160},  // 1e-48
        Extended{0xFB158592BE068D2F, -187},  // 1e-56
    }},
    {{
        Extended{0xA87FEA27A539E9A5, -213},   // 1e-64
        Extended{0xDDD0467C64BCE4A1, -426},   // 1e-128
        Extended{0x91FF83775423CC06, -638},   // 1e-192
        Extended{0xC0314325637A193A, -851},   // 1e-256
        Extended{0xFD00B897478238D1, -1064},  // 1e-320
        Extended{0xA686E3E8B11B0858, -1276},  // 1e-384
        Extended{0xDB377599B6074245, -1489},  // 1e-448
    }},
}};

}  // namespace dialsort
