/*
 * Tests the check of a data file by holding it against the run it foretells. A Check does its
 * whole work in its constructor, on an in-memory file system and fake streams, and the tests then
 * read its status, its output and the log of file operations. The findings are compared with fixed
 * texts, and the status with that of an InProcessRun on the same bytes: the check has to answer 0
 * where the run ends with 0, and 1 where it ends with an error. Tables of cases cover problems,
 * warnings, the listings' places and lost output, and a seeded generator carries the comparison on
 * to 5000 further files.
 */
#include "app/DataFileCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "app/ListingSizes.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeStandardStreams.h"
#include "frame/CheckFrame.h"
#include "tests/unit/InProcessRun.h"
#include "tests/unit/Loading.h"

namespace dialsort {
namespace {

using platform::FsOperation;

// Counts matches that do not overlap: the search goes on behind the whole of the last match, so
// "aaa" holds "aa" once. `part` must not be empty, since the search would then stay where it is
// and the loop would not end.
std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// One check of a data file (none when `data` is absent) on the fakes.
using FilesSetUp = void (*)(platform::FakeFileSystem& files);

// The check has already run when the constructor returns, so `status` and `streams` hold its final
// answer, and `files` keeps the log of what it did.
struct Check {
  explicit Check(std::string_view data, bool present = true, FilesSetUp setUp = nullptr) {
    if (present) {
      files.AddFile("/work/AC.DAT", data);
    }
    // Runs after the data file is added, so that a set-up can link to AC.DAT or put a link in its
    // place.
    if (setUp != nullptr) {
      setUp(files);
    }
    platform::Os os{files, streams, nullptr};
    status = RunCheck(os, CheckDataFile);
  }
  platform::FakeFileSystem files;
  platform::FakeStandardStreams streams;
  // No test expects -1, so a status that was not filled in cannot pass for an answer.
  int status = -1;
};

// ASCII text as UTF-16, little-endian or big-endian, with or without the
// byte-order mark.
std::string Utf16(std::string_view text, bool littleEndian, bool byteOrderMark) {
  // The mark is the bytes FF FE in little-endian order and FE FF in big-endian order.
  std::string bytes = byteOrderMark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : text) {
    // The other byte of each pair is 0, which is right for ASCII only: 'O' becomes 4F 00 or 00 4F.
    // The braces build a string of exactly two characters, so the zero byte is kept.
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

// Builds records of a numbered name and a three-digit code, one to a line. The codes stay between
// 200 and 999 and repeat after 800 records; record 1001 gets 200 + 1001 % 800 = 401, the
// "State1001,401" that a case below expects. With the default name, even that record's name is 9
// bytes, well within the 18 a listing holds.
std::string Lines(int count, std::string_view name = "State") {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += std::string(name) + std::to_string(i) + "," + std::to_string(200 + i % 800) + "\r\n";
  }
  return data;
}

// The output is compared as a whole, so the order of the findings, their line numbers and the
// counts in the summary are all fixed here. The line feed cases follow from a line feed ending no
// field: three such lines hold the four fields "Alabama", "205\nAlaska", "907\nArizona" and
// "602\n", which make 2 records, while two lines hold three fields, so the data end inside the
// second record.
TEST(DataFileCheck, ListsEveryProblemInTheOrderOfTheLines) {
  struct Case {
    // Names the case in a failure message. The loop also compares it with "no data file" to leave
    // the file out, so that text has to stay the same in both places.
    const char* what;
    std::string data;
    // A problem makes it 1; warnings and notes leave it 0. UTF-16 text shows both: with a line end
    // after the last record it is a problem with error 62, and without one, at four records, a run
    // gets through and it is only a warning.
    int status;
    std::string output;
  };
  // Below the 32766 bytes that one text may have, so each name is readable by itself, and it is
  // the text space that runs out at the third one. A message quotes only the first 40 bytes of so
  // long a name.
  const std::string twentyThousand(20000, 'n');
  const Case cases[] = {
      {"a clean file", Lines(8), 0, "AC.DAT: 8 records, no problem found\n"},
      {"several kinds of problem",
       "Alabama,205\r\nAlaska,1E39\r\nA Name Longer Than Eighteen,602\r\nOhio,1.5%\r\n"
       "Iowa,&H10000%\r\nUtah,40000&\r\n\r\n",
       1,
       "AC.DAT:2: number \"1E39\" is too large for a single-precision value (error 6)\n"
       "AC.DAT:3: state name \"A Name Longer Than Eighteen\" is 27 bytes; a listing holds at "
       "most 18 (error 5)\n"
       "AC.DAT:4: number \"1.5%\" does not fit its type mark: % takes digits alone, without "
       "a point or an exponent (error 13)\n"
       "AC.DAT:5: number \"&H10000%\" does not fit its type mark: % takes a whole number from "
       "-32768 to 32767 (error 13)\n"
       "AC.DAT:7: the data end inside a record (error 62)\n"
       "AC.DAT: 6 records, 5 problems\n"},
      {"a type mark without digits, and a long name holding byte 127",
       "Alabama,205\r\nAlaska,%\r\nOhio,-&\r\nA Name\x7FLonger Than "
       "Eighteen,602\r\nIowa,319\r\n\x1a",
       1,
       "AC.DAT:2: number \"%\" does not fit its type mark: % takes digits alone, without a "
       "point or an exponent (error 13)\n"
       "AC.DAT:3: number \"-&\" does not fit its type mark: & takes digits alone, without a "
       "point or an exponent (error 13)\n"
       "AC.DAT:4: state name \"A Name\\x7FLonger Than Eighteen\" is 27 bytes; a listing holds "
       "at most 18 (error 5)\n"
       "AC.DAT: 5 records, 3 problems\n"},
      {"too few records", Lines(2), 1,
       "AC.DAT: 2 records; the sort needs at least 3 (error 11)\n"
       "AC.DAT: 2 records, 1 problem\n"},
      {"one record", Lines(1), 1,
       "AC.DAT: 1 record; the sort needs at least 3 (error 11)\n"
       "AC.DAT: 1 record, 1 problem\n"},
      {"an empty file", "", 1,
       "AC.DAT: 0 records; the sort needs at least 3 (error 11)\n"
       "AC.DAT: 0 records, 1 problem\n"},
      {"no data file", "", 1,
       "AC.DAT: no such file in this directory (error 53)\n"
       "AC.DAT: not read, 1 problem\n"},
      {"a 1001st record", Lines(1001), 1,
       "AC.DAT:1001: more than 1000 records: the 1001st begins \"State1001,401\" (error 9)\n"
       "AC.DAT:1001: note: the check reads no further\n"
       "AC.DAT: 1000 records before the check stopped, 1 problem\n"},
      {"an empty line after the 1000th record", Lines(1000) + "\r\n", 1,
       "AC.DAT:1001: more than 1000 records: after the 1000th comes an empty line, which starts "
       "a 1001st record (take it out) (error 9)\n"
       "AC.DAT:1001: note: the check reads no further\n"
       "AC.DAT: 1000 records before the check stopped, 1 problem\n"},
      {"blanks after the 1000th record", Lines(1000) + "  ", 1,
       "AC.DAT:1001: more than 1000 records: after the 1000th come blanks, which start a 1001st "
       "record (take them out) (error 9)\n"
       "AC.DAT:1001: note: the check reads no further\n"
       "AC.DAT: 1000 records before the check stopped, 1 problem\n"},
      {"line feeds alone", "Alabama,205\nAlaska,907\nArizona,602\n", 1,
       "AC.DAT: 2 records; the sort needs at least 3 (error 11)\n"
       "AC.DAT: note: 3 line feeds have no carriage return before them; a line feed "
       "alone ends no line and no field, so the fields run on across those lines (convert the line "
       "ends to CR LF)\n"
       "AC.DAT: 2 records, 1 problem\n"},
      {"line feeds alone, ending inside a record", "Alabama,205\nAlaska,907\n", 1,
       "AC.DAT:1: the data end inside a record: 2 line feeds have no carriage return before them; "
       "a line feed alone ends no line and no field, so the fields run on across those lines "
       "(convert the line ends to CR LF) (error 62)\n"
       "AC.DAT: 1 record, 1 problem\n"},
      // UTF-16: one problem, with the number a run stops on, in place of
      // what its bytes make the reading find line by line.
      {"UTF-16, little-endian, with its byte-order mark", Utf16(Lines(8), true, true), 1,
       "AC.DAT: it is UTF-16 text (little-endian, with the byte-order mark FF FE), but a run "
       "reads one byte as one character; save it as ASCII or UTF-8 text instead (error 62)\n"
       "AC.DAT: 8 records, 1 problem\n"},
      {"UTF-16, big-endian, without a byte-order mark", Utf16(Lines(8), false, false), 1,
       "AC.DAT: it is UTF-16 text (big-endian), but a run reads one byte as one character; save "
       "it as ASCII or UTF-8 text instead (error 62)\n"
       "AC.DAT: 8 records, 1 problem\n"},
      {"UTF-16 without a line end after its last record",
       Utf16("Ohio,216\r\nIowa,319\r\nUtah,801\r\nMaine,207", true, true), 0,
       "AC.DAT: warning: it is UTF-16 text (little-endian, with the byte-order mark FF FE), but "
       "a run reads one byte as one character; save it as ASCII or UTF-8 text instead\n"
       "AC.DAT: 4 records, no problem found, 1 warning\n"},
      {"UTF-16 of two records", Utf16(Lines(2), true, false), 1,
       "AC.DAT: it is UTF-16 text (little-endian), but a run reads one byte as one character; "
       "save it as ASCII or UTF-8 text instead (error 62)\n"
       "AC.DAT: 2 records, 1 problem\n"},
      {"a field too long for a text", "Ohio,216\r\n" + std::string(40000, 'x') + ",1\r\n", 1,
       "AC.DAT:2: a field longer than 32766 bytes is too long for a text (error 5)\n"
       "AC.DAT:2: note: the check reads no further\n"
       "AC.DAT: 1 record before the check stopped, 1 problem\n"},
      {"the text space runs out",
       twentyThousand + ",1\r\n" + twentyThousand + ",2\r\n" + twentyThousand + ",3\r\n", 1,
       "AC.DAT:1: state name \"" + std::string(40, 'n') +
           "...\" is 20000 bytes; a listing holds at most 18 (error 5)\n"
           "AC.DAT:2: state name \"" +
           std::string(40, 'n') +
           "...\" is 20000 bytes; a listing holds at most 18 (error 5)\n"
           "AC.DAT:3: the text space of 65536 bytes has no room left for this field of 20000 "
           "bytes (the 2 names before it hold 40000 bytes) (error 14)\n"
           "AC.DAT:3: note: the check reads no further\n"
           "AC.DAT: 2 records before the check stopped, 3 problems\n"},
  };
  for (const Case& c : cases) {
    const bool present = std::string_view(c.what) != "no data file";
    const Check check(c.data, present);
    EXPECT_EQ(check.status, c.status) << c.what;
    EXPECT_EQ(check.streams.Output(), c.output) << c.what;
    EXPECT_EQ(check.streams.errorOutput, "") << c.what;
    // The run is given its data when it is built, so the case without a data file is compared with
    // the fixed text alone.
    if (present) {
      testing::InProcessRun run(c.data);
      run.Start();
      // The run's status can be one of many numbers, the check's only 0 or 1, so each nonzero
      // status of the run counts as 1.
      EXPECT_EQ(check.status, run.status == 0 ? 0 : 1) << c.what << ": run status " << run.status;
    }
  }
}

// A data file that a run reads as it comes (a device, here; a FIFO for
// real in the script tests) is not opened: the check would take its data
// or wait for them. A note says so, and the listing side is still looked at.
TEST(DataFileCheck, ADeviceAsTheDataFileIsNotOpened) {
  // `present` is false, which leaves the name AC.DAT free for the device. The directory in the
  // place of ACDATA.N gives the listing side a problem to find: it proves that this side is looked
  // at, and it alone makes the status 1, since the note about the device is no problem.
  const Check check("", false, [](platform::FakeFileSystem& files) {
    files.AddDevice("/work/AC.DAT", platform::FakeFileSystem::DeviceKind::Null);
    files.AddDirectory("/work/ACDATA.N");
  });
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.streams.Output(),
            "AC.DAT: note: it is a character device: a run reads what the device gives; the check "
            "does not open it, since that could wait and would take what it reads from the "
            "device\n"
            "ACDATA.N: it is a directory (error 75)\n"
            "AC.DAT: not read, 1 problem\n");
  EXPECT_TRUE(check.files.CallsOf(FsOperation::OpenReadOnly).empty());
}

// The record read last shows in the listings only when the records less one
// are not a multiple of three; a long name there stops a run only then.
TEST(DataFileCheck, ALongLastNameCountsOnlyWhereTheListingsShowIt) {
  // 27 bytes, which is past the 18 a listing holds.
  const std::string longName = "A Name Longer Than Eighteen";
  // Six sizes take the remainder through two full rounds. With 4 and 7 records, 3 % 3 and 6 % 3
  // are 0, so the long name is not listed and the run ends well. With 3, 5, 6 and 8 records the
  // remainders are 2, 1, 2 and 1, and the run stops.
  for (int records = 3; records <= 8; ++records) {
    const std::string data = Lines(records - 1) + longName + ",999\r\n";
    const Check check(data);
    const bool shown = (records - 1) % 3 != 0;
    testing::InProcessRun run(data);
    run.Start();
    // The run itself is held to the rule first, so the rule is tested and not merely the check's
    // agreement with it.
    EXPECT_EQ(run.status != 0, shown) << records << " records";
    EXPECT_EQ(check.status, shown ? 1 : 0) << records << " records";
    // Each record stands on a line of its own, so the last record's line number equals the number
    // of records.
    const std::string where = "AC.DAT:" + std::to_string(records) + ": ";
    // The long name is reported either way. Only its weight changes: a problem where the name is
    // listed, a note where it is not.
    EXPECT_TRUE(
        check.streams.Output().starts_with(where + (shown ? "state name" : "note: state name")))
        << check.streams.Output();
  }
}

TEST(DataFileCheck, ReadsOnlyTheDataFileAndTouchesNoTerminal) {
  // Opened in binary mode so that the CR LF line ends reach the check as they stand in the file.
  std::ifstream real(DIALSORT_FIXTURES "/us-area-codes.dat", std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()};
  const Check check(data);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.streams.Output(),
            "AC.DAT:2: state name \"District Of Columbia\" is 20 bytes; a listing holds at most "
            "18 (error 5)\n"
            "AC.DAT:202: state name \"Northern Mariana Islands\" is 24 bytes; a listing holds at "
            "most 18 (error 5)\n"
            "AC.DAT: 341 records, 2 problems\n");
  EXPECT_TRUE(check.streams.terminalQueries.empty());
  // Looking at the places of the listings is allowed and has operations of its own; what must not
  // appear in the log is an opening for writing, a creation or a write.
  for (const auto& call : check.files.Log()) {
    EXPECT_TRUE(call.operation != FsOperation::OpenWriteOnly &&
                call.operation != FsOperation::Create && call.operation != FsOperation::Write)
        << platform::NameOf(call.operation) << " " << call.path;
  }
  EXPECT_FALSE(check.files.Exists("/work/ACDATA.A"));
  // The data file has to be closed again by the time the check returns.
  EXPECT_EQ(check.files.OpenHandleCount(), 0u);
}

