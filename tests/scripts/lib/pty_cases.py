"""dialsort on real pseudo-terminals: narrow and tiny terminals, typed-ahead
input, job control, every signal that ends the process, stalled and
non-blocking terminals, a terminal that is not the controlling one, pipes
and sockets as standard output, and the terminal's own colours.

    python3 pty_cases.py DIALSORT FIXTURES [CASE...]

Prints one line per check and closes with "N passed, N failed".
"""

import os
import shutil
import signal
import socket
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyjob import PtyJob, Tally, mode_differences, render  # noqa: E402

DIALSORT = os.path.abspath(sys.argv[1])
FIXTURES = os.path.abspath(sys.argv[2])
ONLY = set(sys.argv[3:])

PROMPT = "Hit any key to return to system"
NOT_FOUND = "File not found in module DIALSORT"
# Long enough for a run that is meant to end; a hung run is killed then.
RUN_LIMIT = 10

tally = Tally()
check = tally.check


def workdir(data=None, fifo=False):
    path = tempfile.mkdtemp(prefix="dialsort-pty-")
    if fifo:
        os.mkfifo(os.path.join(path, "AC.DAT"))
    elif data is not None:
        target = os.path.join(path, "AC.DAT")
        if isinstance(data, bytes):
            with open(target, "wb") as out:
                out.write(data)
        else:
            shutil.copy(os.path.join(FIXTURES, data), target)
    return path


def feed_fifo(path, name="worked-run.dat", data=None):
    if data is None:
        with open(os.path.join(FIXTURES, name), "rb") as source:
            data = source.read()
    fd = os.open(os.path.join(path, "AC.DAT"), os.O_WRONLY)
    os.write(fd, data)
    os.close(fd)


def scrolling_data(records=90, last=None):
    """Records enough for listings that scroll; `last`, a name that sorts
    last (one too long for a listing ends the first one with error 5)."""
    data = b"".join(b'"State %02d",%d\r\n' % (k, 200 + k) for k in range(records))
    if last is not None:
        data += b'"%s",999\r\n' % last
    return data + b'"Last",1\r\n'


# What a shell writes on the terminal when its job stops and is brought back.
SHELL_LINES = b"\r\n[1]+  Stopped                 dialsort\r\n$ fg\r\ndialsort\r\n"


def same_screen(what, job, reference, crop=None):
    """The terminal shows what it shows after the reference run: every row,
    the cursor and whether it is shown; with `crop` (columns, rows), only
    what fits of the reference on a smaller terminal: its rows up to the
    cursor's row, cut to the width."""
    if reference is None:
        return
    shown = render(job.screen.data, job.columns, job.rows, getattr(job, "resizes", ()))
    if crop is None:
        check(shown == reference, what + ": the screen is the run's own without the stop%s"
              % ("" if shown == reference else "\n  got %r\n  expected %r" % (shown, reference)))
        return
    columns, rows = crop
    top = max(0, reference[1][0] - rows)
    expected = [line[:columns].rstrip() for line in reference[0][top:top + rows]]
    check(shown[0][:rows] == expected,
          what + ": the terminal shows what fits of the screen%s"
          % ("" if shown[0][:rows] == expected else "\n  got %r\n  expected %r"
             % (shown[0][:rows], expected)))


def status_text(job):
    if job.status is None:
        return "still running" if job.stopped is None else "stopped by %d" % job.stopped
    return "%s %d" % job.status


def put_back(job, what, upto=None):
    """The terminal as found: cursor shown, whole screen scrolling, default
    colours, the mode as before the run."""
    state = job.screen.state(upto)
    check(state["cursor_visible"], what + ": the cursor is shown")
    check(not state["region_set"], what + ": the whole screen scrolls")
    differences = mode_differences(job.found_mode, job.mode())
    check(not differences, what + ": the terminal mode is as found %s" % (differences or ""))


def case(function):
    if not ONLY or function.__name__ in ONLY:
        CASES.append(function)
    return function


CASES = []

# --- 1. narrow and tiny terminals -------------------------------------------

TABS = (b'"\tAla\tbama\t",205\r\n"A\tl\ta\ts\tk\ta",907\r\n"\t\t\t\t\t\t\t\t",1\r\n'
        b'"Colorado",303\r\n')


