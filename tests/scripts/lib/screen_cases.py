"""dialsort's screen on real pseudo-terminals, as a user meets it: drawn again
at once while the run waits in a read, a write or an open; a terminal smaller
than the screen (shrunk during the run or at the pause, or so from the start)
showing the rows up to the cursor; the keys typed during the run and at the
pause; a run continued in the background that comes to a report; every byte
of a name written in the character set of the locale.

    python3 screen_cases.py DIALSORT FIXTURES [CASE...]

No check waits for time to pass. Each wait is for an event: bytes on the
terminal (a mark written on the terminal after the program's bytes shows
that all of them have been read), a state of the process (blocked in the
open, read or write of a FIFO, or in the pause's wait; stopped; ended), or a
FIFO's other end. The guard against a hang is generous, and its expiry is a
failure that says so.

Prints one line per check and closes with "N passed, N failed".
"""

import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyjob import PtyJob, Tally, mode_differences, render  # noqa: E402

DIALSORT = os.path.abspath(sys.argv[1])
FIXTURES = os.path.abspath(sys.argv[2])
ONLY = set(sys.argv[3:])

PROMPT = "Hit any key to return to system"
# Seconds; only a guard against a hang.
GUARD = 20

tally = Tally()
check = tally.check

CASES = []


def case(function):
    if not ONLY or function.__name__ in ONLY:
        CASES.append(function)
    return function


# --- the means -----------------------------------------------------------------

def workdir(data=None, fifos=()):
    path = tempfile.mkdtemp(prefix="dialsort-screen-")
    if data is not None:
        target = os.path.join(path, "AC.DAT")
        if isinstance(data, bytes):
            with open(target, "wb") as out:
                out.write(data)
        else:
            shutil.copy(os.path.join(FIXTURES, data), target)
    for name in fifos:
        os.mkfifo(os.path.join(path, name))
    return path


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as source:
        return source.read()


def too_long_name_data(records=40):
    """Records enough to scroll the screen, then a name too long for a
    listing, which sorts last: the first listing ends in error 5."""
    data = b"".join(b'"State %02d",%d\r\n' % (k, 200 + k) for k in range(records))
    return data + b'"Zz the name that is too long",999\r\n"Last",1\r\n'


def status_text(job):
    if job.status is None:
        return "still running" if job.stopped is None else "stopped by %d" % job.stopped
    return "%s %d" % job.status


def waited(job, predicate, what):
    """Waits for the event; a check that fails if the guard expires first."""
    return check(job.wait(predicate, GUARD),
                 what + ("" if predicate() else " (timed out after %d s; %s)"
                         % (GUARD, status_text(job))))


# Where a process waits, as /proc/PID/wchan names the kernel function.
WAITS = {"open": ("wait_for_partner", "fifo_open"),
         "read": ("pipe_read",),
         "write": ("pipe_write",),
         "key": ("poll",)}


