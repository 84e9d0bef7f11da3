/* Times two commands on a terminal that renders, as alternated pairs, and
 * prints the median of the pairs' ratios (alternated_pairs.h): each run is
 * in a new window of 80 x 25 of a tmux server that the caller has started
 * (detached, on the socket SOCKET, with a session named "bench" and the
 * default size 80x25), so that the other side of the run's terminal is a
 * terminal emulator that parses every byte and draws it into its pane. The
 * command is the terminal's foreground process, its standard input, output
 * and error the terminal, with TERM=xterm and LC_ALL=C.UTF-8 as on the
 * terminals of terminal_runs.c, in the current directory.
 *
 *   rendered_runs SOCKET --capture FILE COMMAND...
 *   rendered_runs SOCKET PAIRS WARMUP COMMAND_A... -- COMMAND_B...
 *   rendered_runs --in-pane CONTROL COMMAND...     (the pane's own program)
 *
 * A run's time is taken inside the pane, wall-clock: from just before the
 * command is started until the pane has drawn the last byte that it sent.
 * The end is an event of the terminal itself: once the command has ended,
 * the pane's program asks the terminal where its cursor is (CSI 6n), and
 * the terminal answers only when it has parsed every byte before the
 * question, so the time includes the command's whole run, its end, the
 * terminal's parsing and drawing of all its bytes, and one question and
 * answer, the same for both commands. No client is attached, so nothing is
 * drawn again on an outer terminal.
 *
 * The driver and the pane meet through two FIFOs in the directory CONTROL,
 * made by the driver: the pane says "ready" on `answers` once it stands,
 * waits for one byte on `start`, runs the command, sends its status and
 * time on `answers` and waits for a second byte to end, or for the driver
 * to close its window. Each wait of the driver is guarded by a deadline of a
 * minute whose expiry is a failure. --capture runs the command once with
 * the pane's output piped to FILE (the bytes the terminal read, without the
 * question at the end). Fails when a command cannot be started or ends with
 * a status other than 0. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "alternated_pairs.h"

extern char** environ;

/* The cursor's position report that the pane asks for at the end. */
static const char kWhereIsTheCursor[] = "\033[6n";
/* The window of each run, beside the session's first window. */
static const char kRunWindow[] = "bench:1";
/* How long the driver waits for the pane at most, in milliseconds. */
static const int kDeadline = 60000;

static void Fail(const char* what) {
  fprintf(stderr, "rendered_runs: %s: %s\n", what, strerror(errno));
  exit(1);
}

static void FailWith(const char* message) {
  fprintf(stderr, "rendered_runs: %s\n", message);
  exit(1);
}

/* The path of the FIFO `name` in the directory `control`. */
static void ControlPath(const char* control, const char* name, char path[PATH_MAX]) {
  if (snprintf(path, PATH_MAX, "%s/%s", control, name) >= PATH_MAX) {
    FailWith("the control directory's path is too long");
  }
}

/* --- The pane's side -------------------------------------------------- */

/* Sends one line to the driver. */
static void Answer(int answers, const char* line) {
  const size_t length = strlen(line);
  if (write(answers, line, length) != (ssize_t)length) {
    exit(1);
  }
}

/* Reads the terminal's answer to the question, a report that ends in 'R'. */
static void AwaitCursorReport(void) {
  char byte = 0;
  while (byte != 'R') {
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count != 1) {
      exit(1);
    }
  }
}

static int InPane(const char* control, char** command) {
  char path[PATH_MAX];
  ControlPath(control, "answers", path);
  const int answers = open(path, O_WRONLY | O_CLOEXEC);
  ControlPath(control, "start", path);
  const int start = open(path, O_RDONLY | O_CLOEXEC);
  if (answers < 0 || start < 0) {
    return 1;
  }
  struct winsize size = {0};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col != 80 || size.ws_row != 25) {
    char line[80];
    snprintf(line, sizeof line, "failed: the pane is %ux%u, not 80x25\n", size.ws_col, size.ws_row);
    Answer(answers, line);
    return 1;
  }
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    Answer(answers, "failed: the pane is not a terminal\n");
    return 1;
  }
  setenv("TERM", "xterm", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  Answer(answers, "ready\n");
  char go = 0;
  if (read(start, &go, 1) != 1) {
    return 1;
  }

  const double begin = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  int status = -1;
  if (child > 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  /* The answer comes back as input: read at once and not echoed. */
  struct termios raw = modes;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  if (write(STDOUT_FILENO, kWhereIsTheCursor, sizeof kWhereIsTheCursor - 1) !=
      (ssize_t)(sizeof kWhereIsTheCursor - 1)) {
    return 1;
  }
  AwaitCursorReport();
  const double end = Now();
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);

  char line[80];
  snprintf(line, sizeof line, "ran: %d %.9f\n", status, end - begin);
  Answer(answers, line);
  /* Ended by the driver: closed with its window, or told to end by a
   * second byte. */
  if (read(start, &go, 1) != 1) {
    return 1;
  }
  return 0;
}

