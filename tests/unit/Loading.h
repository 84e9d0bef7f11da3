#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LoadRecords.h"
#include "app/RecordTable.h"
#include "fakes/FakeFileSystem.h"
#include "frame/DataFileServices.h"
#include "frame/ServiceSet.h"
#include "tests/unit/RaisedError.h"

namespace dialsort::testing {

// One state name and its area code as the table holds them.
struct Record {
  std::string name;
  float code = 0;
};

// LoadRecords over a data file in the fake file system (no file at all for
// an empty optional), with the services a run uses.
struct Loading {
  explicit Loading(std::optional<std::string_view> content,
                   std::size_t spaceCapacity = StringSpace::kDefaultCapacity)
      : services(fileSystem, spaceCapacity) {
    if (content) {
      fileSystem.AddFile("/work/AC.DAT", *content);
    }
  }

  void Run() { LoadRecords(*table, io); }
  // The number Run raised, or 0.
  int Load() {
    return RaisedNumberOrZero([&] { Run(); });
  }

  // The rows from 1 up to the last one that loading touched.
  std::vector<Record> Rows() const {
    std::vector<Record> rows;
    for (int row = 1; row <= RecordTable::kLastRow; ++row) {
      rows.push_back({std::string(table->stateName[row].View()), table->areaCode[row]});
    }
    while (!rows.empty() && rows.back().name.empty() && rows.back().code == 0) {
      rows.pop_back();
    }
    return rows;
  }
  std::vector<RecordOrigin> Origins(int rows) const {
    return {table->origin.begin() + 1, table->origin.begin() + 1 + rows};
  }

  platform::FakeFileSystem fileSystem;
  ServiceSet services;
  ChannelSet& channels = services.channels;
  FieldReader& reader = services.reader;
  CallTracker& calls = services.calls;
  DataFileServices io{services};
  std::unique_ptr<RecordTable> table = std::make_unique<RecordTable>();
};

}  // namespace dialsort::testing
