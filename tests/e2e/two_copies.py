#!/usr/bin/env python3
"""Two real copies of Dramlet playing each other on a private Xvfb display.

Copy A presses Start, copy B presses Join and types 127.0.0.1, A drags a black
piece, B's screen must show the move, B sends a chat line that A's transcript
must show. B then leaves by File > Exit, starts again and joins A again: both
copies must show the opening position and A's next black move must reach the
new B. Then both leave and must have written their scores.
Everything goes through real X11 input (XTEST via xdotool) and is checked
from screenshots (ImageMagick's import), so it exercises what a user sees.

Usage: two_copies.py PATH_TO_DRAMLET
Exits 0 on success, 1 on failure, 77 when Xvfb, xdotool or import is missing.
Screenshots and the copies' output land in the working directory on failure
(and the final screenshots always when DRAMLET_E2E_SHOTS=1).
"""

import configparser
import ctypes
import fcntl
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import xml.etree.ElementTree as ET

SKIP = 77
TOOLS = ("Xvfb", "xdotool", "import")

# The main window's fixed layout below the menu bar, in client pixels.
TOOLBAR_HEIGHT = 30
STRIP_HEIGHT = 32
BEVEL = 1
START_BUTTON = (6, 4)
JOIN_BUTTON = (29, 4)
BUTTON_HALF = 11
BOARD_IN_PANEL = 7
SQUARE = 32
BOARD_PANEL_WIDTH = 272
STATUS_HEIGHT = 25
CHAT_INPUT_HEIGHT = 28
OWN_SWATCH = (22, 3, 16, 25)  # Shape1 inside Panel6: left, top, width, height

# Seconds for any one wait. Each wait ends as soon as its condition holds; the
# bound only stops a copy that never gets there from holding the run, so it
# sits far above the seconds a loaded machine takes to start a copy.
STEP_TIMEOUT = 30.0
# The copies' locale: English unless DRAMLET_E2E_LOCALE names another (the
# screenshots in other languages), whatever the caller's own locale is.
LOCALE = os.environ.get("DRAMLET_E2E_LOCALE") or "C.UTF-8"
START_TIME = time.monotonic()


class Failure(Exception):
    """A step of the scenario did not come true in time."""


def log(text):
    print(f"[{time.monotonic() - START_TIME:6.2f}s] {text}", flush=True)


def shown_text(context, source):
    """The text as the copies show it in LOCALE, from the translation's source."""
    ts = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "translations",
                      f"dramlet_{LOCALE.split('_')[0].split('.')[0]}.ts")
    if not os.path.exists(ts):
        return source
    for ctx in ET.parse(ts).getroot().iter("context"):
        if ctx.findtext("name") == context:
            for message in ctx.iter("message"):
                if message.findtext("source") == source:
                    return message.findtext("translation") or source
    return source


JOIN_TITLE = shown_text("TJoinDialog", "Computer to connect to")
LEAVE_TITLE = shown_text("TLeaveDialog", "Leave the game")
LEAVE_ANSWER = shown_text("TLeaveDialog", "&Leave (the game can be resumed later)")


def die_with_parent():
    """Child processes end when this script ends, even by SIGKILL from ctest."""
    PR_SET_PDEATHSIG = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def run(args, env, timeout=STEP_TIMEOUT, check=True):
    """Runs a short X client and returns its standard output."""
    try:
        done = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{args[0]} did not finish within {timeout} s: {' '.join(args)}")
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): "
                      f"{done.stderr.decode(errors='replace').strip()}")
    return done.stdout.decode(errors="replace")


