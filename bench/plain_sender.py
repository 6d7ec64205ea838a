#!/usr/bin/env python3
"""The plainest senders we can write, as the yardstick for the program's own
streaming: no parsing, no display, no checks beyond counting answers.

  plain_sender.py wait  PORT JOB          one line, then its answer, then the next
  plain_sender.py count PORT JOB [ROOM]   as many lines as fit in ROOM bytes
                                          unanswered (default 126)

PORT is a terminal device or tcp://HOST:PORT. The board must be up and its banner
read already. Prints "seconds=S lines=N" when every line has been answered.
"""

import os
import select
import socket
import sys
import termios
import time
import tty


def open_port(name):
    if name.startswith("tcp://"):
        host, _, port = name[len("tcp://"):].partition(":")
        sock = socket.create_connection((host, int(port or 23)))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        fd = sock.detach()
    else:
        fd = os.open(name, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        termios.tcflush(fd, termios.TCIOFLUSH)
    return fd


def answers(fd, pending):
    """Reads what is there (waiting for it when nothing is) and returns the number
    of answers ("ok" or "error") it completed; pending carries a part line."""
    select.select([fd], [], [])
    pending[0] += os.read(fd, 65536)
    *lines, pending[0] = pending[0].split(b"\n")
    return sum(1 for l in lines if l.startswith(b"ok") or l.startswith(b"error"))


def main():
    mode, port, path = sys.argv[1:4]
    room = int(sys.argv[4]) if len(sys.argv) > 4 else 126
    with open(path, "rb") as f:
        lines = [l.strip() + b"\r" for l in f if l.strip()]
    fd = open_port(port)
    pending = [b""]
    start = time.monotonic()
    if mode == "wait":
        for line in lines:
            os.write(fd, line)
            while answers(fd, pending) == 0:
                pass
    else:
        sent = answered = used = 0
        lengths = []
        while answered < len(lines):
            while sent < len(lines) and used + len(lines[sent]) <= room:
                os.write(fd, lines[sent])
                used += len(lines[sent])
                lengths.append(len(lines[sent]))
                sent += 1
            for _ in range(answers(fd, pending)):
                used -= lengths[answered]
                answered += 1
    print("seconds=%.3f lines=%d" % (time.monotonic() - start, len(lines)))


if __name__ == "__main__":
    main()
