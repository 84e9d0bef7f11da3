#pragma once

namespace dialsort::platform {

// Everything the program changes about its own process, done once, before
// anything else, by main; what that is depends on the system, and each
// implementation says it beside its own PrepareProcess:
// - standard input, output and error that the process was started without
//   are opened on the null device, before any file is opened, so that a run
//   without standard output is a run with it redirected there and no
//   listing can take its place;
// - what ends the process from outside (a signal, Ctrl-C, a closed console
//   window) puts the terminal or console back first;
// - the system's own ways of ending a program that meets a broken pipe, a
//   file size limit or a failing drive are turned into failures that the
//   run reports.
void PrepareProcess();

// Puts the terminal or console back as a signal or Ctrl-C that ends the
// process would, for an end that skips the program's own restore. Allocates
// nothing.
void PutTerminalBackAtAnAbruptEnd();

}  // namespace dialsort::platform
