"""Runs a shell command on a new pseudo-terminal that becomes its controlling
terminal (standard input, output and error all on it, unless the command
redirects them), answers nothing, collects what it shows into a file and
exits with the command's status.

usage: in-pty.py SCREEN-FILE COMMAND
"""
import os
import pty
import sys

screen_file, command = sys.argv[1], sys.argv[2]
pid, master = pty.fork()
if pid == 0:
    os.execvp("sh", ["sh", "-c", command])
shown = bytearray()
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:  # EIO: the last holder of the terminal has gone
        break
    if not chunk:
        break
    shown += chunk
_, status = os.waitpid(pid, 0)
with open(screen_file, "wb") as out:
    out.write(shown)
sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)
