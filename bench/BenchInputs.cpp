/*
 * Builds the benchmarks' inputs: numbers, the same numbers as field text, and the bytes of the
 * data file. Each field builder formats the values of its number builder in order, so text and
 * number match by index. Nothing is cached here, so callers keep what they get.
 */
#include "BenchInputs.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>

#include "textio/NumberText.h"

namespace dialsort::bench {
namespace {

constexpr int kRandomSamples = 4096;
constexpr std::uint32_t kSeed = 20240601;

std::string FieldOf(float value) {
  const NumberChars chars = FormatNumber(value);
  std::string_view text = chars.View();
  // The blank in the sign position goes, a minus stays: " 319" becomes "319".
  if (text.front() == ' ') {
    text.remove_prefix(1);
  }
  return std::string(text);
}

}  // namespace

std::vector<float> AreaCodes() {
  std::vector<float> codes;
  for (int code = 200; code <= 999; ++code) {
    codes.push_back(static_cast<float>(code));
  }
  return codes;
}

std::vector<float> RandomFiniteSingles() {
  std::mt19937 generator(kSeed);
  std::vector<float> values;
  while (values.size() < kRandomSamples) {
    const std::uint32_t bits = generator();
    // Exponent bits all set mean an infinity or NaN; such a draw is replaced by another, so the
    // count still reaches 4096.
    if ((bits & 0x7F80'0000) != 0x7F80'0000) {
      values.push_back(std::bit_cast<float>(bits));
    }
  }
  return values;
}

std::vector<std::string> AreaCodeFields() {
  std::vector<std::string> fields;
  for (const float code : AreaCodes()) {
    fields.push_back(FieldOf(code));
  }
  return fields;
}

std::vector<std::string> GeneralNumberFields() {
  std::vector<std::string> fields;
  for (const float value : RandomFiniteSingles()) {
    fields.push_back(FieldOf(value));
  }
  return fields;
}

std::string ThousandRecordDataFile() {
  std::ifstream file(DIALSORT_BENCH_DATA_FILE, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A file that cannot be opened also yields no bytes, so this one test catches both cases.
  if (bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", DIALSORT_BENCH_DATA_FILE);
    std::exit(1);
  }
  return bytes;
}

}  // namespace dialsort::bench