@case
def narrow_terminals():
    for columns, rows in [(1, 25), (2, 25), (5, 25), (7, 10), (9, 3), (5, 2), (5, 1), (80, 1)]:
        what = "%dx%d terminal with tabs" % (columns, rows)
        path = workdir(TABS)
        job = PtyJob([DIALSORT], path, columns=columns, rows=rows)
        job.start()
        ended = job.wait(lambda: job.ended, RUN_LIMIT)
        check(ended and job.status == ("exited", 0),
              what + ": the run ends with status 0 (%s)" % status_text(job))
        if ended:
            put_back(job, what)
        job.close()
        shutil.rmtree(path)


# --- 2. typed-ahead input -----------------------------------------------------

@case
def typed_ahead_input_stays():
    for redirect in ("", " >out.txt"):
        what = "dialsort%s; read x" % redirect
        path = workdir("worked-run.dat")
        script = '"%s"%s; read x; echo "got:$x"' % (DIALSORT, redirect)
        job = PtyJob(["/bin/sh", "-c", script], path, answer_requests=0.0)
        job.type(b"typed ahead\r")
        job.start()
        job.wait(lambda: job.ended, RUN_LIMIT)
        check(job.seen("got:typed ahead"), what + ": the line typed ahead reaches read")
        check(job.screen.state()["requests"] == 0, what + ": the terminal is asked nothing")
        job.close()
        shutil.rmtree(path)


@case
def pause_waits_for_a_real_key():
    what = "pause on a terminal that answers late"
    path = workdir()
    job = PtyJob([DIALSORT], path, answer_requests=0.3)
    job.start()
    check(job.wait(lambda: job.seen(PROMPT), RUN_LIMIT), what + ": the prompt is shown")
    job.pump(0.8)
    check(not job.ended, what + ": still waiting for a key after 0.8 s (%s)" % status_text(job))
    job.type(b"x")
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 53),
          what + ": one key ends it with status 53 (%s)" % status_text(job))
    put_back(job, what)
    job.close()
    shutil.rmtree(path)


# --- 3. job control -----------------------------------------------------------

@case
def failing_run_in_the_background():
    what = "failing run in the background"
    path = workdir()
    job = PtyJob([DIALSORT], path, foreground=False)
    job.start()
    ended = job.wait(lambda: job.ended, RUN_LIMIT)
    check(ended and job.status == ("exited", 53),
          what + ": ends with status 53, not stopped (%s)" % status_text(job))
    check(job.seen(NOT_FOUND), what + ": the report goes to standard output")
    check(not job.seen(PROMPT), what + ": no pause")
    state = job.screen.state()
    check(state["clears"] == 0 and state["cursor_visible"], what + ": nothing drawn")
    check(not mode_differences(job.found_mode, job.mode()), what + ": the mode is untouched")
    job.close()
    shutil.rmtree(path)


@case
def listing_on_the_terminal_in_the_background():
    # A listing that is the terminal, written by a run in the background
    # (standard output redirected): its mode is left alone, so the run is not
    # stopped for setting it, and it ends.
    what = "listing on the terminal, run in the background"
    path = workdir("worked-run.dat")
    job = PtyJob([DIALSORT], path, foreground=False, stdout=os.path.join(path, "stdout.txt"))
    os.symlink(os.ttyname(job.slave), os.path.join(path, "ACDATA.A"))
    job.start()
    ended = job.wait(lambda: job.ended, RUN_LIMIT)
    check(ended and job.status == ("exited", 0),
          what + ": ends with status 0, not stopped (%s)" % status_text(job))
    check(job.seen("Alabama"), what + ": the listing reaches the terminal")
    check(not mode_differences(job.found_mode, job.mode()), what + ": the mode is untouched")
    job.close()
    shutil.rmtree(path)