// What a run reads without an error but not as the data file's writer may
// have meant is a warning on its line; a warning changes neither the run
// nor the check's status. The case's record is line 2 (line 1 where it is
// about the first record), between ordinary ones.
TEST(DataFileCheck, WarnsOfWhatARunReadsOtherwiseThanMeant) {
  struct Case {
    const char* what;
    std::string record;  // with its line end
    bool first;
    // The complete lines expected before the summary. Notes stand here too, in spite of the name,
    // and are taken off again where the loop counts the warnings.
    std::string warnings;
  };
  // 253 zeros and "205" make a field of 256 bytes. The first 255 end in "20", so the code reads as
  // 20. In the case on its own line, 253 zeros and "2050" make 257 bytes, not counting the two
  // blanks in front, and the cut leaves 20 again.
  const std::string zeros(253, '0');
  // A literal is split behind an escape when a hexadecimal digit follows: "\xBF" joined to
  // "Alabama" would take in the A as a further digit. "\xBFOhio" needs no split, as O is no such
  // digit. The radix cases turn on the sign: &HFFFF is 65535, all 16 bits set, and reads as -1;
  // &O37777777777 is 4294967295, all 32 bits set, and reads as -1 too. The last case has five
  // different bytes above 127, and the note shows four before it breaks off with "...".
  const Case cases[] = {
      {"a code that is not a number", "Alaska,abc\r\n", false,
       "AC.DAT:2: warning: area code \"abc\" is not a number; it reads as 0\n"},
      {"a code with no digits", "Alaska,-E5\r\n", false,
       "AC.DAT:2: warning: area code \"-E5\" is not a number; it reads as 0\n"},
      {"an empty code", "Alaska,\r\n", false,
       "AC.DAT:2: warning: area code is empty; it reads as 0\n"},
      {"a radix form without digits", "Alaska,&Hxyz\r\n", false,
       "AC.DAT:2: warning: area code \"&Hxyz\" is not a number; it reads as 0\n"},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "Alabama,205\r\n",
       true,
       "AC.DAT:1: warning: the file starts with a UTF-8 byte-order mark; it sticks to the first "
       "name, \"Alabama\", which then sorts after every name that starts with an ASCII "
       "character\n"},
      {"a header line", "Name,Code\r\n", true,
       "AC.DAT:1: warning: the first record (\"Name\", \"Code\") looks like a header line; a run "
       "reads it as the state \"Name\" with area code 0\n"},
      {"a number field cut at 255 bytes", "Alabama," + zeros + "205\r\n", false,
       "AC.DAT:2: warning: area code field is 256 bytes long; only its first 255 are read, and it "
       "reads as 20\n"},
      {"cut, on a line of its own", "Alabama\r\n  " + zeros + "2050\r\n", false,
       "AC.DAT:3: warning: area code field is 257 bytes long; only its first 255 are read, and it "
       "reads as 20\n"},
      {"radix digits that wrap", "Alaska,&HFFFFFFFFFFFFFFFFF\r\n", false,
       "AC.DAT:2: warning: area code \"&HFFFFFFFFFFFFFFFFF\" has more digits than 32 bits hold; "
       "they wrap, and it reads as -1\n"},
      {"a radix value taken as 16 bits", "Alaska,&HFFFF\r\n", false,
       "AC.DAT:2: warning: area code \"&HFFFF\" reads as -1, not 65535 (an &H or &O value is "
       "taken as a signed 16- or 32-bit integer)\n"},
      {"a radix value taken as 32 bits", "Alaska,&O37777777777\r\n", false,
       "AC.DAT:2: warning: area code \"&O37777777777\" reads as -1, not 4294967295 (an &H or &O "
       "value is taken as a signed 16- or 32-bit integer)\n"},
      {"a name with UTF-8 characters", "Nuevo Le\xC3\xB3n,811\r\n", false,
       "AC.DAT:2: warning: state name \"Nuevo Le\\xC3\\xB3n\" holds UTF-8 characters (11 bytes "
       "for 10 characters); the listings fill names by bytes, so the columns after it shift\n"},
      {"a code with a fraction", "Alaska,907.5\r\n", false,
       "AC.DAT:2: warning: area code \"907.5\" is not a whole number; it lists as 907.5\n"},
      {"a code below one", "Alaska,.5\r\n", false,
       "AC.DAT:2: warning: area code \".5\" is not a whole number; it lists as .5\n"},
      {"a code of eight digits", "Alaska,12345678\r\n", false,
       "AC.DAT:2: warning: area code \"12345678\" lists as 1.234568E+07, with an exponent\n"},
      {"two on one record", "\"Le\xC3\xB3n\",2.5\r\n", false,
       "AC.DAT:2: warning: state name \"Le\\xC3\\xB3n\" holds UTF-8 characters (5 bytes for 4 "
       "characters); the listings fill names by bytes, so the columns after it shift\n"
       "AC.DAT:2: warning: area code \"2.5\" is not a whole number; it lists as 2.5\n"},
      // A mark that is not at the start of the file is only UTF-8 bytes.
      {"a byte-order mark later on", "\xEF\xBB\xBFOhio,614\r\n", false,
       "AC.DAT:2: warning: state name \"\\xEF\\xBB\\xBFOhio\" holds UTF-8 characters (7 bytes "
       "for 5 characters); the listings fill names by bytes, so the columns after it shift\n"},
      // What a run reads as meant: no warning.
      {"plain codes in their usual forms", "Alaska,907,Ohio, 216 ,Iowa,319.0\r\n", false, ""},
      {"other number forms", "A,2.05E2,B,&HCD,C,&HFFFF&,D,-0,E,205%,F,205!,G,205-1\r\n", false, ""},
      {"an ordinary first record", "Name,205\r\n", true, ""},
      {"a character beyond the first plane", "Le\xF0\x9F\x98\x80n,205\r\n", false,
       "AC.DAT:2: warning: state name \"Le\\xF0\\x9F\\x98\\x80n\" holds UTF-8 characters (7 "
       "bytes for 4 characters); the listings fill names by bytes, so the columns after it "
       "shift\n"},
      // Bytes above 127 that are not UTF-8 (the PC's own characters, an
      // 8-bit code page, forms that UTF-8 does not allow) are only a note
      // of what the screen shows them as.
      {"a Windows-1252 letter", "Le\xF3n,205\r\n", false,
       "AC.DAT:2: note: state name \"Le\\xF3n\" holds bytes above 127 that are not UTF-8; the "
       "screen shows them as PC characters: \\xF3 as \u2264\n"},
      {"box characters",
       "\xC9\xCD\xCD\xBB"
       "Box,205\r\n",
       false,
       "AC.DAT:2: note: state name \"\\xC9\\xCD\\xCD\\xBBBox\" holds bytes above 127 that are not "
       "UTF-8; the screen shows them as PC characters: \\xC9 as \u2554, \\xCD as \u2550, \\xBB as "
       "\u2557\n"},
      {"an overlong form", "A\xC0\x80,205\r\n", false,
       "AC.DAT:2: note: state name \"A\\xC0\\x80\" holds bytes above 127 that are not UTF-8; the "
       "screen shows them as PC characters: \\xC0 as \u2514, \\x80 as \u00C7\n"},
      {"a surrogate", "A\xED\xA0\x80,205\r\n", false,
       "AC.DAT:2: note: state name \"A\\xED\\xA0\\x80\" holds bytes above 127 that are not UTF-8; "
       "the screen shows them as PC characters: \\xED as \u03C6, \\xA0 as \u00E1, \\x80 as "
       "\u00C7\n"},
      {"five kinds of byte", "\x80\x81\x82\x83\x84,205\r\n", false,
       "AC.DAT:2: note: state name \"\\x80\\x81\\x82\\x83\\x84\" holds bytes above 127 that are "
       "not UTF-8; the screen shows them as PC characters: \\x80 as \u00C7, \\x81 as \u00FC, "
       "\\x82 as \u00E9, \\x83 as \u00E2, ...\n"},
  };
  for (const Case& c : cases) {
    // The three ordinary records already meet the sort's minimum of 3, so the findings can come
    // only from the case's own record.
    const std::string data = c.first ? c.record + "Ohio,216\r\nIowa,319\r\nUtah,801\r\n"
                                     : "Ohio,216\r\n" + c.record + "Iowa,319\r\nUtah,801\r\n";
    testing::InProcessRun run(data);
    run.Start();
    // The run has to end with 0 as well: a record that stopped it would belong among the problems,
    // not here.
    EXPECT_EQ(run.status, 0) << c.what;
    const Check check(data);
    EXPECT_EQ(check.status, 0) << c.what;
    const std::string output = check.streams.Output();
    // In these cases a finding has its line number right after the colon, as in "AC.DAT:2: ", so
    // the name followed by a colon and a blank marks the summary. What stands before it is the
    // findings.
    const std::size_t summary = output.rfind("AC.DAT: ");
    // Stops the test when there is no summary, since substr(summary) below would throw for npos.
    ASSERT_NE(summary, std::string::npos) << c.what;
    EXPECT_EQ(output.substr(0, summary), c.warnings) << c.what;
    // Each finding is one line, so the line ends less the notes give the warnings. "two on one
    // record" has 2 line ends and no note, hence ", 2 warnings"; "a Windows-1252 letter" has 1
    // line end and 1 note, hence 0, and the summary ends with "no problem found".
    const auto warnings = static_cast<int>(std::count(c.warnings.begin(), c.warnings.end(), '\n')) -
                          static_cast<int>(CountOf(c.warnings, ": note: "));
    const std::string counted = warnings == 0   ? ""
                                : warnings == 1 ? ", 1 warning"
                                                : ", " + std::to_string(warnings) + " warnings";
    EXPECT_TRUE(output.substr(summary).ends_with("no problem found" + counted + "\n"))
        << c.what << ": " << output.substr(summary);
  }
}

