/* Times two commands on pseudo-terminals as alternated pairs and prints the
 * median of the pairs' ratios (alternated_pairs.h): each run gets a new
 * terminal of 80 x 25 that is its controlling terminal and its standard
 * input, output and error, with TERM=xterm and LC_ALL=C.UTF-8, in the
 * current directory; the reader on the other side takes everything it
 * is sent as it comes. A run's time is from its start until it has ended
 * and its last byte has been read, wall-clock.
 *
 *   terminal_runs --capture FILE COMMAND...
 *   terminal_runs PAIRS WARMUP COMMAND_A... -- COMMAND_B...
 *
 * --capture runs the command once and keeps the bytes that it sent to the
 * terminal in FILE (so that `cat FILE` sends the very same bytes). Prints
 * the line of alternated_pairs.h, and fails when a command cannot be
 * started or ends with a status other than 0. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "alternated_pairs.h"

static void Fail(const char* what) {
  fprintf(stderr, "terminal_runs: %s: %s\n", what, strerror(errno));
  exit(1);
}

/* One run of the command on a new terminal; its wall-clock time in seconds.
 * What the terminal receives goes to `capture` when it is not -1. */
static double TimeRun(char** command, int capture) {
  const double start = Now();
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    Fail("no pseudo-terminal");
  }
  const struct winsize size = {25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  /* Opened here, so that the terminal has a holder from the start: a read
   * of the other side fails once nobody holds it. */
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    Fail("cannot open the terminal");
  }
  const pid_t child = fork();
  if (child < 0) {
    Fail("fork");
  }
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) {
      close(slave);
    }
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execvp(command[0], command);
    _exit(127);
  }
  close(slave);
  /* The end of the output: the read fails with EIO once the last holder of
   * the terminal has closed it. */
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) {
      if (capture >= 0 && write(capture, buffer, (size_t)count) != count) {
        Fail("cannot keep the bytes");
      }
      continue;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    break;
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) {
    Fail("waitpid");
  }
  const double end = Now();
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "terminal_runs: %s ended with status %d\n", command[0], status);
    exit(1);
  }
  return end - start;
}

static double TimeCommand(int which, void* context) {
  char*** commands = context;
  return TimeRun(commands[which], -1);
}

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "--capture") == 0) {
    const int capture = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (capture < 0) {
      Fail(argv[2]);
    }
    TimeRun(argv + 3, capture);
    close(capture);
    return 0;
  }
  int separator = 0;
  for (int k = 3; k < argc; ++k) {
    if (strcmp(argv[k], "--") == 0) {
      separator = k;
    }
  }
  if (argc < 6 || separator <= 3 || separator == argc - 1) {
    fprintf(stderr,
            "usage: terminal_runs --capture FILE COMMAND...\n"
            "       terminal_runs PAIRS WARMUP COMMAND_A... -- COMMAND_B...\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  if (pairs < 1 || warmup < 0) {
    fprintf(stderr, "terminal_runs: PAIRS must be 1 or more, WARMUP 0 or more\n");
    return 2;
  }
  argv[separator] = NULL;
  char** commands[2] = {argv + 3, argv + separator + 1};
  return ReportAlternatedPairs(pairs, warmup, TimeCommand, commands);
}
