// Runs the console services on the process's real terminal (or on redirected
// standard output) the way the listing program does: clear, a heading and a
// number of listing lines, then the restore. Script tests drive it inside a
// terminal multiplexer and under a system-call tracer.
//
//   console_scene [--lines N] [--pause-ms N] [--pid FILE] [--dump FILE]
//                 [--specials] [--report] [--wait-key]
//
// --dump writes the screen model after the restore: one line per row, in
// UTF-8 with trailing blanks removed, then "cursor ROW COLUMN".
// --specials adds a line holding a tab, a byte 0, a line feed and a carriage
// return. --report gives the terminal back for an error report, writes one
// straight to standard output and then restores. --wait-key waits for a key
// (as the pause after a report does) before the restore.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "fakes/FakeFileSystem.h"
#include "platform/ProcessSetup.h"
#include "platform/posix/Foreground.h"
#include "platform/posix/PosixScreen.h"
#include "platform/posix/PosixStandardStreams.h"
#include "platform/posix/TerminalRestore.h"
#include "platform/terminal/GlyphEncoding.h"
#include "textio/ChannelSet.h"
#include "textio/Console.h"

namespace {

using namespace dialsort;

struct Options {
  int lines = 30;
  int pauseMs = 0;
  std::string pidFile;
  std::string dumpFile;
  bool specials = false;
  bool report = false;
  bool waitKey = false;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (argument == "--lines") {
      options.lines = std::atoi(value().c_str());
    } else if (argument == "--pause-ms") {
      options.pauseMs = std::atoi(value().c_str());
    } else if (argument == "--pid") {
      options.pidFile = value();
    } else if (argument == "--dump") {
      options.dumpFile = value();
    } else if (argument == "--specials") {
      options.specials = true;
    } else if (argument == "--report") {
      options.report = true;
    } else if (argument == "--wait-key") {
      options.waitKey = true;
    }
  }
  return options;
}

std::string ListingLine(int k) {
  // Two digits, appended to a leading zero rather than prefixed to the
  // number's text: g++ 12 at -O3 warns of an overlap in the prefixing copy.
  std::string number(k < 10 ? 1 : 0, '0');
  number += std::to_string(k);
  std::string line = "Line " + number + "  Alabama           205  Alaska            907";
  if (k % 10 == 3) {
    line += "  \xC9\xCD\xBB\xB0\xB1\xB2\x01\x1B\x7F";  // PC glyphs, never control codes
  }
  return line;
}

void Dump(const ConsoleScreen& screen, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    for (char byte : text) {
      out << platform::GlyphEncoding::Of(platform::CharacterSet::Utf8)
                 .Bytes(static_cast<std::uint8_t>(byte));
    }
    out << '\n';
  }
  out << "cursor " << screen.CursorRow() << ' ' << screen.CursorColumn() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (!options.pidFile.empty()) {
    std::ofstream(options.pidFile) << ::getpid() << '\n';
  }

  platform::PrepareProcess();
  auto screen = platform::PosixScreen::Open(platform::InBackgroundOfTerminal());
  platform::PosixStandardStreams streams;
  platform::FakeFileSystem files;
  ChannelSet channels(files);
  Console console(screen ? &screen->Screen() : nullptr, streams, channels);

  console.ConsoleStart();
  console.DetectRedirection();
  console.ClearScreen(-1);
  console.LineOutput("Sorting by State name");
  for (int k = 1; k <= options.lines; ++k) {
    console.LineOutput(ListingLine(k));
    if (options.pauseMs > 0) {
      // A wait of the process, as the program's own waits are: the lines
      // held back until then go to the terminal first.
      platform::terminal_restore::BeforeWaiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    }
  }
  if (options.specials) {
    console.LineOutput(std::string_view("tab\there nul\0gone lf\ncr\rend", 27));
  }
  if (options.report) {
    console.PrepareForReport();
    constexpr std::string_view kReport =
        "\r\nDisk full in module DIALSORT at address 0000:0000\r\n";
    streams.WriteOutput({reinterpret_cast<const std::uint8_t*>(kReport.data()), kReport.size()});
  }
  if (options.waitKey) {
    streams.WaitForKey();
  }
  console.RestoreConsole();
  if (!options.dumpFile.empty()) {
    Dump(console.Screen(), options.dumpFile);
  }
  return 0;
}