// The listing side as a run meets it: what would stop the run is a problem
// with the number the run reports, and the check answers as the run ends;
// it only looks, so the files stay as they were.
TEST(DataFileCheck, LooksAtTheListingsAsARunMeetsThem) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture: each is applied once to the
    // run's files and once to the check's, and has to work from the fake it is given.
    FilesSetUp setUp;
    std::string findings;  // before the summary
  };
  const Case cases[] = {
      {"nothing in the way", [](platform::FakeFileSystem&) {}, ""},
      {"old listings",
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A", "old\r\n");
         files.AddFile("/work/ACDATA.N", "old\r\n");
       },
       ""},
      {"a directory", [](platform::FakeFileSystem& files) { files.AddDirectory("/work/ACDATA.N"); },
       "ACDATA.N: it is a directory (error 75)\n"},
      {"a file without write permission",
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A", "old\r\n");
         files.Protect("/work/ACDATA.A");
       },
       "ACDATA.A: it is read-only (error 75)\n"},
      {"a directory without write permission",
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A", "old\r\n");
         // ACDATA.A exists and can still be written in a protected directory. ACDATA.N would have
         // to be created there, so it is the one reported.
         files.Protect("/work");
       },
       "ACDATA.N: it does not exist, and permission to create it in its directory is refused "
       "(error 75)\n"},
      {"a running program's file",
       [](platform::FakeFileSystem& files) {
         // Split so that the E of "ELF" is not read as a further digit of the escape.
         files.AddFile("/work/ACDATA.N",
                       "\x7F"
                       "ELF");
         files.MarkBusy("/work/ACDATA.N");
       },
       "ACDATA.N: it is the file of a program that is running, which cannot be written while it "
       "runs (error 70)\n"},
      {"an append-only file",
       [](platform::FakeFileSystem& files) {
         files.AddFile("/work/ACDATA.A", "old\r\n");
         files.MarkAppendOnly("/work/ACDATA.A");
       },
       "ACDATA.A: it is marked append-only, so it may only grow and cannot be written anew (chattr "
       "-a takes the mark off) (error 75)\n"},
      {"a device",
       [](platform::FakeFileSystem& files) {
         files.AddDevice("/work/ACDATA.A", platform::FakeFileSystem::DeviceKind::Null);
       },
       "ACDATA.A: note: it is a character device: a run writes the listing to it, and what the "
       "device does with the bytes cannot be foreseen (one that refuses them stops the run)\n"},
      // Links: to the data file either way, the second listing to the
      // first, and to other places, which keep working.
      {"a symbolic link to the data file",
       [](platform::FakeFileSystem& files) { files.AddLink("/work/ACDATA.A", "AC.DAT"); },
       "ACDATA.A: it is the same file as AC.DAT, through a link; the listing would replace the "
       "data, so it is not written (error 55)\n"},
      {"the data file a link to the listing",
       [](platform::FakeFileSystem& files) {
         // The data move to another place and AC.DAT becomes a relative link to them, replacing
         // the file added before the set-up. The same 8 records are written there, so the summary
         // stays as in the other cases. ACDATA.N reaches the file by its full path, which shows
         // that the files are compared and not the names.
         files.AddFile("/work/keep/data", Lines(8));
         files.AddLink("/work/AC.DAT", "keep/data");
         files.AddLink("/work/ACDATA.N", "/work/keep/data");
       },
       "ACDATA.N: it is the same file as AC.DAT, through a link; the listing would replace the "
       "data, so it is not written (error 55)\n"},
      {"a hard link to the data file",
       [](platform::FakeFileSystem& files) { files.AddHardLink("/work/ACDATA.N", "/work/AC.DAT"); },
       "ACDATA.N: it is the same file as AC.DAT, through a link; the listing would replace the "
       "data, so it is not written (error 55)\n"},
      {"the first listing a link to the second, which is not there",
       [](platform::FakeFileSystem& files) { files.AddLink("/work/ACDATA.A", "ACDATA.N"); },
       "ACDATA.N: it is the same file as ACDATA.A, through a link; the second listing would "
       "replace the first, so it is not written (error 55)\n"},
      {"the second listing a link to the first",
       [](platform::FakeFileSystem& files) {
         // As in the case above, the finding names ACDATA.N, whichever of the two is the link: the
         // second listing is the one that would replace the first.
         files.AddFile("/work/ACDATA.A", "old\r\n");
         files.AddLink("/work/ACDATA.N", "ACDATA.A");
       },
       "ACDATA.N: it is the same file as ACDATA.A, through a link; the second listing would "
       "replace the first, so it is not written (error 55)\n"},
      {"links to other places",
       [](platform::FakeFileSystem& files) {
         // Two links that harm nothing: ACDATA.A leads out of /work to a name that does not exist
         // yet, in a directory that does, and ACDATA.N goes through a second link, ACDATA.B, to
         // "codes". They end at different files, so neither listing replaces the other.
         files.AddLink("/work/ACDATA.A", "/elsewhere/names");
         files.AddDirectory("/elsewhere");
         files.AddLink("/work/ACDATA.N", "ACDATA.B");
         files.AddLink("/work/ACDATA.B", "codes");
       },
       ""},
      {"both listings a link to one device",
       [](platform::FakeFileSystem& files) {
         // Both names end at one device, yet neither listing is reported as replacing the other.
         // Each gets only the note about a device, and the status stays 0.
         files.AddDevice("/dev/null", platform::FakeFileSystem::DeviceKind::Null);
         files.AddLink("/work/ACDATA.A", "/dev/null");
         files.AddLink("/work/ACDATA.N", "/dev/null");
       },
       "ACDATA.A: note: it is a character device: a run writes the listing to it, and what the "
       "device does with the bytes cannot be foreseen (one that refuses them stops the run)\n"
       "ACDATA.N: note: it is a character device: a run writes the listing to it, and what the "
       "device does with the bytes cannot be foreseen (one that refuses them stops the run)\n"},
  };
  const std::string data = Lines(8);
  for (const Case& c : cases) {
    testing::InProcessRun run(data);
    // Has to come before Start, which would otherwise meet the files without the case's links and
    // marks.
    c.setUp(run.files);
    // Read after the set-up and through the name AC.DAT, so it is what a reader gets once the
    // links are in place.
    const std::string before = run.files.Contents("/work/AC.DAT");
    run.Start();
    // Whatever stands in the listings' place, the data stay as they were.
    EXPECT_EQ(run.files.Contents("/work/AC.DAT"), before) << c.what;
    const Check check(data, true, c.setUp);
    EXPECT_EQ(check.status, run.status == 0 ? 0 : 1) << c.what << ": run status " << run.status;
    // The summary is derived from the status, so a case in this table can hold one problem at
    // most. Notes do not change the summary.
    EXPECT_EQ(check.streams.Output(),
              c.findings + "AC.DAT: 8 records, " +
                  (check.status == 0 ? "no problem found\n" : "1 problem\n"))
        << c.what;
    // A list of what is allowed: an operation that the check comes to use later fails here until
    // it is added.
    for (const auto& call : check.files.Log()) {
      EXPECT_TRUE(call.operation == FsOperation::OpenReadOnly ||
                  call.operation == FsOperation::Read || call.operation == FsOperation::Close ||
                  call.operation == FsOperation::IsCharacterDevice ||
                  call.operation == FsOperation::ProbeForWriting ||
                  call.operation == FsOperation::LookAt)
          << c.what << ": " << platform::NameOf(call.operation) << " " << call.path;
    }
  }

  // A look that fails leaves the check unable to tell, which it says.
  const Check blind(data, true, [](platform::FakeFileSystem& files) {
    // Only the look at ACDATA.A fails, as the single note shows; the one at ACDATA.N still gives
    // an answer. Being unable to tell is not a problem, so the status stays 0.
    files.Fail(FsOperation::ProbeForWriting, platform::FailureKind::DeviceFailure, 1);
  });
  EXPECT_EQ(blind.status, 0);
  EXPECT_EQ(blind.streams.Output(),
            "ACDATA.A: note: the check cannot look at it, so it cannot tell whether a run can "
            "write it\nAC.DAT: 8 records, no problem found\n");
}