def scene(kind, stop=None, records=None):
    """One run on an 80 x 25 terminal, stopped (`stop`: "Ctrl-Z", a stop
    signal, or "bg" for Ctrl-Z, bg, then fg as a shell does it for a running
    job) at a moment of `kind`: "loading" (AC.DAT a FIFO), "between" the
    listings (ACDATA.N a FIFO) or in the "pause" (a name too long for the
    first listing); None: the same run without a stop. The shell's lines are
    written on the terminal while the run is stopped. Between the listings
    the second one does not scroll, so that nothing it draws can hide what
    was not drawn again. Returns the ended job and its working directory."""
    if records is None:
        records = 30 if kind == "between" else 90
    path = workdir(scrolling_data(records, last=b"Zz" * 10 if kind == "pause" else None))
    if kind == "loading":
        os.unlink(os.path.join(path, "AC.DAT"))
        os.mkfifo(os.path.join(path, "AC.DAT"))
    elif kind == "between":
        os.mkfifo(os.path.join(path, "ACDATA.N"))
    job = PtyJob([DIALSORT], path)
    job.start()
    moment = {"loading": lambda: job.screen.state()["clears"] > 0,
              "between": lambda: job.seen("Sorting by Area code"),
              "pause": lambda: job.seen(PROMPT) and is_raw(job.mode())}[kind]
    job.wait(moment, RUN_LIMIT)
    job.pump(0.1)
    if stop is not None:
        if stop in ("Ctrl-Z", "bg"):
            job.type(b"\x1a") if kind != "pause" else job.kill(signal.SIGTSTP)
        else:
            job.kill(stop)
        job.wait(lambda: job.stopped is not None, RUN_LIMIT)
        job.pump(0.05)
        job.shell_writes(SHELL_LINES)
        if stop == "bg":
            job.bg()
            job.shell_writes(b"[1]+ dialsort &\r\n$ fg\r\ndialsort\r\n")
            job.pump(0.1)
            job.fg_running()
        else:
            job.fg()
        job.pump(0.1)
    if kind == "loading":
        feed_fifo(path, data=scrolling_data())
    elif kind == "between":
        with open(os.devnull, "wb") as sink:
            reader = __import__("subprocess").Popen(["cat", os.path.join(path, "ACDATA.N")],
                                                    stdout=sink)
    else:
        job.wait(lambda: is_raw(job.mode()), 2)
        job.pump(0.1)
        job.type(b"x")
    job.wait(lambda: job.ended, RUN_LIMIT)
    job.pump(0.1)
    if kind == "between":
        reader.wait(RUN_LIMIT)
    return job, path


def reference_screen(kind, records=None):
    job, path = scene(kind, records=records)
    shown = render(job.screen.data, job.columns, job.rows)
    job.close()
    shutil.rmtree(path)
    return shown


@case
def stop_and_continue_during_the_run():
    # Stopped while the run waits for its data, with the shell's lines
    # written on the terminal meanwhile: after fg the run completes and the
    # terminal shows what a run without the stop shows.
    reference = reference_screen("loading")
    if reference is None:
        print("skipped: the final screens (pyte is not installed for this python3)")
    ways = [("Ctrl-Z", "Ctrl-Z"), ("SIGTSTP", signal.SIGTSTP), ("SIGTTIN", signal.SIGTTIN),
            ("SIGTTOU", signal.SIGTTOU)]
    for name, way in ways:
        what = name + " during the run"
        path = workdir(fifo=True)
        job = PtyJob([DIALSORT], path)
        job.start()
        if not check(job.wait(lambda: job.screen.state()["clears"] > 0, RUN_LIMIT),
                     what + ": the run has begun drawing"):
            job.close()
            continue
        job.pump(0.1)
        if way == "Ctrl-Z":
            job.type(b"\x1a")
        else:
            job.kill(way)
        stopped = job.wait(lambda: job.stopped is not None, RUN_LIMIT)
        check(stopped, what + ": the run stops (%s)" % status_text(job))
        if stopped:
            put_back(job, what + ", stopped")
        job.shell_writes(SHELL_LINES)
        job.fg()
        feed_fifo(path, data=scrolling_data())
        check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 0),
              what + ": the run completes after fg (%s)" % status_text(job))
        job.pump(0.1)
        put_back(job, what + ", at the end")
        same_screen(what + ", fg", job, reference)
        job.close()
        shutil.rmtree(path)


@case
def repaint_after_a_stop():
    # Between the listings (also after SIGSTOP, which puts nothing back but
    # is continued all the same), in the pause (the report and the prompt
    # drawn again as they stood), and after Ctrl-Z, bg, then fg of the running job
    # (no signal comes with that fg: the run finds it is in the foreground
    # again by itself).
    for kind, stop, what in [("between", "Ctrl-Z", "Ctrl-Z between the listings"),
                             ("between", signal.SIGSTOP, "SIGSTOP between the listings"),
                             ("pause", "Ctrl-Z", "SIGTSTP in the pause"),
                             ("loading", "bg", "Ctrl-Z, bg, then fg")]:
        reference = reference_screen(kind)
        job, path = scene(kind, stop)
        check(job.status == ("exited", 5 if kind == "pause" else 0),
              what + ": the run completes (%s)" % status_text(job))
        if kind != "pause":
            check(job.seen("Sorting by Area code") and job.seen("State 29"),
                  what + ": the second listing is drawn")
        put_back(job, what + ", at the end")
        same_screen(what, job, reference)
        job.close()
        shutil.rmtree(path)


