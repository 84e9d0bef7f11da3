"""A pseudo-terminal of any size with a program run on it as a job: the one
way the tests drive a terminal.

A session leader (a tiny shell) owns the pty as its controlling terminal and
runs the program in a process group of its own, in the foreground or the
background of the terminal; it reports when the job stops, continues or ends,
takes the terminal back when the job stops, and on request gives it to the
job again and continues it (fg). The test side holds the master: it reads what
the program draws (or stops reading, so that the program's writes block),
types keys, may answer a cursor position request, sends signals, and reads the
terminal's mode through a descriptor of its own on the slave side.

How a case is written:

    job = PtyJob([dialsort], cwd=work, columns=5, rows=25)
    job.start()
    job.wait(lambda: job.blocked_in("openat"))   # the program waits in an open
    job.kill(signal.SIGTERM)
    job.wait(lambda: job.ended)                   # then its end
    job.drain()                                   # and every byte it wrote
    job.close()

Every wait is for an event: a state of the program (`ended`, `stopped`,
`blocked_in`, a mode of the terminal), bytes on the terminal (`seen`), or
`drain`, which reads until everything written on the terminal so far has
arrived. `wait` takes a predicate and, as a guard against a hang only, a
limit (`GUARD` seconds unless given); on expiry it says so and answers False.
`pump(seconds)` reads for a time and is for what a test must let happen for
a while (a terminal that answers late), never for waiting on the program.

Every job that a test started is ended when the test ends, also by SIGTERM,
SIGINT or SIGHUP, and the session leader ends its job when the test side is
gone (its control pipe closes), so that no program outlives the test.

Run as a program, it runs one shell command on a fresh terminal and keeps
what the terminal showed:

    python3 ptyjob.py SCREEN-FILE COMMAND
"""

import atexit
import errno
import fcntl
import os
import platform
import re
import resource
import select
import signal
import struct
import sys
import termios
import time

# How long a wait may take before it counts as a hang: a guard, never a
# pause (DIALSORT_GUARD_SECONDS).
GUARD = float(os.environ.get("DIALSORT_GUARD_SECONDS", "300"))
# What each wait whose guard expired was waiting for: every one is a failure
# of the test (Tally.finish), whether or not its case checked the answer.
EXPIRED_GUARDS = []

# The numbers of the system calls a test waits in, from the kernel's tables
# (arch/x86/entry/syscalls/syscall_64.tbl, syscall_32.tbl and
# include/uapi/asm-generic/unistd.h for the others).
SYSCALLS = {
    "x86_64": {"read": 0, "write": 1, "open": 2, "poll": 7, "select": 23, "openat": 257,
               "pselect6": 270, "ppoll": 271, "nanosleep": 35, "clock_nanosleep": 230, "wait4": 61},
    "i686": {"read": 3, "write": 4, "open": 5, "poll": 168, "openat": 295, "pselect6": 308,
             "ppoll": 309, "nanosleep": 162, "clock_nanosleep": 267, "wait4": 114},
    "aarch64": {"read": 63, "write": 64, "openat": 56, "pselect6": 72, "ppoll": 73,
                "nanosleep": 101, "clock_nanosleep": 115, "wait4": 260},
}

_LIVE = set()


def _end_all_jobs():
    for job in list(_LIVE):
        job.end_processes()


def _on_ending_signal(number, frame):
    _end_all_jobs()
    os._exit(128 + number)


atexit.register(_end_all_jobs)
for _number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(_number, _on_ending_signal)

CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")
CURSOR_REQUEST = b"\x1b[6n"
ANSWER = b"\x1b[5;1R"


class ScreenBytes:
    """What the terminal received, and the state its sequences leave."""

    def __init__(self):
        self.data = bytearray()

    def state(self, upto=None):
        data = bytes(self.data if upto is None else self.data[:upto])
        state = {"cursor_visible": True, "region_set": False, "other_colours": False,
                 "requests": 0, "clears": 0}
        for match in CSI.finditer(data):
            parameters, final = match.group(1), match.group(2)
            if final == b"l" and parameters == b"?25":
                state["cursor_visible"] = False
            elif final == b"h" and parameters == b"?25":
                state["cursor_visible"] = True
            elif final == b"r":
                state["region_set"] = parameters not in (b"", b";")
            elif final == b"m" and parameters not in (b"", b"0"):
                state["other_colours"] = True
            elif final == b"n" and parameters == b"6":
                state["requests"] += 1
            elif final == b"J" and parameters == b"2":
                state["clears"] += 1
        return state

    def text(self):
        plain = CSI.sub(b"", bytes(self.data))
        return plain.decode("utf-8", "replace")