// Findings that cannot be written end the check as lost lines end a run:
// the status of the same failure on a listing, unless the check already
// ends with 1, and one line on standard error either way.
TEST(DataFileCheck, LostFindingsAreSaidOnStandardError) {
  struct Case {
    std::string data;
    platform::OutputFailure lost;
    int status;
    const char* error;
  };
  // The first two cases differ only in the second value of OutputFailure, and the status follows
  // it: 61 or 57. In the third the check has already found too few records, so it ends with 1,
  // while standard error still names error 61.
  const Case cases[] = {
      {Lines(8), {platform::FailureKind::MediumFull, false}, 61, "(error 61)\n"},
      {Lines(8), {platform::FailureKind::MediumFull, true}, 57, "(error 57)\n"},
      {Lines(2), {platform::FailureKind::MediumFull, false}, 1, "(error 61)\n"},
  };
  for (const Case& c : cases) {
    platform::FakeFileSystem files;
    files.AddFile("/work/AC.DAT", c.data);
    platform::FakeStandardStreams streams;
    // The failure begins with the first write, so the findings are lost from the start.
    streams.failOutputFromWrite = 1;
    streams.outputFailure = c.lost;
    EXPECT_EQ(RunCheck({files, streams, nullptr}, CheckDataFile), c.status) << c.data;
    EXPECT_TRUE(streams.errorOutput.starts_with("dialsort: ") &&
                streams.errorOutput.ends_with(c.error))
        << streams.errorOutput;
    // One line end means one message, however many writes were refused.
    EXPECT_EQ(std::count(streams.errorOutput.begin(), streams.errorOutput.end(), '\n'), 1);
  }
}

