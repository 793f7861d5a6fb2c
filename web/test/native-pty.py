# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
"""Runs the native qor on a pseudo-terminal of 80 by 24 in its default
(canonical) mode and types STEPS into it, each step once the screen has
settled: qor waits at its prompt, or has ended, or shows nothing new for
a second (a word not yet ended). Prints what the terminal
showed, base64, qor's exit status, and whether it ended by itself, as
JSON: {"output", "status", "ended"}.

With --ahead, the first step is typed before qor starts, as keys typed
ahead of a program wait in the terminal. The terminal is a UTF-8 one
(IUTF8), so that an erase takes a whole character.

Usage: python3 native-pty.py [--ahead] QOR STEPS_JSON
(STEPS_JSON: a JSON list of strings, each the bytes one step types)
"""
import base64
import fcntl
import json
import os
import pty
import select
import struct
import sys
import termios
import time

PROMPT = b" _>>"
QUIET = 0.15  # seconds without output that count as settled at a prompt
STILL = 1.0  # seconds without output that count as settled elsewhere
PATIENCE = 30  # seconds a step may take at most
IUTF8 = 0o40000  # Linux's input flag, which Python's termios does not name


def main():
    ahead = sys.argv[1] == "--ahead"
    qor, steps = sys.argv[1 + ahead], json.loads(sys.argv[2 + ahead])
    go, start = os.pipe()
    pid, fd = pty.fork()
    if pid == 0:
        os.close(start)
        os.read(go, 1)  # until the terminal is set up and the keys typed ahead
        os.execv(qor, [qor])
    os.close(go)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    attributes = termios.tcgetattr(fd)
    attributes[0] |= IUTF8
    termios.tcsetattr(fd, termios.TCSANOW, attributes)
    output = bytearray()
    ended = False

    def read_for(seconds):
        nonlocal ended
        ready, _, _ = select.select([fd], [], [], seconds)
        if not ready:
            return False
        try:
            data = os.read(fd, 65536)
        except OSError:  # EIO: qor has ended and the terminal is gone
            data = b""
        if not data:
            ended = True
            return False
        output.extend(data)
        return True

    def settle():
        deadline = time.monotonic() + PATIENCE
        still = 0.0
        while not ended and time.monotonic() < deadline:
            if read_for(QUIET):
                still = 0.0
                continue
            still += QUIET
            if output.endswith(PROMPT) or still >= STILL:
                return

    if ahead:
        os.write(fd, steps.pop(0).encode())
        while read_for(QUIET):  # the echo
            pass
    os.write(start, b"x")
    os.close(start)
    for step in steps:
        settle()
        if ended:
            break
        os.write(fd, step.encode())
    settle()
    if not ended:
        os.kill(pid, 15)
    _, code = os.waitpid(pid, 0)
    status = os.waitstatus_to_exitcode(code)
    print(json.dumps({"output": base64.b64encode(bytes(output)).decode(),
                      "status": status if status >= 0 else 128 - status,
                      "ended": ended}))


main()
