/* Times two programs as alternated pairs and prints the median of the
 * pairs' ratios: each pair runs both programs once, one right after the
 * other, the first of them in turn, so that a change of the machine's load
 * reaches both runs of a pair alike. Every run starts in the current
 * directory with standard input from /dev/null, standard output to the file
 * OUTPUT (cut to length 0 before each run) and standard error to /dev/null;
 * a run's time is from its start to the end of its wait, wall-clock.
 *
 *   alternated_runs PAIRS WARMUP OUTPUT PROGRAM_A PROGRAM_B
 *
 * Prints one line of the form
 *   pairs N: A median U us, B median U us; ratio A/B median R (quartiles Q1 Q3)
 * and fails when a program cannot be started or ends with a status other
 * than 0. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* One run of `program`; its wall-clock time in seconds. */
static double TimeRun(const char* program, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output,
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

static int Ascending(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The value at fraction `at` (0 to 1) of sorted values, between neighbours. */
static double Quantile(double* values, int count, double at) {
  qsort(values, (size_t)count, sizeof *values, Ascending);
  const double place = at * (count - 1);
  const int below = (int)place;
  const double above = below + 1 < count ? values[below + 1] : values[below];
  return values[below] + (place - below) * (above - values[below]);
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: alternated_runs PAIRS WARMUP OUTPUT PROGRAM_A PROGRAM_B\n");
    return 2;
  }
  const int pairs = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  const char* output = argv[3];
  const char* programs[2] = {argv[4], argv[5]};
  if (pairs < 1 || warmup < 0) {
    fprintf(stderr, "alternated_runs: PAIRS must be 1 or more, WARMUP 0 or more\n");
    return 2;
  }
  double* times[2] = {malloc(sizeof(double) * (size_t)pairs),
                      malloc(sizeof(double) * (size_t)pairs)};
  double* ratios = malloc(sizeof(double) * (size_t)pairs);
  if (times[0] == NULL || times[1] == NULL || ratios == NULL) {
    return 1;
  }
  for (int pair = -warmup; pair < pairs; ++pair) {
    double time[2];
    const int first = (pair & 1) != 0;
    time[first] = TimeRun(programs[first], output);
    time[!first] = TimeRun(programs[!first], output);
    if (pair >= 0) {
      times[0][pair] = time[0];
      times[1][pair] = time[1];
      ratios[pair] = time[0] / time[1];
    }
  }
  const double ratio = Quantile(ratios, pairs, 0.5);
  const double lower = Quantile(ratios, pairs, 0.25);
  const double upper = Quantile(ratios, pairs, 0.75);
  printf("pairs %d: A median %.0f us, B median %.0f us; ratio A/B median %.3f (quartiles %.3f %.3f)\n",
         pairs, Quantile(times[0], pairs, 0.5) * 1e6, Quantile(times[1], pairs, 0.5) * 1e6, ratio,
         lower, upper);
  return 0;
}