// Data files made from pieces that each stop a run in their own way, or
// not: the check must answer 1 exactly when a run on the file reports.
std::string GeneratedDataFile(std::mt19937& random) {
  // Gives an index from 0 to count - 1, each equally likely, so pick(n) == 0 is true one time in
  // n. `count` must be at least 1, as 0 - 1 would wrap to the largest size.
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  // "Eighteen Bytes Ohi" and "Nineteen Bytes Ohio" are 18 and 19 bytes long, one on each side of
  // what a listing holds. Two quoted names carry a comma or a line end inside the quotes.
  constexpr std::string_view kNames[] = {"Ohio",
                                         "New York",
                                         "",
                                         "  Iowa  ",
                                         "\"Washington, DC\"",
                                         "\"Two\r\nLines\"",
                                         "Eighteen Bytes Ohi",
                                         "Nineteen Bytes Ohio",
                                         "A Name Longer Than Eighteen",
                                         "907Arizona",
                                         "\"quoted\" then",
                                         "Tab\tName"};
  // Many of these stand in pairs around a limit: 1E38 and 1E39 around the largest single-precision
  // value, about 3.4E38; "40000%" and "40000&" around what 16 bits hold; "&HFFFF%" and "&H10000%"
  // around four hexadecimal digits.
  constexpr std::string_view kNumbers[] = {"205",
                                           "  205  ",
                                           "-0",
                                           "abc",
                                           "",
                                           "1E39",
                                           "1E38",
                                           "1E400",
                                           "1E-400",
                                           "40000%",
                                           "40000&",
                                           "1.5%",
                                           "1.5&",
                                           "&HFFFF%",
                                           "&H10000%",
                                           "&HFFFF&",
                                           "2.05E2",
                                           "&HFFFFFFFF&",
                                           "12345678901234567890",
                                           "205-1",
                                           "%"};
  // Repeated entries weigh the draw: a bare comma comes up 3 times in 5, a line end in its place
  // once in 5.
  constexpr std::string_view kBetween[] = {",", ",", ",", "\r\n", " , "};
  // CR LF comes up 4 times in 7. After a bare line feed the number runs on into the next record's
  // name, which shifts the fields behind it.
  constexpr std::string_view kAfter[] = {"\r\n", "\r\n", "\r\n", "\r\n", ",", "\n", "\r"};
  // Three of the seven add nothing. The others put bytes behind the last record, which may begin a
  // record of their own, as blanks after the 1000th record do in a case above.
  constexpr std::string_view kEnds[] = {"", "", "", "\r\n", "   ", "\x1a", "\x1a\r\n junk"};
  const std::size_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 31, 1000, 1001};
  // The last two of the 17 sizes, 1000 and 1001, lie on either side of the record limit. They are
  // in the draw only one time in 20; otherwise the first 15 are, and the largest of those is 31.
  const std::size_t records = sizes[pick(std::size(sizes) - (pick(20) == 0 ? 0 : 2))];
  // Most records are plain, so that a file often stops on nothing or on one
  // thing only; a few files hold fields of many kilobytes, which fill the
  // text space or pass the length of a text.
  const bool plain = pick(3) == 0;
  const bool huge = pick(15) == 0;
  std::string data;
  for (std::size_t record = 0; record < records; ++record) {
    // Decided once for the record, then used for its name, separator, number and end. About one
    // record in 6 is odd in a short file, and one in 400 in a file of over 100 records, so that
    // 1000 records hold 2.5 odd ones on average.
    const bool odd = !plain && pick(records > 100 ? 400 : 6) == 0;
    // True for the last four records. It is written as a sum because records - 4 would wrap around
    // in files of fewer than four.
    if (huge && record + 4 >= records && pick(2) == 0) {
      // 10000 to 34999 bytes: a single field can pass the 32766 bytes of a text, and several
      // shorter ones together can fill the text space.
      data += std::string(10000 + pick(25000), pick(2) == 0 ? 'n' : ' ');
    } else {
      data += odd ? kNames[pick(std::size(kNames))] : std::string_view("State");
    }
    data += odd ? kBetween[pick(std::size(kBetween))] : std::string_view(",");
    // Only the last record can get a number this long.
    if (huge && record + 1 == records && pick(2) == 0) {
      data += std::string(10000 + pick(25000), '1');
    } else {
      data += odd ? kNumbers[pick(std::size(kNumbers))] : std::string_view("201");
    }
    data += odd ? kAfter[pick(std::size(kAfter))] : std::string_view("\r\n");
  }
  data += kEnds[pick(std::size(kEnds))];
  return data;
}