@case
def resized_during_the_run():
    # The screen keeps its size; the terminal shows what fits of it.
    reference = reference_screen("between", records=90)
    for columns, rows in [(100, 30), (60, 20)]:
        what = "resized to %dx%d between the listings" % (columns, rows)
        path = workdir(scrolling_data())
        os.mkfifo(os.path.join(path, "ACDATA.N"))
        job = PtyJob([DIALSORT], path)
        job.start()
        job.wait(lambda: job.seen("Sorting by Area code"), RUN_LIMIT)
        job.pump(0.1)
        job.resizes = [(len(job.screen.data), columns, rows)]
        job.resize(columns, rows)
        job.pump(0.1)
        with open(os.devnull, "wb") as sink:
            reader = __import__("subprocess").Popen(["cat", os.path.join(path, "ACDATA.N")],
                                                    stdout=sink)
            check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 0),
                  what + ": the run completes (%s)" % status_text(job))
            reader.wait(RUN_LIMIT)
        job.pump(0.1)
        put_back(job, what)
        same_screen(what, job, reference, crop=(min(columns, 80), min(rows, 25)))
        job.close()
        shutil.rmtree(path)


@case
def stopped_then_continued_in_the_background():
    # Once a stop has put the terminal back and the job goes on in the
    # background (bg), the terminal belongs to the shell again: neither a
    # signal that ends the run nor another stop may touch it.
    import termios
    for ending in ("SIGTERM", "the run's end"):
        what = "Ctrl-Z during the run, then bg, then " + ending
        path = workdir(fifo=True)
        job = PtyJob([DIALSORT], path)
        job.start()
        if check(job.wait(lambda: job.screen.state()["clears"] > 0, RUN_LIMIT),
                 what + ": the run has begun drawing"):
            job.pump(0.1)
            job.type(b"\x1a")
            check(job.wait(lambda: job.stopped is not None, RUN_LIMIT), what + ": the run stops")
            job.bg()
            job.pump(0.2)
            drawn = len(job.screen.data)
            if ending == "SIGTERM":
                job.kill(signal.SIGTERM)
                expected = ("signaled", signal.SIGTERM)
            else:
                feed_fifo(path)
                expected = ("exited", 0)
            check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == expected,
                  what + ": ends as it should in the background (%s)" % status_text(job))
            job.pump(0.1)
            check(len(job.screen.data) == drawn,
                  what + ": nothing is written to the shell's terminal after bg (%d bytes)"
                  % (len(job.screen.data) - drawn))
            if ending != "SIGTERM":
                check(os.path.getsize(os.path.join(path, "ACDATA.N")) > 0,
                      what + ": the listings are written")
        job.close()
        shutil.rmtree(path)

    what = "SIGTSTP during the pause, then bg"
    path = workdir()
    job = PtyJob([DIALSORT], path)
    job.start()
    job.wait(lambda: job.seen(PROMPT), RUN_LIMIT)
    job.wait(lambda: is_raw(job.mode()), 2)
    job.kill(signal.SIGTSTP)
    if check(job.wait(lambda: job.stopped is not None, RUN_LIMIT), what + ": the run stops"):
        # The shell now sets a mode of its own (no echo, as a line editor may).
        shells = job.mode()
        shells[3] &= ~termios.ECHO
        job.set_mode(shells)
        job.bg()
        # The pause's read in the background stops the run again (SIGTTIN).
        check(job.wait(lambda: job.stopped is not None, RUN_LIMIT),
              what + ": the read in the background stops the run again")
        check(not mode_differences(shells, job.mode()),
              what + ": the shell's mode is left as the shell set it")
    job.close()
    shutil.rmtree(path)


def is_raw(mode):
    import termios
    return not mode[3] & (termios.ICANON | termios.ECHO | termios.ISIG)