/* --- The driver's side ------------------------------------------------ */

struct Driver {
  const char* socket;
  char self[PATH_MAX];
  char control[PATH_MAX];
  char directory[PATH_MAX];
  int answers;
  int start;
  char** commands[2];
};

/* Runs a tmux command on the server and waits for its end; its status. */
static int Tmux(const struct Driver* driver, char** arguments) {
  char* argv[64];
  int count = 0;
  argv[count++] = "tmux";
  argv[count++] = "-S";
  argv[count++] = (char*)driver->socket;
  for (; *arguments != NULL; ++arguments) {
    if (count == 63) {
      FailWith("too many arguments for tmux");
    }
    argv[count++] = *arguments;
  }
  argv[count] = NULL;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "tmux", &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    errno = failed;
    Fail("cannot start tmux");
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      Fail("waitpid");
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

/* The pane's next line, which must start with `expected`; what follows it. */
static const char* AwaitAnswer(struct Driver* driver, const char* expected) {
  static char line[256];
  size_t length = 0;
  while (length == 0 || line[length - 1] != '\n') {
    struct pollfd ready = {driver->answers, POLLIN, 0};
    const int count = poll(&ready, 1, kDeadline);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count == 0) {
      fprintf(stderr, "rendered_runs: no word from the pane within %d s (waiting for \"%s\")\n",
              kDeadline / 1000, expected);
      exit(1);
    }
    if (count < 0) {
      Fail("poll");
    }
    const ssize_t got = read(driver->answers, line + length, sizeof line - 1 - length);
    if (got <= 0 || length + (size_t)got >= sizeof line - 1) {
      FailWith("the pane's answer is cut or too long");
    }
    length += (size_t)got;
  }
  line[length - 1] = '\0';
  if (strncmp(line, expected, strlen(expected)) != 0) {
    fprintf(stderr, "rendered_runs: the pane said \"%s\", not \"%s...\"\n", line, expected);
    exit(1);
  }
  return line + strlen(expected);
}

/* Opens the run's window with the pane's own program; returns when it stands. */
static void OpenRunWindow(struct Driver* driver, char** command) {
  char* arguments[64] = {"new-window",      "-d",         "-t",        (char*)kRunWindow, "-c",
                         driver->directory, driver->self, "--in-pane", driver->control};
  int count = 9;
  for (; *command != NULL; ++command) {
    if (count == 63) {
      FailWith("too many arguments for the command");
    }
    arguments[count++] = *command;
  }
  arguments[count] = NULL;
  if (Tmux(driver, arguments) != 0) {
    FailWith("tmux cannot open the run's window");
  }
  AwaitAnswer(driver, "ready");
}

/* Starts the command in the pane that stands; waits for its time. */
static double RunInPane(struct Driver* driver, char** command) {
  if (write(driver->start, "g", 1) != 1) {
    Fail("cannot start the pane");
  }
  const char* result = AwaitAnswer(driver, "ran: ");
  int status = 0;
  double seconds = 0;
  if (sscanf(result, "%d %lf", &status, &seconds) != 2) {
    FailWith("the pane's time cannot be read");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "rendered_runs: %s ended with status %d\n", command[0], status);
    exit(1);
  }
  return seconds;
}

static double TimeCommand(int which, void* context) {
  struct Driver* driver = context;
  OpenRunWindow(driver, driver->commands[which]);
  const double seconds = RunInPane(driver, driver->commands[which]);
  /* Gone once tmux has done the command. */
  char* kill[] = {"kill-window", "-t", (char*)kRunWindow, NULL};
  if (Tmux(driver, kill) != 0) {
    FailWith("tmux cannot close the run's window");
  }
  return seconds;
}

/* One run with the pane's output piped to `file`, and the question that
 * ends the run cut off again. */
