#include "app/GapExchangeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/CallSites.h"
#include "errors/RuntimeError.h"
#include "tests/unit/GapScheduleReference.h"
#include "tests/unit/RaisedError.h"

namespace dialsort {
namespace {

using testing::RaisedBy;

struct Row {
  std::string name;
  float code = 0;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << '"' << row.name << "\" " << row.code;
}

// A table with the given rows from row 1 on and the given entry count.
class TableFixture {
 public:
  TableFixture(const std::vector<Row>& rows, float entryCount) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      table_->stateName[i + 1] = Text(space_, rows[i].name);
      table_->areaCode[i + 1] = rows[i].code;
    }
    table_->entryCount = entryCount;
  }

  RecordTable& Table() { return *table_; }

  std::vector<Row> Rows(int first, int last) const {
    std::vector<Row> rows;
    for (int row = first; row <= last; ++row) {
      rows.push_back({std::string(table_->stateName[row].View()), table_->areaCode[row]});
    }
    return rows;
  }

 private:
  StringSpace space_;
  std::unique_ptr<RecordTable> table_ = std::make_unique<RecordTable>();
};

std::vector<Row> RowsOf(const std::string& letters) {
  std::vector<Row> rows;
  for (const char letter : letters) {
    rows.push_back({std::string(1, letter), static_cast<float>(letter)});
  }
  return rows;
}

// Names and codes in the same order, so both keys must make the same moves.
TEST(GapExchangeSort, SmallCountsMakeExactlyTheirFewExchanges) {
  struct Case {
    std::string before;
    std::string after;
  };
  const Case kCases[] = {
      {"YX", "XY"},          // one real comparison, rows 1 and 2
      {"YXZ", "YXZ"},        // only rows 1 and 3 are compared
      {"DCBA", "DCBA"},      // the only pass has gap 1
      {"EDCBA", "EDCBA"},    // likewise
      {"ZYXWVU", "WVUXYZ"},  // gap 3 gives XWVUZY, gap 2 gives WVUXYZ
  };
  for (const Case& c : kCases) {
    for (const SortKey key : {SortKey::StateName, SortKey::AreaCode}) {
      SCOPED_TRACE(c.before + (key == SortKey::StateName ? " by name" : " by code"));
      TableFixture fixture(RowsOf(c.before + "!"), static_cast<float>(c.before.size()));
      CallTracker calls;
      GapExchangeSort(fixture.Table(), key, calls);
      EXPECT_EQ(fixture.Rows(1, static_cast<int>(c.before.size()) + 1), RowsOf(c.after + "!"));
    }
  }
}

TEST(GapExchangeSort, NamesFollowTextOrder) {
  struct Case {
    std::string greater;
    std::string smaller;
  };
  const Case kCases[] = {
      {"Newark", "New York"},  // space comes before small letters
      {"Iowa", "IOWA"},        // capitals come before small letters
      {"Ohio ", "Ohio"},       // a text comes before its longer extensions
      {"A", ""},               // the empty text comes first
      {"\x80", "\x7F"},        // bytes are unsigned
      {"\xFF", "z"},
      {std::string("a\0b", 3), "a"},                     // a zero byte is a byte like any other
      {"District of Columbib", "District of Columbia"},  // long names, alike at first
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.greater + " / " + c.smaller);
    const std::vector<Row> ordered = {{c.smaller, 1}, {c.greater, 2}};
    const std::vector<Row> reversed = {{c.greater, 2}, {c.smaller, 1}};
    for (const auto& before : {ordered, reversed}) {
      TableFixture fixture(before, 2);
      CallTracker calls;
      GapExchangeSort(fixture.Table(), SortKey::StateName, calls);
      EXPECT_EQ(fixture.Rows(1, 2), ordered);
    }
  }
}

TEST(GapExchangeSort, EqualKeysAreNotExchangedByAComparison) {
  const std::vector<Row> sameName = {{"Ohio", 614}, {"Ohio", 216}};
  TableFixture byName(sameName, 2);
  CallTracker calls;
  GapExchangeSort(byName.Table(), SortKey::StateName, calls);
  EXPECT_EQ(byName.Rows(1, 2), sameName);

  for (const float first : {0.0f, -0.0f}) {
    const std::vector<Row> zeros = {{"A", first}, {"B", -first}};
    TableFixture byCode(zeros, 2);
    GapExchangeSort(byCode.Table(), SortKey::AreaCode, calls);
    EXPECT_EQ(byCode.Rows(1, 2), zeros);
    EXPECT_EQ(std::signbit(byCode.Table().areaCode[1]), std::signbit(first));
  }
}

