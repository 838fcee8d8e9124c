#!/usr/bin/env python3
"""A game between the Windows build under wine and the Linux build, over loopback.

Both copies are the headless match driver (tests/copies/match_driver.cpp): the
Windows one runs under wine64 through the cross build's emulator, the Linux one
natively. Each takes a turn at starting and at joining; in each game a move and
a chat line go each way, with names and chat in UTF-8, and one copy leaves.
What both copies showed is printed, step by step.

Run it inside a private network namespace, with a WINEPREFIX whose wineserver
runs in that namespace (wine makes its sockets in the wineserver's namespace).
Usage: windows_copy.py LINUX_DRIVER WINDOWS_DRIVER.exe EMULATOR...
"""
import os
import re
import select
import subprocess
import sys
import tempfile
import time

OPENING = ("01m,03m,05m,07m,10m,12m,14m,16m,21m,23m,25m,27m,50m,52m,54m,56m,61m,63m,"
           "65m,67m,70m,72m,74m,76m,B")


class Copy:
    """One match driver: a command goes in, the state line that answers it comes out."""

    def __init__(self, label, argv, env):
        self.label = label
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env)
        self.out = b""

    def do(self, command, timeout=30):
        self.proc.stdin.write(command.encode() + b"\n")
        self.proc.stdin.flush()
        deadline = time.monotonic() + timeout
        while b"\n" not in self.out:
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                raise RuntimeError(f"{self.label}: no answer to {command!r}")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise RuntimeError(f"{self.label}: ended while answering {command!r}")
                self.out += chunk
        line, self.out = self.out.split(b"\n", 1)
        return line.decode("utf-8")

    def get(self, name):
        return field(self.do("state"), name)

    def until(self, name, value, timeout=20):
        """Asks for the state until the field has the value; returns the last state."""
        deadline = time.monotonic() + timeout
        while True:
            state = self.do("state")
            if field(state, name) == value:
                return state
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.label}: {name} is {field(state, name)!r}, "
                                     f"not {value!r}\n  {state}")
            time.sleep(0.1)

    def quit(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"quit\n")
                self.proc.stdin.flush()
            except BrokenPipeError:
                pass
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode


def field(state, name):
    m = re.search(r"\b%s=\[([^\]]*)\]" % name, state) or re.search(r"\b%s=(\S*)" % name, state)
    return m.group(1) if m else f"<no {name}>"


def show(step, *copies):
    print(f"-- {step}")
    for c in copies:
        s = c.do("state")
        print(f"   {c.label:8} online={field(s, 'online')} name=[{field(s, 'name')}] "
              f"status=[{field(s, 'status')}] last=[{field(s, 'last')}]\n"
              f"   {'':8} position={field(s, 'position')}")


def game(host, joiner, leaver):
    """Start on HOST, Join from JOINER, a move and a chat line each way, LEAVER leaves."""
    other = joiner if leaver is host else host
    names = {host: host.name, joiner: joiner.name}
    host.do("start")
    joiner.do("join 127.0.0.1")
    host.until("name", names[joiner])
    joiner.until("name", names[host])
    assert host.get("position") == OPENING and joiner.get("position") == OPENING
    show(f"{host.label} started, {joiner.label} joined", host, joiner)

    host.do("move 5 2 4 3")  # the starting copy plays first
    moved = host.get("position")
    assert moved != OPENING, f"{host.label} could not move: {moved}"
    joiner.until("position", moved)
    joiner.do("move 2 1 3 0")
    answered = joiner.get("position")
    assert answered != moved, f"{joiner.label} could not move: {answered}"
    host.until("position", answered)
    show("a move each way", host, joiner)

    for sender, receiver in ((host, joiner), (joiner, host)):
        text = f"héllo from {sender.label} ☃ \U0001F3B2 €"
        sender.do("chat " + text)
        receiver.until("last", f" <{names[sender]}> {text}")
    show("a chat line each way", host, joiner)

    leaver.quit()
    other.until("online", "0")
    other.until("status", "Opponent has left the game.")
    show(f"{leaver.label} left", other)


def main():
    linux_driver, windows_driver, emulator = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as config:
        env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen")

        def windows():
            c = Copy("windows", emulator + [windows_driver], env)
            c.name = "Wín Dowsová"
            c.do("name " + c.name)
            return c

        def linux():
            c = Copy("linux", [linux_driver], env)
            c.name = "Lïnus \U0001F427"
            c.do("name " + c.name)
            return c

        copies = []
        try:
            w, l = windows(), linux()
            copies += [w, l]
            game(host=w, joiner=l, leaver=w)
            l.quit()
            w, l = windows(), linux()
            copies += [w, l]
            game(host=l, joiner=w, leaver=l)
            rc = w.quit()
            assert rc == 0, f"the Windows copy ended with {rc}"
        finally:
            for c in copies:
                c.quit()
    print("windows <-> linux: both games played")


if __name__ == "__main__":
    main()