class PtyJob:
    def __init__(self, argv, cwd, columns=80, rows=25, foreground=True,
                 stdin="tty", stdout="tty", stderr="tty", new_session=False,
                 nonblocking=False, answer_requests=None, env=None, term="xterm", ignored=()):
        self.argv = argv
        self.cwd = cwd
        self.columns = columns
        self.rows = rows
        self.foreground = foreground
        self.streams = (stdin, stdout, stderr)
        self.new_session = new_session
        self.nonblocking = nonblocking
        # Signals the program starts with ignored, as nohup or a shell's
        # background job without job control hands them on.
        self.ignored = tuple(ignored)
        # Seconds after which a cursor position request is answered; None:
        # never answered.
        self.answer_requests = answer_requests
        # The terminal's type as the program sees it; None: TERM unset.
        self.env = dict(os.environ if env is None else env)
        self.env.pop("TERM", None)
        if term is not None:
            self.env["TERM"] = term
        self.screen = ScreenBytes()
        self.reading = True
        self.pid = None
        self.leader = None
        self.events = []
        self.status = None  # ("exited", n) or ("signaled", n)
        self.stopped = None  # the stop signal while stopped
        self._pending_answers = []
        self._answered = 0
        self._event_buffer = b""
        self._marks = 0
        self._mark = None
        self.answers_read_from = 0
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, 0, 0))
        self.found_mode = termios.tcgetattr(self.slave)

    # --- starting -----------------------------------------------------

    def start(self):
        control_read, self._control = os.pipe()
        self._events, event_write = os.pipe()
        self.leader = os.fork()
        if self.leader == 0:
            try:
                os.close(self._control)
                os.close(self._events)
                self._lead_session(control_read, event_write)
            finally:
                os._exit(0)
        os.close(control_read)
        os.close(event_write)
        _LIVE.add(self)
        self.wait(lambda: self.pid is not None, what="the job's start")
        self.started_at = time.monotonic()

    def _lead_session(self, control, events):
        os.close(self.master)
        os.setsid()
        fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
        for number in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP):
            signal.signal(number, signal.SIG_IGN)
        pid = os.fork()
        if pid == 0:
            try:
                os.close(control)
                os.close(events)
                self._run_program()
            finally:
                os._exit(127)
        # The program's streams are its own: an end of a pipe held here would
        # keep its reader from seeing the end.
        for fd in range(3, 1024):
            if fd not in (self.slave, control, events):
                try:
                    os.close(fd)
                except OSError:
                    pass
        if not self.new_session:
            try:
                os.setpgid(pid, pid)
                if self.foreground:
                    os.tcsetpgrp(self.slave, pid)
            except OSError:
                pass

        def report(text):
            os.write(events, (text + "\n").encode())

        def kill_and_reap_job():
            for kill in (os.killpg, os.kill):
                try:
                    kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass

        # Ended itself (or its terminal hung up), the leader ends its job.
        def end_job(number, frame):
            kill_and_reap_job()
            os._exit(128 + number)

        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, end_job)

        report("started %d" % pid)
        ended = False
        while True:
            ready, _, _ = select.select([control], [], [], 0.005)
            if ready:
                commands = os.read(control, 1024)
                if not commands:
                    # The test side is gone or done: its job goes too,
                    # reaped here.
                    if not ended:
                        kill_and_reap_job()
                    break
                for command in commands.decode().split():
                    if command == "fg":
                        os.tcsetpgrp(self.slave, pid)
                        os.killpg(pid, signal.SIGCONT)
                        report("fg")
                    elif command == "bg":
                        os.killpg(pid, signal.SIGCONT)
                        report("bg")
                    elif command == "fg-running":
                        # As a shell brings a running job to the foreground:
                        # the terminal is given to it, and no signal is sent.
                        os.tcsetpgrp(self.slave, pid)
                        report("fg-running")
            if ended:
                continue
            try:
                done, status = os.waitpid(pid, os.WNOHANG | os.WUNTRACED | os.WCONTINUED)
            except ChildProcessError:
                ended = True
                continue
            if done == 0:
                continue
            if os.WIFSTOPPED(status):
                os.tcsetpgrp(self.slave, os.getpgrp())
                report("stopped %d" % os.WSTOPSIG(status))
            elif os.WIFCONTINUED(status):
                report("continued")
            else:
                try:
                    os.tcsetpgrp(self.slave, os.getpgrp())
                except OSError:
                    pass
                if os.WIFEXITED(status):
                    report("exited %d" % os.WEXITSTATUS(status))
                else:
                    report("signaled %d" % os.WTERMSIG(status))
                ended = True

    def _stream(self, what, write):
        if what == "tty":
            return self.slave
        if isinstance(what, int):
            return what
        if what == "null":
            return os.open(os.devnull, os.O_RDWR)
        return os.open(what, (os.O_WRONLY | os.O_CREAT | os.O_TRUNC) if write else os.O_RDONLY,
                       0o644)

    def _run_program(self):
        if self.new_session:
            os.setsid()  # no controlling terminal at all
        else:
            os.setpgid(0, 0)
            if self.foreground:
                os.tcsetpgrp(self.slave, os.getpid())
        streams = [self._stream(what, index > 0) for index, what in enumerate(self.streams)]
        for index, fd in enumerate(streams):
            os.dup2(fd, index)
        if self.nonblocking:
            flags = fcntl.fcntl(0, fcntl.F_GETFL)
            fcntl.fcntl(0, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        # The program starts as a shell would start it: every signal with its
        # default action, none blocked, and no core files.
        for number in range(1, signal.NSIG):
            try:
                signal.signal(number, signal.SIG_DFL)
            except (OSError, ValueError, RuntimeError):
                pass
        for number in self.ignored:
            signal.signal(number, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_SETMASK, [])
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        os.closerange(3, 1024)
        os.chdir(self.cwd)
        os.execve(self.argv[0], self.argv, self.env)

    # --- running ------------------------------------------------------

    def pump(self, seconds):
        """Reads the terminal and the session leader's reports for a while."""
        deadline = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            self._answer_due(now)
            watched = [self._events] + ([self.master] if self.reading else [])
            left = max(0.0, deadline - now)
            ready, _, _ = select.select(watched, [], [], min(left, 0.01))
            if self.master in ready:
                self._read_master()
            if self._events in ready:
                self._read_events()
            if time.monotonic() >= deadline:
                return

    def wait(self, predicate, timeout=None, what=None):
        """Reads the terminal until the predicate holds; `timeout` (GUARD
        unless given) is a guard against a hang: on expiry a line says so,
        and the answer is False."""
        limit = GUARD if timeout is None else timeout
        deadline = time.monotonic() + limit
        while not predicate():
            if time.monotonic() >= deadline:
                awaited = what or getattr(predicate, "__name__", "an event")
                print("  (timed out after %g s waiting for %s)" % (limit, awaited))
                EXPIRED_GUARDS.append(awaited)
                return False
            self.pump(0.005)
        return True

    def drain(self):
        """Reads until every byte written on the terminal so far has arrived:
        a mark written on the terminal after them comes through the same
        queue behind them. The mark itself is not kept. False when the
        terminal takes no output now (stopped by flow control), or the test
        does not read it."""
        if not self.reading:
            return False
        self._marks += 1
        mark = b"<ptyjob-mark-%d-%d>" % (os.getpid(), self._marks)
        writer = os.open(os.ttyname(self.slave), os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            os.write(writer, mark)
        except BlockingIOError:
            return False
        finally:
            os.close(writer)
        self._mark = mark
        found = self.wait(lambda: self._mark is None, what="the terminal's queue to drain")
        return found

    # --- the program's state, as the system shows it --------------------

    def _proc(self, name):
        try:
            with open("/proc/%d/%s" % (self.pid, name)) as source:
                return source.read()
        except (OSError, TypeError):
            return None

    def input_pending(self):
        """How many typed bytes wait on the terminal for a reader."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def read_chars(self):
        """How many bytes the program's reads have taken so far."""
        io = self._proc("io") or ""
        for line in io.splitlines():
            if line.startswith("rchar:"):
                return int(line.split()[1])
        return 0

    def process_state(self):
        """The program's state letter (R, S, D, T, Z, ...), None once it is gone."""
        stat = self._proc("stat")
        return stat.rsplit(")", 1)[1].split()[0] if stat else None

    def blocked_in(self, call, fd=None):
        """Whether the program sleeps in the system call `call` (a name of
        SYSCALLS), on descriptor `fd` when given."""
        if self.ended or self.process_state() not in ("S", "D"):
            return False
        numbers = SYSCALLS.get(platform.machine(), SYSCALLS["x86_64"])
        fields = (self._proc("syscall") or "running").split()
        if not fields or not fields[0].isdigit() or int(fields[0]) != numbers.get(call, -1):
            return False
        return fd is None or int(fields[1], 16) == fd

    def holders(self):
        """The processes other than this test and its session leader that
        hold the terminal open (a console that draws for the program)."""
        name = os.ttyname(self.slave)
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in (os.getpid(), self.leader):
                continue
            try:
                descriptors = os.listdir("/proc/%s/fd" % entry)
            except OSError:
                continue
            for fd in descriptors:
                try:
                    if os.readlink("/proc/%s/fd/%s" % (entry, fd)) == name:
                        found.append(int(entry))
                        break
                except OSError:
                    pass
        return found

    def _read_master(self):
        try:
            data = os.read(self.master, 65536)
        except OSError as error:
            if error.errno in (errno.EIO, errno.EAGAIN):
                return
            raise
        self.screen.data += data
        if self._mark is not None:
            at = self.screen.data.find(self._mark, max(0, len(self.screen.data) - len(data)
                                                       - len(self._mark)))
            if at >= 0:
                del self.screen.data[at:at + len(self._mark)]
                self._mark = None
        requests = bytes(self.screen.data).count(CURSOR_REQUEST)
        while self.answer_requests is not None and self._answered < requests:
            self._answered += 1
            self._pending_answers.append(time.monotonic() + self.answer_requests)

    def _answer_due(self, now):
        while self._pending_answers and self._pending_answers[0] <= now:
            self._pending_answers.pop(0)
            self.answers_read_from = self.read_chars() + len(ANSWER) * (self._answered - 1)
            os.write(self.master, ANSWER)

    def answers_taken(self):
        """Whether every answer due has been sent and read by the program."""
        return not self._pending_answers and (
            self._answered == 0 or self.read_chars() >= self.answers_read_from + len(ANSWER))

    def _read_events(self):
        data = os.read(self._events, 1024)
        self._event_buffer += data
        *lines, self._event_buffer = self._event_buffer.split(b"\n")
        for line in lines:
            kind, _, value = line.decode().partition(" ")
            self.events.append((kind, value))
            if kind == "started":
                self.pid = int(value)
            elif kind == "stopped":
                self.stopped = int(value)
            elif kind in ("continued", "fg", "bg", "fg-running"):
                self.stopped = None
            elif kind in ("exited", "signaled"):
                self.status = (kind, int(value))

    @property
    def ended(self):
        return self.status is not None

    def type(self, data):
        os.write(self.master, data)

    def kill(self, number):
        os.kill(self.pid, number)

    def fg(self):
        os.write(self._control, b"fg\n")
        self.wait(lambda: ("fg", "") in self.events, what="the leader's fg")

    def fg_running(self):
        """Brings a running job (continued with bg) to the foreground."""
        os.write(self._control, b"fg-running\n")
        self.wait(lambda: ("fg-running", "") in self.events, what="the leader's fg")

    def resize(self, columns, rows):
        """Resizes the terminal; its foreground job gets SIGWINCH."""
        self.columns, self.rows = columns, rows
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def shell_writes(self, data):
        """Writes on the terminal as the shell would while the job is stopped."""
        os.write(self.slave, data)

    def bg(self):
        """Continues a stopped job in the background, as a shell's bg does."""
        os.write(self._control, b"bg\n")
        self.wait(lambda: ("bg", "") in self.events, what="the leader's bg")

    def mode(self):
        return termios.tcgetattr(self.slave)

    def set_mode(self, mode):
        termios.tcsetattr(self.slave, termios.TCSANOW, mode)

    def seen(self, text):
        return text in self.screen.text()

    def end_processes(self):
        """Kills the job; its session leader reaps it and ends once its
        control pipe closes (the test is ending)."""
        _LIVE.discard(self)
        if self.pid is not None and not self.ended:
            for kill in (os.killpg, os.kill):
                try:
                    kill(self.pid, signal.SIGKILL)
                except OSError:
                    pass
        if self.leader is not None:
            try:
                os.close(self._control)
                os.waitpid(self.leader, 0)
            except OSError:
                pass

    def close(self):
        if self.pid is not None and not self.ended:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except OSError:
                pass
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
            self.wait(lambda: self.ended, what="the killed job's end")
        if self.leader is not None:
            os.close(self._control)
            os.waitpid(self.leader, 0)
            os.close(self._events)
        _LIVE.discard(self)
        os.close(self.master)
        os.close(self.slave)


def emulator_screen(columns, rows):
    """A screen of pyte, the terminal emulator, of the size; None when pyte
    is not installed. pyte 0.8 keeps the old scrolling region when a region
    is set without parameters, which every terminal takes as the whole
    screen: this screen takes it so too."""
    try:
        import pyte
    except ImportError:
        return None

    class Screen(pyte.Screen):
        def set_margins(self, top=None, bottom=None, *args, **kwargs):
            if not top and not bottom:
                self.margins = None
                return
            super().set_margins(top, bottom, *args, **kwargs)

    return Screen(columns, rows)


class Tally:
    """The checks of a test script: a line for each, and at the end the
    closing line "N passed, N failed, N skipped" and the exit status. A
    part that this machine cannot run is a skip, and with DIALSORT_STRICT=1
    a failure; each skip also goes to DIALSORT_SKIP_LOG where that names a
    file."""

    def __init__(self, name="pty_cases"):
        self.name = name
        self.passed = 0
        self.failed = 0
        self.skipped = 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
            print("ok: " + what)
        else:
            self.failed += 1
            print("FAIL: " + what)
        return condition

    def skip(self, what):
        if os.environ.get("DIALSORT_STRICT") == "1":
            self.check(False, "strict: cannot run " + what)
            return
        self.skipped += 1
        print("skipped: " + what)
        log = os.environ.get("DIALSORT_SKIP_LOG")
        if log:
            with open(log, "a") as out:
                out.write("%s: %s\n" % (self.name, what))

    def finish(self):
        for awaited in EXPIRED_GUARDS:
            self.check(False, "a wait's guard expired while waiting for %s" % awaited)
        print("%d passed, %d failed, %d skipped" % (self.passed, self.failed, self.skipped))
        sys.exit(1 if self.failed else 0)


def render(data, columns, rows, resizes=()):
    """The screen that a terminal emulator (pyte) shows after the bytes: its
    rows, the cursor (row, column, 1-based) and whether the cursor is shown.
    `resizes` lists (offset, columns, rows): the terminal's size changes once
    the bytes up to the offset are shown. None when pyte is not installed."""
    screen = emulator_screen(columns, rows)
    if screen is None:
        return None
    import pyte
    stream = pyte.ByteStream(screen)

    def feed(part):
        stream.feed(bytes(part))

    at = 0
    for offset, new_columns, new_rows in resizes:
        feed(data[at:offset])
        screen.resize(new_rows, new_columns)
        at = offset
    feed(data[at:])
    return ([line.rstrip() for line in screen.display],
            (screen.cursor.y + 1, screen.cursor.x + 1), not screen.cursor.hidden)


def mode_differences(found, now):
    """The names of the mode fields that differ."""
    names = ["iflag", "oflag", "cflag", "lflag", "ispeed", "ospeed", "cc"]
    return [name for name, a, b in zip(names, found, now) if a != b]


def run_command(screen_file, command):
    """Runs a shell command as the foreground job of a fresh terminal of
    80 x 25 that answers nothing, keeps what the terminal showed in
    SCREEN-FILE and answers the command's exit status (128 + the signal for
    a command ended by one)."""
    job = PtyJob(["/bin/sh", "-c", command], os.getcwd())
    job.start()
    ended = job.wait(lambda: job.ended, what="the command's end")
    if ended:
        job.drain()
    with open(screen_file, "wb") as out:
        out.write(bytes(job.screen.data))
    status = job.status
    job.close()
    if status is None:
        return 124
    return status[1] if status[0] == "exited" else 128 + status[1]


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: ptyjob.py SCREEN-FILE COMMAND")
    sys.exit(run_command(sys.argv[1], sys.argv[2]))
