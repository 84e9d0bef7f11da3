/* What the C timers of the whole-process benchmarks share: the clock, and
 * alternated pairs summed up as the median of the pairs' ratios. Each pair
 * runs both commands once, one right after the other, the first of them in
 * turn, so that a change of the machine's load reaches both runs of a pair
 * alike. Included by each timer, which is built on its own from one file. */
#ifndef DIALSORT_BENCH_ALTERNATED_PAIRS_H
#define DIALSORT_BENCH_ALTERNATED_PAIRS_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Seconds on the monotonic clock. */
static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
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

/* One run of command 0 (A) or 1 (B); its time in seconds. */
typedef double (*TimedRun)(int command, void* context);

/* `warmup` pairs that are not counted, then `pairs` pairs; prints one line
 *   pairs N: A median U us, B median U us; ratio A/B median R (quartiles Q1 Q3)
 * Returns 0, or 1 when there is no memory for the times. */
static int ReportAlternatedPairs(int pairs, int warmup, TimedRun run, void* context) {
  double* times[2] = {malloc(sizeof(double) * (size_t)pairs),
                      malloc(sizeof(double) * (size_t)pairs)};
  double* ratios = malloc(sizeof(double) * (size_t)pairs);
  if (times[0] == NULL || times[1] == NULL || ratios == NULL) {
    return 1;
  }
  for (int pair = -warmup; pair < pairs; ++pair) {
    double time[2];
    const int first = (pair & 1) != 0;
    time[first] = run(first, context);
    time[!first] = run(!first, context);
    if (pair >= 0) {
      times[0][pair] = time[0];
      times[1][pair] = time[1];
      ratios[pair] = time[0] / time[1];
    }
  }
  const double ratio = Quantile(ratios, pairs, 0.5);
  const double lower = Quantile(ratios, pairs, 0.25);
  const double upper = Quantile(ratios, pairs, 0.75);
  printf(
      "pairs %d: A median %.0f us, B median %.0f us; ratio A/B median %.3f (quartiles %.3f %.3f)\n",
      pairs, Quantile(times[0], pairs, 0.5) * 1e6, Quantile(times[1], pairs, 0.5) * 1e6, ratio,
      lower, upper);
  free(times[0]);
  free(times[1]);
  free(ratios);
  return 0;
}

#endif
