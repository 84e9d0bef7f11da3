/* Times two programs as alternated pairs and prints the median of the
 * pairs' ratios (alternated_pairs.h). Every run starts in the current
 * directory with standard input from /dev/null, standard output to the file
 * OUTPUT (cut to length 0 before each run) and standard error to /dev/null;
 * a run's time is from its start to the end of its wait, wall-clock.
 *
 *   alternated_runs PAIRS WARMUP OUTPUT PROGRAM_A PROGRAM_B
 *
 * Prints the line of alternated_pairs.h, and fails when a program cannot be
 * started or ends with a status other than 0. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "alternated_pairs.h"

extern char** environ;

/* One run of `program`; its wall-clock time in seconds. */
static double TimeRun(const char* program, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {(char*)program, NULL};
  pid_t child = 0;
  const double start = Now();
  const int failed = posix_spawn(&child, program, &actions, NULL, argv, environ);
  int status = 0;
  if (failed == 0 && waitpid(child, &status, 0) < 0) {
    status = -1;
  }
  const double end = Now();
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    fprintf(stderr, "alternated_runs: cannot start %s: %s\n", program, strerror(failed));
    exit(1);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "alternated_runs: %s ended with status %d\n", program, status);
    exit(1);
  }
  return end - start;
}

struct Programs {
  const char* programs[2];
  const char* output;
};

static double TimeProgram(int which, void* context) {
  const struct Programs* programs = context;
  return TimeRun(programs->programs[which], programs->output);
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: alternated_runs PAIRS WARMUP OUTPUT PROGRAM_A PROGRAM_B\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  const char* output = argv[3];
  if (pairs < 1 || warmup < 0) {
    fprintf(stderr, "alternated_runs: PAIRS must be 1 or more, WARMUP 0 or more\n");
    return 2;
  }
  struct Programs programs = {{argv[4], argv[5]}, output};
  return ReportAlternatedPairs(pairs, warmup, TimeProgram, &programs);
}