TEST(DataFileCheck, AnswersAsTheRunEndsOverGeneratedDataFiles) {
  // The fixed seed gives the same files each time with the same standard library. The numbers of
  // uniform_int_distribution are left to the library, so another one may give other files. Each
  // draw moves the generator on, so a pick added or taken out above changes the files that follow.
  std::mt19937 random(20261222);
  // Runs that ended with an error. The count has to end above 1000 and below 4000 of the 5000: if
  // nearly all files had the same outcome, a check that gave one fixed answer would hardly be
  // caught.
  int stopped = 0;
  constexpr int kFiles = 5000;
  for (int file = 0; file < kFiles; ++file) {
    const std::string data = GeneratedDataFile(random);
    testing::InProcessRun run(data);
    run.Start();
    const Check check(data);
    // Stops at the first disagreement and prints the data, which exist nowhere else, since the
    // file was made up in memory.
    ASSERT_EQ(check.status, run.status == 0 ? 0 : 1) << "run status " << run.status << ", check:\n"
                                                     << check.streams.Output() << "data:\n"
                                                     << data;
    stopped += run.status != 0 ? 1 : 0;
    // The sizes the check weighs the room by are those a run writes.
    if (run.status == 0) {
      // Loads the same data a second time to get the table that the sizes are worked out from.
      // This is done only after a run that ended with 0, when both listings are complete and their
      // lengths can be compared.
      testing::Loading loading(data);
      ASSERT_EQ(loading.Load(), 0);
      const ListingSizes sizes = ListingSizesOf(*loading.table);
      ASSERT_EQ(sizes.nameListing, run.files.Contents("/work/ACDATA.A").size()) << data;
      ASSERT_EQ(sizes.codeListing, run.files.Contents("/work/ACDATA.N").size()) << data;
    }
  }
  // Both outcomes are well represented.
  EXPECT_GT(stopped, kFiles / 5);
  EXPECT_LT(stopped, kFiles * 4 / 5);
}

}  // namespace
}  // namespace dialsort