@case
def stop_and_continue_during_the_pause():
    what = "SIGTSTP during the pause"
    path = workdir()
    job = PtyJob([DIALSORT], path)
    job.start()
    job.wait(lambda: job.seen(PROMPT), RUN_LIMIT)
    job.wait(lambda: is_raw(job.mode()), 2)
    check(is_raw(job.mode()), what + ": the pause reads without echo")
    job.kill(signal.SIGTSTP)
    check(job.wait(lambda: job.stopped is not None, RUN_LIMIT), what + ": the run stops")
    put_back(job, what + ", stopped")
    job.fg()
    job.wait(lambda: is_raw(job.mode()), 2)
    check(is_raw(job.mode()), what + ", after fg: the pause's mode is set again")
    job.pump(0.3)
    check(not job.ended, what + ", after fg: still waiting for a key")
    job.type(b"x")
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 53),
          what + ": one key after fg ends it (%s)" % status_text(job))
    put_back(job, what + ", at the end")
    job.close()
    shutil.rmtree(path)


# --- 4. every signal that ends the process ------------------------------------

def ending_signals():
    names = ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM",
             "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGPWR", "SIGSTKFLT", "SIGIO", "SIGABRT"]
    numbers = [(name, getattr(signal, name)) for name in names if hasattr(signal, name)]
    numbers += [("SIGRTMIN", signal.SIGRTMIN), ("SIGRTMAX", signal.SIGRTMAX)]
    return numbers + FAULT_SIGNALS


# The faults, sent from outside: their handler runs on a stack of its own.
FAULT_SIGNALS = [(name, getattr(signal, name))
                 for name in ("SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGTRAP", "SIGSYS")]


def without_sanitizer_handlers():
    """The environment for a fault sent to a sanitizer build: its runtime
    keeps its own handlers for the faults it reports unless told not to."""
    env = dict(os.environ)
    for variable in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        options = env.get(variable, "")
        env[variable] = (options + ":" if options else "") + \
            "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"
    return env


@case
def every_ending_signal():
    for name, number in ending_signals():
        for moment in ("run", "pause"):
            what = "%s during the %s" % (name, moment)
            path = workdir(fifo=(moment == "run"))
            job = PtyJob([DIALSORT], path, env=without_sanitizer_handlers())
            job.start()
            if moment == "run":
                job.wait(lambda: job.screen.state()["clears"] > 0, RUN_LIMIT)
            else:
                job.wait(lambda: job.seen(PROMPT), RUN_LIMIT)
                job.wait(lambda: is_raw(job.mode()), 2)
            job.pump(0.05)
            job.kill(number)
            check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("signaled", number),
                  what + ": the process ends by the signal (%s)" % status_text(job))
            put_back(job, what)
            job.close()
            shutil.rmtree(path)


@case
def terminal_channel_mode_is_put_back():
    import termios
    for name, number in [("SIGINT", signal.SIGINT), ("SIGQUIT", signal.SIGQUIT),
                         ("SIGTSTP", signal.SIGTSTP)]:
        what = "AC.DAT is the terminal, %s" % name
        path = workdir()
        job = PtyJob([DIALSORT], path)
        os.symlink(os.ttyname(job.slave), os.path.join(path, "AC.DAT"))
        job.start()
        without_processing = lambda: not job.mode()[1] & termios.OPOST  # noqa: E731
        if not check(job.wait(without_processing, RUN_LIMIT),
                     what + ": the channel switches output processing off"):
            job.close()
            continue
        job.kill(number)
        if number == signal.SIGTSTP:
            check(job.wait(lambda: job.stopped is not None, RUN_LIMIT), what + ": the run stops")
            put_back(job, what + ", stopped")
            job.fg()
            job.wait(without_processing, 2)
            check(without_processing(), what + ", after fg: output processing is off again")
            job.kill(signal.SIGINT)
            check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("signaled", signal.SIGINT),
                  what + ": SIGINT after fg ends the process (%s)" % status_text(job))
        else:
            check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("signaled", number),
                  what + ": the process ends by the signal (%s)" % status_text(job))
        put_back(job, what)
        job.close()
        shutil.rmtree(path)