def blocked(pid, where):
    """Whether the process sleeps in the open, read or write of a FIFO, or
    in the pause's wait for a key."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/wchan" % pid) as wchan:
            function = wchan.read()
    except (OSError, IndexError):
        return False
    return state == "S" and any(name in function for name in WAITS[where])


def program_pid(job):
    """The program's process: the job itself, or the job's child when the
    job is a shell that runs it."""
    if os.path.basename(job.argv[0]) == "dialsort":
        return job.pid
    try:
        with open("/proc/%d/task/%d/children" % (job.pid, job.pid)) as children:
            found = children.read().split()
    except OSError:
        return None
    return int(found[0]) if found else None


def settle(job):
    """Waits until every byte that the program has written is read: a mark
    written on the terminal now reaches the reader after them. The mark is
    taken out of what was read."""
    job.marks = getattr(job, "marks", 0) + 1
    mark = b"{mark %d}" % job.marks
    os.write(job.slave, mark)
    found = job.wait(lambda: mark in job.screen.data, GUARD)
    if found:
        at = job.screen.data.find(mark)
        del job.screen.data[at:at + len(mark)]
    else:
        check(False, "the terminal's bytes are read (timed out after %d s)" % GUARD)
    return found


def start(argv, path, columns=80, rows=25, **options):
    job = PtyJob(argv, path, columns=columns, rows=rows, **options)
    job.start_size = (columns, rows)
    job.resizes = []
    job.start()
    return job


def resize(job, columns, rows):
    """Resizes the terminal once everything drawn before is read, so that a
    rendering resizes at the very place."""
    settle(job)
    job.resizes.append((len(job.screen.data), columns, rows))
    job.resize(columns, rows)


def shown(job, upto=None):
    data = bytes(job.screen.data if upto is None else job.screen.data[:upto])
    resizes = [r for r in job.resizes if upto is None or r[0] <= upto]
    return render(data, job.start_size[0], job.start_size[1], resizes)


def view_of(reference, columns, rows):
    """What a terminal of `columns` x `rows` shows of a screen of the
    reference run: its rows up to the cursor's row, as many as fit, cut to
    the width, and the cursor among them."""
    lines, (cursor_row, cursor_column), visible = reference
    top = max(1, cursor_row - rows + 1)
    return ([line[:columns].rstrip() for line in lines[top - 1:top - 1 + rows]],
            (cursor_row - top + 1, min(cursor_column, columns)), visible)


def same(what, got, expected):
    check(got == expected, what + ("" if got == expected else
                                   "\n  got      %r\n  expected %r" % (got, expected)))


def is_raw(mode):
    return not mode[3] & (termios.ICANON | termios.ECHO)


def at_the_pause(job):
    """The prompt is drawn and the pause waits for its key in its own mode."""
    pid = job.pid
    return job.seen(PROMPT) and is_raw(job.mode()) and blocked(pid, "key")


def put_back(job, what):
    """The terminal as found: cursor shown, whole screen scrolling, default
    attributes, the mode as before the run."""
    state = job.screen.state()
    check(state["cursor_visible"], what + ": the cursor is shown")
    check(not state["region_set"], what + ": the whole screen scrolls")
    differences = mode_differences(job.found_mode, job.mode())
    check(not differences, what + ": the terminal mode is as found %s" % (differences or ""))


def finish(job, path):
    job.close()
    shutil.rmtree(path)


def reference_run(data, until_pause=False, **options):
    """The same run on 80 x 25 with nothing done to it: its screen at the
    pause (when it has one) and at the end."""
    path = workdir(data)
    job = start([DIALSORT], path, **options)
    at_pause = None
    if until_pause:
        if waited(job, lambda: at_the_pause(job), "reference run: the pause waits for a key"):
            settle(job)
            at_pause = shown(job)
        job.type(b"x")
    waited(job, lambda: job.ended, "reference run: ends")
    settle(job)
    final = shown(job), len(job.screen.data)
    finish(job, path)
    return at_pause, final


SHELL_LINES = b"\r\n[1]+  Stopped                 dialsort\r\n$ echo hi\r\nhi\r\n$ fg\r\ndialsort\r\n"


def stop_with_shell_lines(job, what, key=b"\x1a"):
    """Ctrl-Z; while the job is stopped the shell writes its lines; then fg.
    Returns the offset of the bytes drawn after fg."""
    job.type(key)
    if not waited(job, lambda: job.stopped is not None, what + ": the run stops"):
        return None
    settle(job)
    job.shell_writes(SHELL_LINES)
    settle(job)
    after = len(job.screen.data)
    job.fg()
    return after


def repainted_since(job, offset, text=None):
    """The screen has been drawn again since the offset: the terminal was
    erased whole, and `text` was drawn after it."""
    data = bytes(job.screen.data[offset:])
    erased = data.find(b"\x1b[2J")
    return erased >= 0 and (text is None or text.encode() in data[erased:])


# --- 1. drawn again at once while the run waits ---------------------------------

def held_fifo_writer(path, name="AC.DAT"):
    """Opens the FIFO for writing once the program has opened it to read."""
    return os.open(os.path.join(path, name), os.O_WRONLY)


@case
def repaint_while_waiting_for_the_data():
    # AC.DAT a FIFO that delivers half the records, then nothing: while the
    # run waits in its read, a stop or a resize draws the screen again before
    # the next record comes (the test sends it only afterwards).
    data = fixture("thousand-records.dat")
    _, (final, _) = reference_run(data)
    for how in ("Ctrl-Z, fg", "resize"):
        what = "%s while the run waits for AC.DAT" % how
        path = workdir(fifos=["AC.DAT"])
        job = start([DIALSORT], path)
        writer = held_fifo_writer(path)
        os.write(writer, data[:len(data) // 2])
        if waited(job, lambda: blocked(job.pid, "read"), what + ": the run waits in its read"):
            settle(job)
            if how == "resize":
                after = len(job.screen.data)
                resize(job, 60, 15)
            else:
                after = stop_with_shell_lines(job, what)
            if after is not None:
                waited(job, lambda: repainted_since(job, after) and blocked(job.pid, "read"),
                       what + ": the screen is drawn again while the run still waits")
                settle(job)
                lines, _, visible = shown(job)
                check(not any(lines) and not visible,
                      what + ": the shell's lines are gone and the cursor is hidden %r" % lines)
        os.write(writer, data[len(data) // 2:])
        os.close(writer)
        waited(job, lambda: job.ended, what + ": the run ends")
        check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
        settle(job)
        columns, rows = (60, 15) if how == "resize" else (80, 25)
        same(what + ": the screen at the end", shown(job), view_of(final, columns, rows))
        finish(job, path)


@case
def repaint_while_a_listing_waits_for_its_reader():
    # ACDATA.A a FIFO whose reader takes nothing: the run waits in the write
    # of a full buffer. A stop or a resize draws the screen again then.
    data = fixture("thousand-records.dat")
    _, (final, _) = reference_run(data)
    for how in ("Ctrl-Z, fg", "resize"):
        what = "%s while a listing waits for its reader" % how
        path = workdir(data, fifos=["ACDATA.A"])
        reader = small_fifo_reader(os.path.join(path, "ACDATA.A"))
        job = start([DIALSORT], path)
        if waited(job, lambda: blocked(job.pid, "write"), what + ": the run waits in its write"):
            settle(job)
            before = shown(job)
            if how == "resize":
                after = len(job.screen.data)
                resize(job, 60, 15)
            else:
                after = stop_with_shell_lines(job, what)
            if after is not None:
                waited(job, lambda: repainted_since(job, after) and blocked(job.pid, "write"),
                       what + ": the screen is drawn again while the run still waits")
                settle(job)
                expected = view_of(before, 60, 15) if how == "resize" else before
                same(what + ": the screen drawn again is the run's", shown(job), expected)
        waited(job, lambda: drained(reader), what + ": the listing is read to its end")
        os.close(reader)
        waited(job, lambda: job.ended, what + ": the run ends")
        check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
        settle(job)
        columns, rows = (60, 15) if how == "resize" else (80, 25)
        same(what + ": the screen at the end", shown(job), view_of(final, columns, rows))
        finish(job, path)


def small_fifo_reader(path):
    """A non-blocking reader of the FIFO, opened before any writer, whose
    buffer holds one page: it is made so through an end opened for reading
    and writing, which is closed again, before anything can be written."""
    both = os.open(path, os.O_RDWR | os.O_NONBLOCK)
    fcntl.fcntl(both, 1031, 4096)  # F_SETPIPE_SZ
    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    os.close(both)
    return reader


def drained(fd):
    """Reads what a non-blocking FIFO holds; whether its writer has closed it."""
    try:
        while True:
            if not os.read(fd, 65536):
                return True
    except BlockingIOError:
        return False


# --- 2. the view follows the cursor --------------------------------------------

@case
def smaller_terminal_at_the_pause():
    # A run that ends in error 5 on 80 x 25, the terminal shrunk to 60 x 15
    # at the pause (and for the second run grown back): the report and the
    # prompt are in view, and after the key the cursor stands below them.
    # The explanation line goes to a file: written after the screen's end, it
    # wraps at the terminal's own width.
    data = too_long_name_data()
    pause, (final, _) = reference_run(data, until_pause=True, stderr=os.devnull)
    for sizes in ([(60, 15)], [(60, 15), (80, 25)]):
        what = "at the pause, resized to " + ", then ".join("%dx%d" % size for size in sizes)
        path = workdir(data)
        job = start([DIALSORT], path, stderr=os.devnull)
        if waited(job, lambda: at_the_pause(job), what + ": the pause waits for a key"):
            for columns, rows in sizes:
                settle(job)
                after = len(job.screen.data)
                resize(job, columns, rows)
                waited(job, lambda: repainted_since(job, after, PROMPT) and at_the_pause(job),
                       what + ": drawn again at %dx%d" % (columns, rows))
                settle(job)
                lines = shown(job)[0]
                check(any(line.startswith("Illegal function call in module") for line in lines)
                      and any(line == PROMPT for line in lines),
                      what + ": the report and the prompt are in view at %dx%d %r"
                      % (columns, rows, lines))
                same(what + ": the rows up to the cursor at %dx%d" % (columns, rows),
                     shown(job), view_of(pause, columns, rows))
        job.type(b"x")
        waited(job, lambda: job.ended, what + ": one key ends the run")
        check(job.status == ("exited", 5), what + ": status 5 (%s)" % status_text(job))
        settle(job)
        same(what + ": the screen at the end", shown(job), view_of(final, *sizes[-1]))
        put_back(job, what)
        finish(job, path)


@case
def smaller_terminal_during_the_run():
    # The terminal resized while a listing waits for its FIFO to be opened:
    # the rest of the run is drawn a scroll and a line at a time, its last
    # lines end in view with the cursor on the empty row below them, where
    # the shell's next line lands.
    data = fixture("thousand-records.dat")
    _, (final, reference_bytes) = reference_run(data)
    for fifo, sizes in [("ACDATA.A", [(60, 15)]), ("ACDATA.N", [(60, 15)]),
                        ("ACDATA.A", [(60, 15), (80, 25)]), ("ACDATA.A", [(100, 40)])]:
        what = "%s waited for, resized to %s" % (
            fifo, ", then ".join("%dx%d" % size for size in sizes))
        path = workdir(data, fifos=[fifo])
        job = start([DIALSORT], path)
        if waited(job, lambda: blocked(job.pid, "open"), what + ": the run waits in the open"):
            for columns, rows in sizes:
                resize(job, columns, rows)
            shrunk_at = job.resizes[0][0]
            with open(os.devnull, "wb") as sink:
                reader = subprocess.Popen(["cat", os.path.join(path, fifo)], stdout=sink)
                waited(job, lambda: job.ended, what + ": the run ends")
                reader.wait(GUARD)
            check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
            settle(job)
            columns, rows = sizes[-1]
            # A terminal larger than the screen shows the screen at its top.
            expected = view_of(final, min(columns, 80), min(rows, 25))
            got = shown(job)
            same(what + ": the last lines with the cursor below them",
                 (got[0][:min(rows, 25)], got[1], got[2]), expected)
            sent = len(job.screen.data) - shrunk_at
            check(sent <= 1.5 * reference_bytes,
                  what + ": %d bytes sent after the resize, against %d for the whole run "
                  "without one" % (sent, reference_bytes))
            job.shell_writes(b"rc=0\r\n")
            settle(job)
            lines = shown(job)[0]
            check("rc=0" in lines, what + ": the shell's line lands on a row of its own %r"
                  % lines)
        finish(job, path)


@case
def terminal_too_small_from_the_start():
    # Fewer than three rows: the screen is the standard 80 x 25, and the
    # terminal shows its rows up to the cursor.
    data = fixture("worked-run.dat")
    _, (final, _) = reference_run(data)
    for columns, rows in [(80, 2), (40, 1)]:
        what = "a %dx%d terminal" % (columns, rows)
        path = workdir(data)
        job = start([DIALSORT], path, columns=columns, rows=rows)
        waited(job, lambda: job.ended, what + ": the run ends")
        check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
        settle(job)
        same(what + ": the rows up to the cursor", shown(job), view_of(final, columns, rows))
        finish(job, path)


# --- 3. keys typed during the run ----------------------------------------------

@case
def keys_typed_during_the_run():
    # Typed while the run waits for its data: not shown, and read by the
    # shell after the run, as typed.
    what = "keys typed during the run"
    path = workdir(fifos=["AC.DAT"])
    script = '"%s"; read x; echo "got:$x"' % DIALSORT
    job = start(["/bin/sh", "-c", script], path)
    if waited(job, lambda: program_pid(job) is not None and blocked(program_pid(job), "open"),
              what + ": the run waits for AC.DAT"):
        settle(job)
        typed_at = len(job.screen.data)
        job.type(b"typed during the run\r")
        waited(job, lambda: typed_lines(job) > 0, what + ": the terminal has taken the line")
        settle(job)
        check(b"typed" not in job.screen.data[typed_at:],
              what + ": the keys are not shown %r" % bytes(job.screen.data[typed_at:]))
        writer = held_fifo_writer(path)
        os.write(writer, fixture("worked-run.dat"))
        os.close(writer)
    waited(job, lambda: job.ended, what + ": the run and the shell end")
    check(job.seen("got:typed during the run"),
          what + ": the shell reads the line after the run, as typed")
    finish(job, path)


def typed_lines(job):
    """The bytes of complete lines waiting in the terminal's input."""
    count = fcntl.ioctl(job.slave, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", count)[0]


# --- 4. and 5. the keys of the pause ---------------------------------------------

EXPLANATION = "dialsort: AC.DAT: no such file in this directory (error 53)"


@case
def interrupt_and_quit_at_the_pause():
    for key, name, number in [(b"\x03", "Ctrl-C", signal.SIGINT),
                              (b"\x1c", "Ctrl-\\", signal.SIGQUIT)]:
        what = name + " at the pause"
        path = workdir()
        job = start([DIALSORT], path)
        if waited(job, lambda: at_the_pause(job), what + ": the pause waits for a key"):
            job.type(key)
            waited(job, lambda: job.ended, what + ": the run ends")
            check(job.status == ("signaled", number),
                  what + ": the process ends by %s (%s)" % (signal.Signals(number).name,
                                                           status_text(job)))
            settle(job)
            check(job.seen(EXPLANATION), what + ": the explanation line is written")
            put_back(job, what)
        finish(job, path)


@case
def suspend_at_the_pause():
    what = "Ctrl-Z at the pause"
    pause, (final, _) = reference_run(None, until_pause=True)
    path = workdir()
    job = start([DIALSORT], path)
    if waited(job, lambda: at_the_pause(job), what + ": the pause waits for a key"):
        after = stop_with_shell_lines(job, what)
        if after is not None:
            waited(job, lambda: repainted_since(job, after, PROMPT) and at_the_pause(job),
                   what + ": after fg the report and the prompt are drawn again")
            settle(job)
            same(what + ": the screen after fg", shown(job), pause)
            job.type(b"x")
            waited(job, lambda: job.ended, what + ": one key after fg ends the run")
            check(job.status == ("exited", 53), what + ": status 53 (%s)" % status_text(job))
            settle(job)
            same(what + ": the screen at the end", shown(job), final)
            put_back(job, what)
    finish(job, path)


@case
def flow_control_keys_at_the_pause():
    for key, name in [(b"\x13", "Ctrl-S"), (b"\x11", "Ctrl-Q")]:
        what = name + ", then another key, at the pause"
        path = workdir()
        job = start([DIALSORT], path)
        if waited(job, lambda: at_the_pause(job), what + ": the pause waits for a key"):
            job.type(key + b"x")
            ended = waited(job, lambda: job.ended, what + ": the run ends")
            if not ended:
                job.type(b"\x11")  # let a run held by Ctrl-S go
                job.wait(lambda: job.ended, GUARD)
            check(job.status == ("exited", 53), what + ": status 53 (%s)" % status_text(job))
            settle(job)
            put_back(job, what)
        finish(job, path)


@case
def report_in_the_background():
    # Ctrl-Z while the run waits for AC.DAT, bg, then data that end in a
    # report: the run in the background draws nothing and stops before its
    # report; after fg the report, the prompt and the pause come.
    what = "Ctrl-Z, bg, then a report"
    data = too_long_name_data()
    pause, (final, _) = reference_run(data, until_pause=True)
    path = workdir(fifos=["AC.DAT"])
    job = start([DIALSORT], path)
    if waited(job, lambda: blocked(job.pid, "open"), what + ": the run waits for AC.DAT"):
        settle(job)
        job.type(b"\x1a")
        if waited(job, lambda: job.stopped is not None, what + ": the run stops"):
            settle(job)
            job.shell_writes(SHELL_LINES)
            job.bg()
            waited(job, lambda: ("continued", "") in job.events, what + ": the run goes on")
            settle(job)
            quiet_from = len(job.screen.data)
            writer = held_fifo_writer(path)
            os.write(writer, data)
            os.close(writer)
            waited(job, lambda: job.stopped is not None,
                   what + ": the run stops again before its report")
            settle(job)
            check(len(job.screen.data) == quiet_from,
                  what + ": nothing reaches the shell's screen meanwhile %r"
                  % bytes(job.screen.data[quiet_from:]))
            after = len(job.screen.data)
            job.fg()
            waited(job, lambda: repainted_since(job, after, PROMPT) and at_the_pause(job),
                   what + ": after fg the report and the prompt are drawn")
            settle(job)
            same(what + ": the screen after fg", shown(job), pause)
            job.type(b"x")
            waited(job, lambda: job.ended, what + ": one key ends the run")
            check(job.status == ("exited", 5), what + ": status 5 (%s)" % status_text(job))
            settle(job)
            same(what + ": the screen at the end", shown(job), final)
    finish(job, path)


# --- 6. the glyphs in the locale's character set -------------------------------

# Names that hold every byte a name can hold (not 26, which ends the data,
# nor the quote), sixteen to a name; then three names whose glyphs are
# looked for in what the terminal receives.
EVERY_BYTE = b"".join(
    b'"%s",%d\r\n' % (bytes(b for b in range(start, start + 16) if b not in (26, 34)), start)
    for start in range(0, 256, 16))
SPOTS = [b"<\x81\xe1>", b"<\xb3\xc4\xdb>", b"<\x01\x9b\xfe>"]
GLYPH_DATA = EVERY_BYTE + b"".join(b'"%s",1\r\n' % name for name in SPOTS) + b"Last,1\r\n"

# What the spot names become in each character set.
EXPECTED_SPOTS = {
    "UTF-8": ["<\u00fc\u00df>".encode(), "<\u2502\u2500\u2588>".encode(),
              "<\u263a\u00a2\u25a0>".encode()],
    "ISO-8859-1": [b"<\xfc\xdf>", b"<|-#>", b"<?\xa2#>"],
    "IBM437": [b"<u\xe1>", b"<\xb3\xc4\xdb>", b"<?c\xfe>"],
    "ANSI_X3.4-1968": [b"<uB>", b"<|-#>", b"<?c#>"],
}

# The renderer's own sequences: every escape byte must begin one of them.
OWN_SEQUENCE = re.compile(rb"\x1b(\[(\?25[lh]|0?m|[0-9;]*[rH]|2[JK])|[78D])")


def locale_environment(name, charmap, where):
    """The environment of a locale, made with localedef in `where` unless the
    system has it; None when it cannot be made."""
    env = dict(os.environ)
    for variable in list(env):
        if variable.startswith("LC_") or variable in ("LANG", "LANGUAGE"):
            del env[variable]
    if charmap is None:
        env["LC_ALL"] = name
        return env
    localedef = shutil.which("localedef")
    if localedef is None:
        return None
    # -c: a locale made all the same where the set lacks some of en_US's
    # characters (IBM437 does).
    subprocess.call([localedef, "-c", "-i", "en_US", "-f", charmap, os.path.join(where, name)],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.isdir(os.path.join(where, name)):
        return None
    env["LOCPATH"] = where
    env["LC_ALL"] = name
    # The C library keeps for good what it read of LOCPATH, which a leak
    # checker (a sanitizer build's) would report as the program's leak.
    options = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"
    return env


@case
def every_name_byte_in_the_locales_character_set():
    locales = tempfile.mkdtemp(prefix="dialsort-locales-")
    for name, charmap, charset in [("C", None, "ANSI_X3.4-1968"),
                                   ("en_US.ISO-8859-1", "ISO-8859-1", "ISO-8859-1"),
                                   ("en_US.IBM437", "IBM437", "IBM437"),
                                   ("C.UTF-8", None, "UTF-8")]:
        what = "every name byte under LC_ALL=" + name
        env = locale_environment(name, charmap, locales)
        if env is None:
            print("skipped: %s (localedef cannot make the locale)" % what)
            continue
        path = workdir(GLYPH_DATA)
        job = start([DIALSORT], path, env=env)
        waited(job, lambda: job.ended, what + ": the run ends")
        check(job.status == ("exited", 0), what + ": status 0 (%s)" % status_text(job))
        settle(job)
        sent = bytes(job.screen.data)
        text = OWN_SEQUENCE.sub(b"", sent).replace(b"\x18", b"").replace(b"\x07", b"")
        stray = sorted({byte for byte in text if byte < 0x20 or byte == 0x7F})
        check(not stray and b"\x1b" not in text,
              what + ": no control byte but the program's own sequences and the bell %r" % stray)
        if charset == "UTF-8":
            decoded = text.decode("utf-8", "replace")
            c1 = sorted({hex(ord(c)) for c in decoded if 0x80 <= ord(c) < 0xA0 or c == "\ufffd"})
            check(not c1, what + ": well-formed UTF-8 without C1 controls %r" % c1)
        else:
            c1 = sorted({hex(byte) for byte in text if 0x80 <= byte < 0xA0})
            check(not c1, what + ": no byte from 80h to 9Fh %r" % c1)
        for spot, expected in zip(SPOTS, EXPECTED_SPOTS[charset]):
            check(expected in text, what + ": %r is sent as %r" % (spot, expected))
        finish(job, path)
    shutil.rmtree(locales)


for function in CASES:
    function()
tally.finish()
