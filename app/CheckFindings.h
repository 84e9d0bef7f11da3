#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/RecordTable.h"
#include "frame/CheckFrame.h"
#include "frame/ReportedFailure.h"

namespace dialsort {

// What a check of the data file found, one line each: problems that stop a
// run, warnings of what a run takes without an error but a user would not
// expect, and notes that help with either. Printed in the form compilers
// use, "FILE:LINE: text" ("FILE: text" where no line applies), the data
// file's by their lines, its findings about the file as a whole after them,
// then those of the listing files, then one summary line.
class CheckFindings {
 public:
  // A problem, with the error number a run would report.
  void Problem(std::string_view file, std::uint32_t line, std::string_view text,
               std::uint16_t errorNumber);
  // A failure as a run would have reported it, told as its explanation
  // tells it; `line` when the explanation knows none.
  void Problem(const ReportedFailure& failure, const RecordTable& table, const FilePlace& place,
               std::uint32_t line = 0);
  void Warning(std::string_view file, std::uint32_t line, std::string_view text);
  void Note(std::string_view file, std::uint32_t line, std::string_view text);

  bool AnyProblem() const { return problems_ > 0; }

  // Tells every finding about `file` so far as one: a problem with the
  // number of its first problem (the one a run stops on) when there was
  // one, else a warning. For a file read otherwise than meant as a whole,
  // whose findings line by line only follow from that.
  void Retell(std::string_view file, std::string_view text);

  // How far the check got through the data file, for the summary.
  enum class Reading : std::uint8_t {
    NotRead,  // it could not be opened
    ToTheEnd,
    Stopped,  // a problem left nothing sensible to read
  };
  // Prints every finding and the summary, e.g. "AC.DAT: 341 records,
  // 2 problems, 1 warning" or "AC.DAT: 341 records, no problem found",
  // each file named as the frame shows it.
  void PrintTo(CheckFrame& frame, Reading reading, int records);

 private:
  enum class Kind : std::uint8_t { Problem, Warning, Note };
  struct Finding {
    std::string_view file;
    std::uint32_t line = 0;  // 0: the file as a whole
    Kind kind = Kind::Problem;
    std::string text;
    std::uint16_t errorNumber = 0;  // a problem's
  };
  void Add(std::string_view file, std::uint32_t line, Kind kind, std::string text,
           std::uint16_t errorNumber = 0);

  std::vector<Finding> findings_;
  int problems_ = 0;
  int warnings_ = 0;
};

}  // namespace dialsort