@case
def standard_input_another_terminal():
    # Standard input a terminal other than the screen: it is not the console,
    # so there is no pause, and the other terminal is left alone.
    what = "standard input a second terminal, no AC.DAT"
    other_master, other_slave = os.openpty()
    found = termios.tcgetattr(other_slave)
    path = workdir()
    job = PtyJob([DIALSORT], path, stdin=other_slave)
    job.start()
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 53),
          what + ": ends with status 53 without waiting (%s)" % status_text(job))
    job.pump(0.1)
    check(job.seen(NOT_FOUND) and not job.seen(PROMPT), what + ": the report, and no pause")
    check(not mode_differences(found, termios.tcgetattr(other_slave)),
          what + ": the other terminal's mode is untouched")
    put_back(job, what)
    job.close()
    os.close(other_master)
    os.close(other_slave)
    shutil.rmtree(path)


@case
def terminals_that_cannot_address_the_cursor():
    _, lines = reference_output("worked-run.dat")
    for term in ("dumb", None, ""):
        what = "TERM %s" % ("unset" if term is None else repr(term))
        path = workdir("worked-run.dat")
        job = PtyJob([DIALSORT], path, term=term)
        job.start()
        check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 0),
              what + ": status 0 (%s)" % status_text(job))
        job.pump(0.1)
        shown = bytes(job.screen.data)
        check(b"\x1b" not in shown, what + ": no escape sequence reaches the terminal")
        # What redirected standard output gets; the terminal's output
        # processing makes each line feed a CR LF of its own.
        check(shown == lines.replace(b"\r\n", b"\r\r\n"),
              what + ": the headings and lines, each ending in CR LF: %r" % shown)
        check(not mode_differences(job.found_mode, job.mode()), what + ": the mode is as found")
        job.close()
        shutil.rmtree(path)

    what = "TERM dumb, no AC.DAT"
    path = workdir()
    job = PtyJob([DIALSORT], path, term="dumb")
    job.start()
    check(job.wait(lambda: job.seen(PROMPT) and is_raw(job.mode()), RUN_LIMIT),
          what + ": the pause's prompt is shown")
    job.type(b"x")
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 53),
          what + ": one key ends it with status 53 (%s)" % status_text(job))
    job.pump(0.1)
    check(b"\x1b" not in bytes(job.screen.data), what + ": no escape sequence")
    check(not mode_differences(job.found_mode, job.mode()), what + ": the mode is as found")
    job.close()
    shutil.rmtree(path)


# A library preloaded into the run that holds back the first write to
# standard output after the report (the pause's prompt) for half a second.
HOLD_PROMPT = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
static int reported;
ssize_t write(int fd, const void *bytes, size_t count) {
  static ssize_t (*real)(int, const void *, size_t);
  if (!real) real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
  if (fd == 1 && reported == 1) {
    struct timespec half = {0, 500000000};
    nanosleep(&half, 0);
    reported = 2;
  }
  if (fd == 1 && !reported && memmem(bytes, count, " in module DIALSORT", 19)) reported = 1;
  return real(fd, bytes, count);
}
"""


def preload_library(path, source, what):
    """Builds a library to preload into the run from C source; None, with a
    line saying why, when there is no C compiler."""
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if compiler is None:
        print("skipped: %s (no C compiler to build the library it needs)" % what)
        return None
    with open(os.path.join(path, "preload.c"), "w") as out:
        out.write(source)
    library = os.path.join(path, "preload.so")
    built = __import__("subprocess").call([compiler, "-shared", "-fPIC", "-o", library,
                                           os.path.join(path, "preload.c"), "-ldl"]) == 0
    return library if check(built, what + ": the library it needs is built") else None


# Preloaded into the run: the tenth write to standard output (the screen is
# drawn by then) faults for real, by a null pointer or by running out of
# stack, so that the handler can only run on a stack of its own.
REAL_FAULT = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>
static int writes;
static int deeper(volatile char *above) {
  volatile char room[4096];
  room[0] = above ? above[0] : 0;
  return deeper(room) + room[0];
}
ssize_t write(int fd, const void *bytes, size_t count) {
  static ssize_t (*real)(int, const void *, size_t);
  if (!real) real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
  if (fd == 1 && ++writes == 10) {
    if (getenv("FAULT_BY_STACK")) return deeper(0);
    *(volatile int *)0 = 1;
  }
  return real(fd, bytes, count);
}
"""