static void Capture(struct Driver* driver, const char* file, char** command) {
  OpenRunWindow(driver, command);
  /* The pipe's command ends when the pane is gone: it says so on `answers`,
   * which the pane no longer uses by then. */
  char pipe_command[3 * PATH_MAX];
  if (snprintf(pipe_command, sizeof pipe_command, "cat >'%s'; echo piped >'%s/answers'", file,
               driver->control) >= (int)sizeof pipe_command) {
    FailWith("the capture's path is too long");
  }
  char* pipe[] = {"pipe-pane", "-O", "-t", (char*)kRunWindow, pipe_command, NULL};
  if (Tmux(driver, pipe) != 0) {
    FailWith("tmux cannot pipe the pane's output");
  }
  RunInPane(driver, command);
  /* The pane's program ends, and its window closes by itself once the pipe
   * has taken all of the pane's output. */
  if (write(driver->start, "e", 1) != 1) {
    Fail("cannot end the pane");
  }
  AwaitAnswer(driver, "piped");
  const int bytes = open(file, O_RDWR | O_CLOEXEC);
  struct stat status;
  const off_t question = (off_t)sizeof kWhereIsTheCursor - 1;
  char tail[sizeof kWhereIsTheCursor] = {0};
  if (bytes < 0 || fstat(bytes, &status) != 0 || status.st_size < question ||
      pread(bytes, tail, (size_t)question, status.st_size - question) != question ||
      memcmp(tail, kWhereIsTheCursor, (size_t)question) != 0 ||
      ftruncate(bytes, status.st_size - question) != 0) {
    FailWith("the pane's output does not end with the question of the run's end");
  }
  close(bytes);
}

/* The control directory, removed at the driver's end, also after a failure. */
static char control_directory[PATH_MAX];

static void RemoveControlDirectory(void) {
  char path[PATH_MAX];
  ControlPath(control_directory, "answers", path);
  unlink(path);
  ControlPath(control_directory, "start", path);
  unlink(path);
  rmdir(control_directory);
}

static void MakeFifo(struct Driver* driver, const char* name, int* fd) {
  char path[PATH_MAX];
  ControlPath(driver->control, name, path);
  /* Held open both ways by the driver, so that neither open blocks. */
  if (mkfifo(path, 0600) != 0 || (*fd = open(path, O_RDWR | O_CLOEXEC)) < 0) {
    Fail(path);
  }
}

static int Usage(void) {
  fprintf(stderr,
          "usage: rendered_runs SOCKET --capture FILE COMMAND...\n"
          "       rendered_runs SOCKET PAIRS WARMUP COMMAND_A... -- COMMAND_B...\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "--in-pane") == 0) {
    return InPane(argv[2], argv + 3);
  }
  if (argc < 4) {
    return Usage();
  }
  struct Driver driver = {.socket = argv[1], .answers = -1, .start = -1};
  const ssize_t self = readlink("/proc/self/exe", driver.self, sizeof driver.self - 1);
  if (self <= 0 || getcwd(driver.directory, sizeof driver.directory) == NULL) {
    Fail("cannot find this program or the current directory");
  }
  driver.self[self] = '\0';
  const char* temporary = getenv("TMPDIR") != NULL ? getenv("TMPDIR") : "/tmp";
  snprintf(driver.control, sizeof driver.control, "%s/rendered_runs.XXXXXX", temporary);
  if (mkdtemp(driver.control) == NULL) {
    Fail(driver.control);
  }
  memcpy(control_directory, driver.control, sizeof control_directory);
  atexit(RemoveControlDirectory);
  MakeFifo(&driver, "answers", &driver.answers);
  MakeFifo(&driver, "start", &driver.start);

  int result = 0;
  if (strcmp(argv[2], "--capture") == 0) {
    if (argc < 5) {
      return Usage();
    }
    Capture(&driver, argv[3], argv + 4);
  } else {
    int separator = 0;
    for (int k = 4; k < argc; ++k) {
      if (strcmp(argv[k], "--") == 0) {
        separator = k;
      }
    }
    const int pairs = atoi(argv[2]);
    const int warmup = atoi(argv[3]);
    if (argc < 7 || separator <= 4 || separator == argc - 1 || pairs < 1 || warmup < 0) {
      result = Usage();
    } else {
      argv[separator] = NULL;
      driver.commands[0] = argv + 4;
      driver.commands[1] = argv + separator + 1;
      result = ReportAlternatedPairs(pairs, warmup, TimeCommand, &driver);
    }
  }
  return result;
}
