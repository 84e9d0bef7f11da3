#pragma once

#include <string>
#include <vector>

namespace dialsort::bench {

// Area codes as the data file holds them: the whole numbers 200 to 999.
std::vector<float> AreaCodes();

// Finite singles of every size and sign, drawn from a fixed seed so that
// every run measures the same values: random bit patterns with the exponent
// field of infinities and NaNs left out.
std::vector<float> RandomFiniteSingles();

// The collected bytes of number fields: area codes ("319"), or the numbers
// written with seven significant digits as the listings show them, without
// the sign position ("1.234568E+07", "-.25", "12345.67").
std::vector<std::string> AreaCodeFields();
std::vector<std::string> GeneralNumberFields();

// The data file of a full table, tests/fixtures/thousand-records.dat: 1000
// records "name,code" with CR LF line ends, state names of 4 to 14 bytes in a
// scrambled order and codes from 201 to 999.
std::string ThousandRecordDataFile();

}  // namespace dialsort::bench