@case
def real_faults():
    for how in ("null pointer", "stack overflow"):
        what = "a real fault by a %s during the run" % how
        path = workdir(scrolling_data())
        library = preload_library(path, REAL_FAULT, what)
        if library is None:
            shutil.rmtree(path)
            return
        env = dict(without_sanitizer_handlers(), LD_PRELOAD=library)
        env["ASAN_OPTIONS"] += ":verify_asan_link_order=0:detect_stack_use_after_return=0"
        if how == "stack overflow":
            env["FAULT_BY_STACK"] = "1"
        job = PtyJob([DIALSORT], path, env=env)
        job.start()
        check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("signaled", signal.SIGSEGV),
              what + ": the process ends by SIGSEGV (%s)" % status_text(job))
        job.pump(0.1)
        put_back(job, what)
        job.close()
        shutil.rmtree(path)


@case
def keys_between_the_report_and_the_prompt():
    what = "keys typed between the report and the prompt"
    path = workdir()
    library = preload_library(path, HOLD_PROMPT, what)
    if library is None:
        shutil.rmtree(path)
        return
    env = dict(os.environ, LD_PRELOAD=library)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    job = PtyJob([DIALSORT], path, env=env)
    job.start()
    job.wait(lambda: job.seen(NOT_FOUND), RUN_LIMIT)
    job.type(b"abc")
    check(job.wait(lambda: job.seen(PROMPT), RUN_LIMIT), what + ": the prompt comes")
    job.pump(0.3)
    check(not job.ended, what + ": the keys are not taken as the key (%s)" % status_text(job))
    check(not job.seen("abc"), what + ": the keys are not shown")
    job.type(b"x")
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 53),
          what + ": one key after the prompt ends it (%s)" % status_text(job))
    put_back(job, what)
    job.close()
    shutil.rmtree(path)


# --- 5. a stalled terminal ----------------------------------------------------

@case
def stalled_terminal_can_be_ended():
    for how in ("flow control", "nobody reads"):
        for name, number in [("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM),
                             ("SIGHUP", signal.SIGHUP)]:
            what = "%s on a terminal stalled by %s" % (name, how)
            path = workdir(fifo=how == "flow control")
            job = PtyJob([DIALSORT], path)
            if how == "flow control":
                # XOFF once the screen is set up (the cursor hidden, the
                # print area set), while the run waits for its data: then
                # the terminal takes no more output.
                job.start()
                job.wait(lambda: job.screen.state()["clears"] > 0, RUN_LIMIT)
                job.type(b"\x13")
                job.pump(0.1)
                feed_fifo(path, "thousand-records.dat")
            else:
                shutil.copy(os.path.join(FIXTURES, "thousand-records.dat"),
                            os.path.join(path, "AC.DAT"))
                job.reading = False
                job.start()
            job.pump(0.5)
            check(not job.ended, what + ": the run is held by the terminal (%s)" % status_text(job))
            job.kill(number)
            sent = time.monotonic()
            ended = job.wait(lambda: job.ended, 3)
            check(ended and job.status == ("signaled", number),
                  what + ": ends at once by the signal (%s after %.1f s)"
                  % (status_text(job), time.monotonic() - sent))
            check(not mode_differences(job.found_mode, job.mode()),
                  what + ": the terminal mode is as found")
            job.type(b"\x11")  # XON
            job.reading = True
            if how == "flow control":
                # The handler resumed the output for its restore bytes.
                job.pump(0.1)
                put_back(job, what + ", after Ctrl-Q")
            job.close()
            shutil.rmtree(path)


# --- 6. complete writes ---------------------------------------------------------

def reference_output(data):
    path = workdir(data)
    with open(os.path.join(path, "out"), "wb") as out:
        job_status = os.spawnv(os.P_WAIT, "/bin/sh",
                               ["/bin/sh", "-c", 'cd "%s" && "%s" >out </dev/null' % (path, DIALSORT)])
    with open(os.path.join(path, "out"), "rb") as out:
        data = out.read()
    shutil.rmtree(path)
    return job_status, data


@case
def nonblocking_pipe_with_a_slow_reader():
    import fcntl
    what = "standard output a non-blocking pipe with a slow reader"
    _, expected = reference_output("thousand-records.dat")
    path = workdir("thousand-records.dat")
    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETFL, fcntl.fcntl(writer, fcntl.F_GETFL) | os.O_NONBLOCK)
    job = PtyJob([DIALSORT], path, stdout=writer)
    job.start()
    os.close(writer)
    received = bytearray()
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        time.sleep(0.002)
        chunk = os.read(reader, 4096)
        if not chunk:
            break
        received += chunk
        job.pump(0)
    os.close(reader)
    job.wait(lambda: job.ended, RUN_LIMIT)
    check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
    check(bytes(received) == expected,
          what + ": every byte arrives (%d of %d)" % (len(received), len(expected)))
    check(len(job.screen.data) == 0, what + ": the terminal is left alone")
    job.close()
    shutil.rmtree(path)