TEST(GapExchangeSort, CountsBelowTwoRaiseDivisionByZeroBeforeAnyComparison) {
  const std::vector<Row> reversed = RowsOf("ZYX");
  for (const float count : {-1.0f, 0.0f, 1.0f}) {
    SCOPED_TRACE(count);
    TableFixture fixture(reversed, count);
    CallTracker calls;
    EXPECT_EQ(RaisedBy([&] { GapExchangeSort(fixture.Table(), SortKey::StateName, calls); }),
              ErrorNumber::DivisionByZero);
    EXPECT_EQ(calls.Current(), call_site::kGapDivision);
    EXPECT_EQ(fixture.Rows(1, 3), reversed);
  }
}

// Counts the program never makes: past the table, or without a whole 32-bit
// value. They fail before any row is touched.
TEST(GapExchangeSort, CountsOutsideTheTableRaiseBeforeAnyComparison) {
  struct Case {
    float count;
    ErrorNumber error;
  };
  const Case kCases[] = {
      {1001, ErrorNumber::SubscriptOutOfRange},
      {1e9f, ErrorNumber::SubscriptOutOfRange},
      {3e9f, ErrorNumber::Overflow},
      {-3e9f, ErrorNumber::Overflow},
      {std::numeric_limits<float>::infinity(), ErrorNumber::Overflow},
      {std::numeric_limits<float>::quiet_NaN(), ErrorNumber::Overflow},
  };
  const std::vector<Row> reversed = RowsOf("ZYXWVU");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    TableFixture fixture(reversed, c.count);
    CallTracker calls;
    EXPECT_EQ(RaisedBy([&] { GapExchangeSort(fixture.Table(), SortKey::AreaCode, calls); }),
              c.error);
    EXPECT_EQ(fixture.Rows(1, 6), reversed);
  }
}

// Negative counts other than -1 give passes whose pairs are all empty.
TEST(GapExchangeSort, CountsBelowMinusOneCompareNothing) {
  const std::vector<Row> reversed = RowsOf("ZYX");
  for (const float count : {-2.0f, -3.0f, -1000.0f, -2147483648.0f}) {
    TableFixture fixture(reversed, count);
    CallTracker calls;
    GapExchangeSort(fixture.Table(), SortKey::StateName, calls);
    EXPECT_EQ(fixture.Rows(1, 3), reversed) << count;
  }
}

std::uint32_t NextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// The passes written out plainly on a list of keys: each pass with gap g
// compares positions 1 + i and g + i for i = 0 to count - g, and exchanges
// them when the lower one's key is greater.
std::vector<int> ReferencePasses(std::vector<int> keys, int count) {
  for (const std::int64_t gap : testing::DeriveSchedule(count).gaps) {
    for (std::int64_t i = 0; i <= count - gap; ++i) {
      if (keys[1 + i] > keys[gap + i]) {
        std::swap(keys[1 + i], keys[gap + i]);
      }
    }
  }
  return keys;
}

std::string NameOf(int key) {
  std::string name = std::to_string(key);
  return std::string(4 - name.size(), '0') + name;
}

// Each row gets a key with duplicates; the name spells the key, the code is
// the key, so both sorts must make exactly the moves of the plain passes, and
// rows 0 and count + 1 must stay where they are.
TEST(GapExchangeSort, MakesExactlyThePassesOfItsScheduleOnBothKeys) {
  std::uint32_t state = 12345;
  std::vector<int> counts;
  for (int count = 2; count <= 120; ++count) {
    counts.push_back(count);
  }
  counts.insert(counts.end(), {500, 998, 999, 1000});
  int unsortedResults = 0;
  for (const int count : counts) {
    std::vector<int> keys(static_cast<std::size_t>(count) + 2, 0);
    std::vector<Row> rows;
    for (int row = 1; row <= count + 1 && row <= RecordTable::kLastRow; ++row) {
      keys[row] = static_cast<int>(NextRandom(state) % (2 * count));
      rows.push_back({NameOf(keys[row]), static_cast<float>(keys[row])});
    }
    const std::vector<int> expected = ReferencePasses(keys, count);
    unsortedResults += std::is_sorted(expected.begin() + 1, expected.end() - 1) ? 0 : 1;
    for (const SortKey key : {SortKey::StateName, SortKey::AreaCode}) {
      SCOPED_TRACE(count);
      TableFixture fixture(rows, static_cast<float>(count));
      CallTracker calls;
      GapExchangeSort(fixture.Table(), key, calls);
      const int lastFilled = std::min(count + 1, RecordTable::kLastRow);
      const std::vector<Row> after = fixture.Rows(0, lastFilled);
      ASSERT_EQ(after[0], Row{});
      for (int row = 1; row <= lastFilled; ++row) {
        ASSERT_EQ(after[row], (Row{NameOf(expected[row]), static_cast<float>(expected[row])}))
            << "row " << row;
      }
    }
  }
  // The passes alone leave many tables out of order; the sort must not fix them.
  EXPECT_GT(unsortedResults, 0);
}