def wait_for(what, probe, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls probe until it returns something true; fails naming `what`."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Failure as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(interval)


class Shot:
    """An 8-bit RGB screenshot of one window."""

    def __init__(self, ppm):
        try:
            magic, size, maxval, pixels = ppm.split(b"\n", 3)
            self.width, self.height = map(int, size.split())
        except ValueError:
            raise Failure("import returned no readable PPM")
        if magic != b"P6" or maxval != b"255" or len(pixels) < self.width * self.height * 3:
            raise Failure("import did not return a whole 8-bit PPM")
        self.pixels = pixels

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def region(self, left, top, width, height):
        return [self.at(x, y) for y in range(top, top + height) for x in range(left, left + width)]


GAME_PORT = 5002
LISTEN, ESTABLISHED = "0A", "01"


def tcp_table():
    """Every TCP socket of this host: inode -> (state, local port, remote port)."""
    table = {}
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(name) as rows:
                next(rows)
                for row in rows:
                    f = row.split()
                    table[f[9]] = (f[3], int(f[1].rsplit(":", 1)[1], 16),
                                   int(f[2].rsplit(":", 1)[1], 16))
        except OSError:
            pass
    return table


def sockets_of(pid):
    """(state, local port, remote port) of each TCP socket the process holds."""
    table = tcp_table()
    found = []
    folder = f"/proc/{pid}/fd"
    for fd in os.listdir(folder):
        try:
            target = os.readlink(os.path.join(folder, fd))
        except OSError:
            continue
        if target.startswith("socket:[") and target[8:-1] in table:
            found.append(table[target[8:-1]])
    return found


def game_port_listeners():
    return [s for s in tcp_table().values() if s[0] == LISTEN and s[1] == GAME_PORT]


def is_black(p):
    return max(p) <= 40


def is_red(p):
    return p[0] >= 200 and p[1] <= 60 and p[2] <= 60


def is_grey(p):
    return all(108 <= c <= 148 for c in p) and max(p) - min(p) <= 8


def is_white(p):
    return min(p) >= 250


def is_left_mark(p):
    """The ring the last move leaves in the middle of the square it left."""
    return p[0] >= 230 and 190 <= p[1] <= 245 and p[2] <= 60


class Display:
    """A private Xvfb server; the server picks a free display number itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.close()
            raise Failure("Xvfb did not report a display number: "
                          f"{self.proc.stderr.read().decode(errors='replace')}")
        self.name = ":" + number.decode().strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


class Copy:
    """One running Dramlet with its own score store and home."""

    # No desktop daemon: the copies never announce a game on the machine's
    # network, and Join works by typing alone.
    BUS = {"DBUS_SYSTEM_BUS_ADDRESS": "unix:path=/nonexistent/dramlet-e2e-bus"}

    def __init__(self, label, program, display, scratch, launcher=(), bus=None):
        """launcher: what runs the program (nothing: it runs here); bus: the
        D-Bus settings of its environment (None: no daemon at all)."""
        self.label = label
        root = os.path.join(scratch, label)
        self.config = os.path.join(root, "config")
        home = os.path.join(root, "home")
        runtime = os.path.join(root, "runtime")
        for folder in (self.config, home, runtime):
            os.makedirs(folder, mode=0o700)
        self.env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=self.config, HOME=home,
                        XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                        LANG=LOCALE, LC_ALL=LOCALE, LANGUAGE="",
                        **(self.BUS if bus is None else bus))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.output = open(os.path.join(root, "output.txt"), "w+b")
        # No router is asked: should the run share the host's network, it
        # must not reach past loopback.
        self.proc = subprocess.Popen([*launcher, program, "--no-port-mapping"], env=self.env,
                                     stdout=self.output,
                                     stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.window = None
        self.left = self.top = self.width = self.height = 0
        self.menu = 0

    def x(self, *args, **kwargs):
        return run(["xdotool", *args], self.env, **kwargs)

    def visible_windows(self):
        return self.x("search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                      check=False).split()

    def find_window(self, title):
        out = self.x("search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                     "--name", f"^{title}$", check=False)
        ids = out.split()
        return ids[0] if ids else None

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"copy {self.label} exited early with status {self.proc.returncode}")
        return True

    def wait_window(self):
        self.window = wait_for(f"copy {self.label}'s main window",
                               lambda: self.alive() and self.find_window("Dramlet"))
        self.read_geometry()

    def read_geometry(self):
        fields = {}
        for line in self.x("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            fields[key] = int(value) if value.lstrip("-").isdigit() else value
        self.left, self.top = fields["X"], fields["Y"]
        self.width, self.height = fields["WIDTH"], fields["HEIGHT"]

    def move_to(self, left, top):
        self.x("windowmove", self.window, str(left), str(top))

        def arrived():
            self.read_geometry()
            return (self.left, self.top) == (left, top)

        wait_for(f"copy {self.label} to move to {left},{top}", arrived)

    def shot(self):
        try:
            data = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                                  env=self.env, capture_output=True, timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"a screenshot of copy {self.label} took over {STEP_TIMEOUT} s")
        if data.returncode != 0:
            raise Failure(f"could not take a screenshot of copy {self.label}: "
                          f"{data.stderr.decode(errors='replace').strip()}")
        return Shot(data.stdout)

    def save_png(self, path, window=None):
        try:
            subprocess.run(["import", "-window", window or self.window, path], env=self.env,
                           capture_output=True, timeout=STEP_TIMEOUT)
        except (OSError, subprocess.TimeoutExpired) as error:
            print(f"could not save {path}: {error}", flush=True)

    def measure_menu(self):
        """The menu bar ends where the toolbar's light top-left bevel begins."""
        shot = self.shot()
        for y in range(1, 60):
            if is_white(shot.at(0, y)) and is_white(shot.at(1, y)):
                self.menu = y
                return
        raise Failure(f"copy {self.label}: found no toolbar below the menu bar")

    # Client coordinates of the parts the scenario touches.
    def button_centre(self, button):
        return (button[0] + BUTTON_HALF, self.menu + button[1] + BUTTON_HALF)

    def board_origin(self):
        panel_top = self.menu + TOOLBAR_HEIGHT + STRIP_HEIGHT + BEVEL
        return (BEVEL + BOARD_IN_PANEL, panel_top + BOARD_IN_PANEL)

    def square_centre(self, row, col):
        left, top = self.board_origin()
        return (left + col * SQUARE + SQUARE // 2, top + row * SQUARE + SQUARE // 2)

    def own_swatch_centre(self):
        x, y, w, h = OWN_SWATCH
        return (BEVEL + x + w // 2, self.menu + TOOLBAR_HEIGHT + BEVEL + y + h // 2)

    def chat_input_centre(self):
        middle = BOARD_PANEL_WIDTH + (self.width - BOARD_PANEL_WIDTH) // 2
        return (middle, self.height - STATUS_HEIGHT - BEVEL - CHAT_INPUT_HEIGHT // 2)

    def transcript_first_line(self):
        """Left, top, width, height of the transcript's first text line."""
        left = BOARD_PANEL_WIDTH + BEVEL + 2
        top = self.menu + TOOLBAR_HEIGHT + STRIP_HEIGHT + BEVEL + 2
        return (left, top, 200, 14)

    def transcript_lines(self):
        """Left, top, width, height of the transcript's first few lines."""
        left, top, width, height = self.transcript_first_line()
        return (left, top, width, 6 * height)

    def region_all(self, centre, test):
        shot = self.shot()
        return all(test(p) for p in shot.region(centre[0] - 2, centre[1] - 2, 5, 5))

    def square_shows(self, row, col, test):
        return self.region_all(self.square_centre(row, col), test)

    # Text on the transcript's light background: the player's lines are dark,
    # the opponent's coloured, so some channel of a glyph's pixels is low.
    def transcript_has_text(self):
        return any(min(p) < 128 for p in self.shot().region(*self.transcript_first_line()))

    # Real input, at client coordinates.
    def pointer_to(self, point):
        self.x("mousemove", "--sync", str(self.left + point[0]), str(self.top + point[1]))

    def click(self, point):
        self.pointer_to(point)
        self.x("click", "1")

    def drag(self, start, end, steps=6):
        self.pointer_to(start)
        self.x("mousedown", "1")
        for i in range(1, steps + 1):
            self.pointer_to((start[0] + (end[0] - start[0]) * i // steps,
                             start[1] + (end[1] - start[1]) * i // steps))
        self.x("mouseup", "1")

    def focus(self, window=None):
        self.x("windowfocus", "--sync", window or self.window)

    def wait_exit(self):
        try:
            self.proc.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"copy {self.label} was still running {STEP_TIMEOUT} s after File > Exit")
        if self.proc.returncode != 0:
            raise Failure(f"copy {self.label} exited with status {self.proc.returncode}")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def dump_output(self, folder):
        self.output.flush()
        self.output.seek(0)
        with open(os.path.join(folder, f"e2e_copy_{self.label}_output.txt"), "wb") as out:
            out.write(self.output.read())


def join(copy, address):
    """Presses Join, types the address in the dialog and confirms it."""
    copy.click(copy.button_centre(JOIN_BUTTON))
    dialog = wait_for(f'the "{JOIN_TITLE}" dialog on copy {copy.label}',
                      lambda: copy.find_window(JOIN_TITLE))
    copy.focus(dialog)
    copy.x("type", "--delay", "20", address)
    copy.x("key", "Return")
    wait_for("the address dialog to close", lambda: not copy.find_window(JOIN_TITLE))


def scenario(a, b):
    log("waiting for both windows")
    a.wait_window()
    b.wait_window()
    # Both open at the same place; side by side they can be seen and clicked.
    a.move_to(10, 100)
    b.move_to(a.left + a.width + 40, 100)
    a.measure_menu()
    b.measure_menu()
    log(f"A window {a.window} at {a.left},{a.top} {a.width}x{a.height}, menu {a.menu} px; "
        f"B window {b.window} at {b.left},{b.top}")
    for copy in (a, b):
        wait_for(f"copy {copy.label}'s board to show black at (5,2)",
                 lambda: copy.square_shows(5, 2, is_black))

    # Another program on the game port would take A's place or B's connection.
    wait_for(f"port {GAME_PORT} to be free of other listeners", lambda: not game_port_listeners())

    log("A presses Start")
    start = a.button_centre(START_BUTTON)
    before = a.shot().region(start[0] - 8, start[1] - 8, 16, 16)
    a.click(start)
    # Start greys itself out once the copy listens.
    wait_for("copy A's Start button to grey out after the click",
             lambda: a.shot().region(start[0] - 8, start[1] - 8, 16, 16) != before)
    wait_for(f"copy A to listen on port {GAME_PORT}",
             lambda: any(s[0] == LISTEN and s[1] == GAME_PORT for s in sockets_of(a.proc.pid)))
    if a.transcript_has_text() or b.transcript_has_text():
        raise Failure("a transcript shows text before any chat line was typed")

    # Typed at once after Start, with no click into the chat input: the line
    # goes to the chat (not yet sent, with no opponent), not to the address box.
    log("A types a line straight after Start")
    a.focus()
    a.x("type", "--delay", "20", "hello from A")
    a.x("key", "Return")
    wait_for("copy A's transcript to show the line typed after Start", a.transcript_has_text)

    log("B presses Join and cancels the dialog")
    b.click(b.button_centre(JOIN_BUTTON))
    dialog = wait_for(f'the "{JOIN_TITLE}" dialog on copy {b.label}',
                      lambda: b.find_window(JOIN_TITLE))
    b.focus(dialog)
    b.x("type", "--delay", "20", "127.0.0.1")
    b.x("key", "Escape")  # the dialog's Cancel
    wait_for("the address dialog to close on Cancel", lambda: not b.find_window(JOIN_TITLE))
    if b.region_all(b.own_swatch_centre(), is_red):
        raise Failure("copy B shows its swatch after Cancel: Cancel did more than close")
    if any(s[1] == GAME_PORT or s[2] == GAME_PORT for s in sockets_of(b.proc.pid)):
        raise Failure("copy B opened a connection although Join was cancelled")
    b.pointer_to(b.square_centre(0, 0))  # off the button: the next click moves the pointer

    log("B presses Join")
    join(b, "127.0.0.1")

    log("waiting for the connection")
    for copy, colour, test in ((a, "black", is_black), (b, "red", is_red)):
        wait_for(f"copy {copy.label} to show its {colour} swatch (connected)",
                 lambda: copy.region_all(copy.own_swatch_centre(), test))
    check_paired(a, b)

    log("A drags the black piece from (5,2) to (4,3)")
    a.drag(a.square_centre(5, 2), a.square_centre(4, 3))
    wait_for("copy A to show the black piece on (4,3)", lambda: a.square_shows(4, 3, is_black))
    wait_for("copy A to show (5,2) empty, marked as left", lambda: a.square_shows(5, 2, is_left_mark))
    wait_for("copy B to show the black piece on (4,3)", lambda: b.square_shows(4, 3, is_black))
    wait_for("copy B to show (5,2) empty, marked as left", lambda: b.square_shows(5, 2, is_left_mark))

    # B has not clicked anywhere since the Join dialog closed: its chat input
    # has the focus.
    log("B sends a chat line")
    if b.transcript_has_text():
        raise Failure("B's transcript shows text before B sent a chat line")
    before = a.shot().region(*a.transcript_lines())
    b.focus()
    b.x("type", "--delay", "20", "hello from B")
    b.x("key", "Return")
    wait_for("copy B's own transcript to show the line", b.transcript_has_text)
    wait_for("copy A's transcript to show B's chat line",
             lambda: a.shot().region(*a.transcript_lines()) != before)

    log("B clicks into the chat input and sends another line")
    before = a.shot().region(*a.transcript_lines())
    b.click(b.chat_input_centre())
    b.focus()
    b.x("type", "--delay", "20", "and again")
    b.x("key", "Return")
    wait_for("copy A's transcript to show B's second line",
             lambda: a.shot().region(*a.transcript_lines()) != before)


def shows_opening(copy):
    """All 24 pieces on their opening squares, the middle rows empty."""
    for row in range(8):
        for col in range(8):
            if (row + col) % 2 == 0:
                continue
            test = is_red if row < 3 else is_black if row > 4 else is_grey
            if not copy.square_shows(row, col, test):
                return False
    return True


def rejoin(a, b, program, display, scratch):
    """B quits in the middle of the game, starts again and joins A again: both
    copies begin a new game at the opening position, and black moves."""
    leave(b)
    log("B starts again and joins A")
    again = Copy("B2", program, display, scratch)
    again.wait_window()
    again.move_to(b.left, b.top)
    again.measure_menu()
    join(again, "127.0.0.1")
    wait_for("copy B2 to show its red swatch (connected)",
             lambda: again.region_all(again.own_swatch_centre(), is_red))
    check_paired(a, again)
    for copy in (a, again):
        wait_for(f"copy {copy.label} to show the opening position", lambda: shows_opening(copy))
    log("A drags the black piece from (5,2) to (4,3) in the new game")
    a.drag(a.square_centre(5, 2), a.square_centre(4, 3))
    wait_for("copy B2 to show the black piece on (4,3)",
             lambda: again.square_shows(4, 3, is_black))
    return again


def check_paired(a, b):
    """A's game connection must be B's: another program on this host may have
    connected to the game port in between (tests of another checkout do)."""
    served = {s[2] for s in sockets_of(a.proc.pid) if s[0] == ESTABLISHED and s[1] == GAME_PORT}
    joined = {s[1] for s in sockets_of(b.proc.pid) if s[0] == ESTABLISHED and s[2] == GAME_PORT}
    if not served & joined:
        raise Failure(f"copy A and copy B are not connected to each other (A serves peer ports "
                      f"{sorted(served)}, B's connections to {GAME_PORT} use {sorted(joined)}); "
                      f"another program on this host is using port {GAME_PORT}")


def leave(copy):
    """File > Exit: a real click on the menu title, then the item's mnemonic."""
    log(f"{copy.label} leaves by File > Exit")
    copy.focus()
    copy.click((18, copy.menu // 2))
    wait_for(f"copy {copy.label}'s File menu to open", lambda: len(copy.visible_windows()) > 1)
    exit_item = shown_text("TDramlet", "E&xit")
    copy.x("key", exit_item[exit_item.index("&") + 1].lower())
    # In a game in progress the copy asks first; the player leaves it unresigned.
    question = wait_for(f"copy {copy.label} to end or ask before leaving",
                        lambda: copy.proc.poll() is not None or copy.find_window(LEAVE_TITLE))
    if copy.proc.poll() is None:
        log(f"{copy.label} answers Leave")
        copy.focus(question)
        copy.x("key", "alt+" + LEAVE_ANSWER[LEAVE_ANSWER.index("&") + 1].lower())
    copy.wait_exit()


def check_scores(copy):
    path = os.path.join(copy.config, "Dramlet", "Checkers.ini")
    if not os.path.isfile(path):
        raise Failure(f"copy {copy.label} wrote no score store at {path}")
    store = configparser.ConfigParser()
    store.read(path)
    scores = dict(store["Scores"]) if store.has_section("Scores") else {}
    if scores.get("wins") != "0" or scores.get("losses") != "0":
        raise Failure(f"copy {copy.label}'s score store holds {scores}, not Wins=0 Losses=0")


def save_evidence(copies, folder):
    """Screenshots of the whole screen and of each live window, and each copy's output."""
    copies[0].save_png(os.path.join(folder, "e2e_fail_screen.png"), "root")
    for copy in copies:
        if copy.window and copy.proc.poll() is None:
            copy.save_png(os.path.join(folder, f"e2e_fail_copy_{copy.label}.png"))
        copy.dump_output(folder)
    print(f"screenshots and output saved in {folder}", flush=True)


def isolate_network():
    """Moves this run into a network namespace of its own, where port 5002 and
    127.0.0.1 belong to the two copies alone. Returns only when that is not
    possible (no unshare, or user namespaces not allowed); the run then shares
    the host's port with whatever else uses it."""
    if os.environ.get("DRAMLET_E2E_NETNS") == "1":
        bring_loopback_up()
        return
    unshare = shutil.which("unshare")
    if unshare is None:
        return
    try:
        probe = subprocess.run([unshare, "-rn", "true"], capture_output=True, timeout=STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        return
    if probe.returncode != 0:
        log("no private network namespace available; sharing the host's port 5002")
        return
    os.environ["DRAMLET_E2E_NETNS"] = "1"
    os.execv(unshare, [unshare, "-rn", sys.executable, os.path.abspath(__file__), *sys.argv[1:]])


def bring_loopback_up():
    """A new network namespace starts with its loopback interface down."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as control:
        request = struct.pack("16sh22x", b"lo", 0)
        flags = struct.unpack("16sh22x", fcntl.ioctl(control, SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(control, SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | IFF_UP))


def wind_up(copies, display, failed, out_dir):
    """Ends every copy and the display; after a failure, first keeps the evidence."""
    if failed and copies:
        save_evidence(copies, out_dir)
    for copy in copies:
        copy.kill()
        copy.output.close()
    if display:
        display.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed: install them (scripts/test does;"
              " scripts/deps.sh names their Debian packages)", flush=True)
        return SKIP
    if not os.access(program, os.X_OK):
        print(f"FAIL: {program} is not an executable", flush=True)
        return 1

    isolate_network()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    shots = os.environ.get("DRAMLET_E2E_SHOTS") == "1"
    out_dir = os.getcwd()
    display = None
    copies = []
    failed = False
    with tempfile.TemporaryDirectory(prefix="dramlet-e2e-") as scratch:
        try:
            display = Display()
            private = os.environ.get("DRAMLET_E2E_NETNS") == "1"
            log(f"Xvfb on {display.name}; {'private' if private else 'shared'} network")
            copies = [Copy("A", program, display.name, scratch),
                      Copy("B", program, display.name, scratch)]
            scenario(*copies)
            copies.append(rejoin(*copies, program, display.name, scratch))
            if shots:
                for copy in (copies[0], copies[2]):
                    copy.save_png(os.path.join(out_dir, f"e2e_copy_{copy.label}.png"))
            for copy in (copies[0], copies[2]):
                leave(copy)
            for copy in copies:
                check_scores(copy)
            log("PASS")
        except Failure as error:
            failed = True
            print(f"FAIL: {error}", flush=True)
        except Exception:  # a fault of this script still gets the clean-up below
            failed = True
            traceback.print_exc()
        finally:
            wind_up(copies, display, failed, out_dir)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