@case
def nonblocking_terminal():
    what = "a non-blocking terminal that is slow to read"
    path = workdir("thousand-records.dat")
    job = PtyJob([DIALSORT], path, nonblocking=True)
    job.reading = False
    job.start()
    job.pump(0.5)
    job.reading = True
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 0),
          what + ": the run ends with status 0 (%s)" % status_text(job))
    job.pump(0.1)
    put_back(job, what)
    check(job.seen("Sorting by Area code"), what + ": the last listing is shown")

    what = "the pause on a non-blocking terminal"
    path2 = workdir()
    job2 = PtyJob([DIALSORT], path2, nonblocking=True)
    job2.start()
    check(job2.wait(lambda: job2.seen(PROMPT), RUN_LIMIT), what + ": the prompt is shown")
    job2.pump(0.5)
    check(not job2.ended, what + ": still waiting for a key (%s)" % status_text(job2))
    job2.type(b"x")
    check(job2.wait(lambda: job2.ended, RUN_LIMIT) and job2.status == ("exited", 53),
          what + ": one key ends it (%s)" % status_text(job2))
    put_back(job2, what)
    for each, where in ((job, path), (job2, path2)):
        each.close()
        shutil.rmtree(where)


# --- 7. a terminal that is not the controlling terminal -----------------------

@case
def terminal_without_a_session():
    what = "standard output a terminal, no controlling terminal (setsid)"
    path = workdir("worked-run.dat")
    job = PtyJob([DIALSORT], path, new_session=True)
    job.start()
    check(job.wait(lambda: job.ended, RUN_LIMIT) and job.status == ("exited", 0),
          what + ": status 0 (%s)" % status_text(job))
    job.pump(0.1)
    check(job.screen.state()["clears"] > 0 and job.seen("Sorting by Area code"),
          what + ": the screen is drawn")
    put_back(job, what)
    job.close()
    shutil.rmtree(path)


# --- 8. a pipe's reader shares the screen ---------------------------------------

@case
def pipes_and_sockets_leave_the_terminal_alone():
    for kind in ("pipe", "socket"):
        what = "standard output a " + kind
        path = workdir("worked-run.dat")
        if kind == "pipe":
            reader, writer = os.pipe()
        else:
            one, other = socket.socketpair()
            reader, writer = one.detach(), other.detach()
        job = PtyJob([DIALSORT], path, stdout=writer)
        job.start()
        os.close(writer)
        received = bytearray()
        while True:
            chunk = os.read(reader, 4096)
            if not chunk:
                break
            received += chunk
        os.close(reader)
        job.wait(lambda: job.ended, RUN_LIMIT)
        job.pump(0.1)
        check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
        check(b"Sorting by Area code" in received, what + ": the lines go to the " + kind)
        check(len(job.screen.data) == 0,
              what + ": nothing reaches the terminal (%d bytes)" % len(job.screen.data))
        job.close()
        shutil.rmtree(path)

    what = "standard output a file"
    path = workdir("worked-run.dat")
    job = PtyJob([DIALSORT], path, stdout=os.path.join(path, "out"))
    job.start()
    job.wait(lambda: job.ended, RUN_LIMIT)
    job.pump(0.1)
    check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
    check(job.screen.state()["clears"] > 0, what + ": the terminal is cleared")
    put_back(job, what)
    job.close()
    shutil.rmtree(path)


# --- 9. the user's colours ------------------------------------------------------

@case
def default_colours():
    what = "a normal run"
    path = workdir("worked-run.dat")
    job = PtyJob([DIALSORT], path)
    job.start()
    job.wait(lambda: job.ended, RUN_LIMIT)
    job.pump(0.1)
    check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
    check(not job.screen.state()["other_colours"],
          what + ": no colour but the terminal's default is selected")
    put_back(job, what)
    job.close()
    shutil.rmtree(path)


for function in CASES:
    function()
tally.finish()
