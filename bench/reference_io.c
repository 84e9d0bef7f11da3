/* The bare file I/O of one dialsort run, as a yardstick for the whole-process
 * benchmark: reads AC.DAT from the current directory in 512-byte reads up to
 * the read that finds the end, writes ACDATA.A and ACDATA.N of the given sizes
 * in 512-byte writes plus the last part, and writes the given number of bytes
 * to standard output in the given number of writes (one per line in dialsort),
 * half before the first listing and half before the second, as the program
 * does.
 *
 *   reference_io LISTING_A_BYTES LISTING_N_BYTES STDOUT_BYTES STDOUT_WRITES
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 512 };

static long ArgumentAt(char** argv, int index) {
  return strtol(argv[index], NULL, 10);
}

static void WriteListing(const char* name, long size) {
  char block[kBlock];
  memset(block, ' ', sizeof block);
  int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) {
    perror(name);
    exit(1);
  }
  for (long left = size; left > 0; left -= kBlock) {
    if (write(file, block, left < kBlock ? (size_t)left : kBlock) < 0) {
      perror(name);
      exit(1);
    }
  }
  close(file);
}

/* Writes `writes` pieces that add up to `bytes`, each piece one write. */
static void WriteStandardOutput(long bytes, long writes) {
  char line[256];
  memset(line, 'x', sizeof line);
  for (long i = 0; i < writes; ++i) {
    long piece = bytes / writes + (i < bytes % writes ? 1 : 0);
    if (piece > (long)sizeof line) {
      piece = sizeof line;
    }
    if (write(STDOUT_FILENO, line, (size_t)piece) < 0) {
      exit(1);
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr,
            "usage: reference_io LISTING_A_BYTES LISTING_N_BYTES STDOUT_BYTES STDOUT_WRITES\n");
    return 2;
  }
  const long listingA = ArgumentAt(argv, 1);
  const long listingN = ArgumentAt(argv, 2);
  const long outputBytes = ArgumentAt(argv, 3);
  const long outputWrites = ArgumentAt(argv, 4);

  char block[kBlock];
  int data = open("AC.DAT", O_RDONLY);
  if (data < 0) {
    perror("AC.DAT");
    return 1;
  }
  while (read(data, block, sizeof block) > 0) {
  }
  close(data);

  const long firstWrites = outputWrites / 2;
  const long firstBytes = outputBytes / 2;
  WriteStandardOutput(firstBytes, firstWrites);
  WriteListing("ACDATA.A", listingA);
  WriteStandardOutput(outputBytes - firstBytes, outputWrites - firstWrites);
  WriteListing("ACDATA.N", listingN);
  return 0;
}