std::vector<Row> InPairOrder(std::vector<Row> rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.name != b.name ? a.name < b.name : a.code < b.code;
  });
  return rows;
}

// Names and codes in unrelated orders (Ohio's two codes are equal on purpose):
// every exchange carries the name with its code, and the area-code sort makes
// the passes from the order that the name sort left.
TEST(GapExchangeSort, SecondSortStartsFromTheFirstAndKeepsPairs) {
  const std::vector<Row> rows = {
      {"Texas", 512},  {"Ohio", 614},   {"Iowa", 515},   {"Texas", 214},  {"Alabama", 205},
      {"Ohio", 614},   {"Nevada", 702}, {"Iowa", 319},   {"Alaska", 907}, {"Maine", 207},
      {"Utah", 801},   {"Idaho", 208},  {"Kansas", 316}, {"Utah", 435},   {"Vermont", 802},
      {"Oregon", 503}, {"Ohio", 216},   {"Maine", 207},  {"Texas", 806},  {"Hawaii", 808},
      {"Iowa", 712},   {"Nevada", 775}};
  TableFixture fixture(rows, 22);
  CallTracker calls;
  GapExchangeSort(fixture.Table(), SortKey::StateName, calls);
  const std::vector<Row> byName = fixture.Rows(1, 22);
  EXPECT_EQ(InPairOrder(byName), InPairOrder(rows));

  std::vector<int> codesAfterNames = {0};
  for (const Row& row : byName) {
    codesAfterNames.push_back(static_cast<int>(row.code));
  }
  codesAfterNames.push_back(0);
  const std::vector<int> expectedCodes = ReferencePasses(codesAfterNames, 22);

  GapExchangeSort(fixture.Table(), SortKey::AreaCode, calls);
  const std::vector<Row> byCode = fixture.Rows(1, 22);
  EXPECT_EQ(InPairOrder(byCode), InPairOrder(rows));
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(byCode[row - 1].code, static_cast<float>(expectedCodes[row])) << "row " << row;
  }
}

// Every row keeps where its record came from through both sorts: the origin
// moves with the name and the code, for every count up to a full table, and
// the row after the sorted ones (the record read last) keeps its own.
TEST(GapExchangeSort, OriginsMoveWithTheirRows) {
  for (const int count : {2, 6, 22, 100, 999}) {
    std::vector<Row> rows;
    for (int row = 1; row <= count + 1; ++row) {
      // Names and codes in an order of their own, each record unique.
      std::string name = "N";
      name += std::to_string((row * 7919) % 1009);
      name += '-';
      name += std::to_string(row);
      rows.push_back({name, static_cast<float>((row * 104729) % 997)});
    }
    TableFixture fixture(rows, static_cast<float>(count));
    RecordTable& table = fixture.Table();
    for (int row = 1; row <= count + 1; ++row) {
      table.origin[row] = {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(row) * 13};
    }
    CallTracker calls;
    GapExchangeSort(table, SortKey::StateName, calls);
    GapExchangeSort(table, SortKey::AreaCode, calls);
    for (int row = 1; row <= count + 1; ++row) {
      const RecordOrigin origin = table.origin[row];
      ASSERT_GE(origin.line, 1u);
      ASSERT_LE(origin.line, static_cast<std::uint32_t>(count + 1));
      const Row& loaded = rows[origin.line - 1];
      EXPECT_EQ(std::string(table.stateName[row].View()), loaded.name) << count << ", row " << row;
      EXPECT_EQ(table.areaCode[row], loaded.code) << count << ", row " << row;
      EXPECT_EQ(origin.offset, origin.line * 13);
    }
    EXPECT_EQ(table.origin[count + 1].line, static_cast<std::uint32_t>(count + 1));
  }
}

}  // namespace
}  // namespace dialsort
