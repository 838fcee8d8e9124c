#!/usr/bin/env python3
"""Dramlet as a screen reader sees it: two real copies on a private Xvfb
display, with the accessibility bus of a private D-Bus session, read and
played through AT-SPI (pyatspi) as assistive technology does.

Every control a user can reach must be named; the board must be a group of
its 32 squares, each named by its number and what rests on it. Copy A presses
Start through AT-SPI, copy B joins by its keyboard shortcut (Ctrl+J) with the
address typed into the dialog's box through AT-SPI. A plays 12-16 by pressing
squares 12 and 16; B's squares must say so and B's board must tell
"Opponent moved 12-16". B, its board focused, plays 21-17 the same way; the
focus must follow the squares pressed, and A must be told the move.

Usage: accessibility.py PATH_TO_DRAMLET
Exits 0 on success, 1 on failure, 77 when a tool it needs is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as e2e  # noqa: E402  (the display, the copies, the network namespace)

SKIP = 77
TOOLS = ("Xvfb", "xdotool", "dbus-run-session")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The roles a user acts on or reads: each must carry a name.
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "text", "entry",
               "combo box", "menu item", "check menu item", "menu", "label", "status bar",
               "page tab", "list item", "table cell", "spin button", "slider", "scroll bar",
               "menu bar"}


def log(text):
    e2e.log(text)


def isolate_network(script=__file__):
    """As the two-copies test: a network namespace of our own, where port 5002 is ours."""
    if os.environ.get("DRAMLET_E2E_NETNS") == "1":
        e2e.bring_loopback_up()
        return
    unshare = shutil.which("unshare")
    if unshare and subprocess.run([unshare, "-rn", "true"], capture_output=True).returncode == 0:
        os.environ["DRAMLET_E2E_NETNS"] = "1"
        os.execv(unshare, [unshare, "-rn", sys.executable, os.path.abspath(script),
                           *sys.argv[1:]])
    log("no private network namespace available; sharing the host's port 5002")


def private_session_bus(script=__file__):
    """Runs the rest inside a D-Bus session of its own, which starts the
    accessibility bus on the first request, as a desktop session does."""
    if os.environ.get("DRAMLET_A11Y_SESSION") == "1":
        return
    os.environ["DRAMLET_A11Y_SESSION"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable,
                                   os.path.abspath(script), *sys.argv[1:]])


class Reader:
    """What a screen reader sees of the running copies."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.at = pyatspi
        self.loop = GLib.MainContext.default()
        self.heard = []
        for kind in ("object:state-changed:focused", "object:property-change:accessible-name",
                     "object:property-change:accessible-description"):
            pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        try:
            self.heard.append((event.type, event.source.name, event.detail1,
                               event.source.get_process_id()))
        except Exception:  # the source may be gone already
            pass

    def pump(self):
        while self.loop.pending():
            self.loop.iteration(False)

    def wait(self, what, probe, timeout=e2e.STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            try:
                value = probe()
            except Exception:  # an object that went away mid-walk: look again
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise e2e.Failure(f"timed out waiting for {what}")

    def app(self, pid):
        desktop = self.at.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def walk(self, node):
        yield node
        for child in node:
            if child is not None:
                yield from self.walk(child)

    def find(self, root, role=None, name=None, showing=True):
        for node in self.walk(root):
            if role and node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if showing and not node.getState().contains(self.at.STATE_SHOWING):
                continue
            return node
        return None

    def press(self, node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click", "SetFocus", "Toggle"):
                action.doAction(i)
                return
        action.doAction(0)


def unnamed_controls(reader, frame):
    lost = []
    for node in reader.walk(frame):
        state = node.getState()
        if not state.contains(reader.at.STATE_SHOWING):
            continue
        if node.getRoleName() in NAMED_ROLES and not node.name.strip():
            lost.append(f"{node.getRoleName()} (parent {node.parent.getRoleName()} "
                        f"'{node.parent.name}')")
    return lost


def board_of(reader, app):
    return reader.wait("the board", lambda: reader.find(app, name="Board", role="panel")
                       or next((n for n in reader.walk(app)
                                if n.name == "Board" and n.childCount == 32), None))


def square(board, number):
    node = board[number - 1]
    return node


def status(reader, app):
    bar = reader.find(app, role="status bar")
    return [n.name for n in reader.walk(bar) if n.getRoleName() == "label"] if bar else []


def scenario(reader, a, b):
    app_a = reader.wait("copy A on the accessibility bus", lambda: reader.app(a.proc.pid))
    app_b = reader.wait("copy B on the accessibility bus", lambda: reader.app(b.proc.pid))
    frame_a = reader.wait("A's main window", lambda: reader.find(app_a, role="frame"))
    reader.wait("A's controls", lambda: reader.find(frame_a, role="push button", name="Start"))

    lost = unnamed_controls(reader, frame_a)
    if lost:
        raise e2e.Failure("controls without a name: " + "; ".join(lost))
    for role, name in (("push button", "Start"), ("push button", "Join"),
                       ("push button", "Pass"), ("text", "Chat message"),
                       ("text", "Chat transcript"), ("text", "Your IP address"),
                       ("text", "Opponent's IP address")):
        if not reader.find(frame_a, role=role, name=name):
            raise e2e.Failure(f'no {role} named "{name}"')
    for name in ("Start", "Join", "Pass"):
        if not reader.find(frame_a, role="push button", name=name).description:
            raise e2e.Failure(f"the {name} button has no description")
    log("every control of A's window is named")

    board_a = board_of(reader, app_a)
    if board_a.childCount != 32:
        raise e2e.Failure(f"the board has {board_a.childCount} squares, not 32")
    expected = {1: "square 1, black man", 12: "square 12, black man", 13: "square 13, empty",
                21: "square 21, red man", 32: "square 32, red man"}
    for number, name in expected.items():
        if square(board_a, number).name != name:
            raise e2e.Failure(f"square {number} reads {square(board_a, number).name!r}")
    log("the board reads as 32 named squares")

    reader.press(reader.find(frame_a, role="push button", name="Start"))
    reader.wait('A: "Waiting for other player."',
                lambda: "Waiting for other player." in status(reader, app_a))

    # Join by the keyboard: the dialog is modal, so it is not pressed through AT-SPI.
    b.window = e2e.wait_for("copy B's main window", lambda: b.find_window("Dramlet"))
    b.focus()
    b.x("key", "ctrl+j")
    dialog = reader.wait("the Join dialog", lambda: reader.find(app_b, role="dialog"))
    box = reader.wait("the address box", lambda: next(
        (n for n in reader.walk(dialog) if n.getRoleName() == "text"
         and n.getState().contains(reader.at.STATE_EDITABLE)), None))
    box.queryEditableText().setTextContents("127.0.0.1")
    reader.press(reader.find(dialog, role="push button", name="OK"))
    for label, app in (("A", app_a), ("B", app_b)):
        reader.wait(f'{label}: "Connected to opponent."',
                    lambda app=app: "Connected to opponent." in status(reader, app))
    log("joined")

    board_b = board_of(reader, app_b)
    reader.heard.clear()
    for number in (12, 16):
        reader.press(square(board_a, number))
    reader.wait("B's square 16 to hold a black man",
                lambda: square(board_b, 16).name == "square 16, black man")
    if square(board_b, 12).name != "square 12, empty":
        raise e2e.Failure(f"B's square 12 reads {square(board_b, 12).name!r}")
    reader.wait("B's board to tell the move",
                lambda: board_b.description == "Opponent moved 12-16")
    reader.wait("B to hear the board's new description", lambda: any(
        kind.endswith("accessible-description") and name.startswith("Board")
        and pid == b.proc.pid for kind, name, _, pid in reader.heard))
    log("A's move 12-16 reached B's screen reader")

    # Whose turn it is, and the last move, in the names a reader hears change.
    frame_b = reader.find(app_b, role="frame")
    for label, board, frame, pid, title, own, opponent in (
            ("A", board_a, frame_a, a.proc.pid, "Dramlet - opponent's turn", "Not your turn",
             "Opponent's turn"),
            ("B", board_b, frame_b, b.proc.pid, "Dramlet - your turn", "Your turn",
             "Not the opponent's turn")):
        reader.wait(f"{label}'s board to name the last move",
                    lambda board=board: board.name == "Board, last move: Black 12-16")
        reader.wait(f'{label}\'s title "{title}"', lambda frame=frame, title=title: frame.name == title)
        for name in (own, opponent):
            if not reader.find(frame, role="push button", name=name):
                raise e2e.Failure(f'{label} has no turn marker named "{name}"')
        for what, heard in (("board", "Board, last move: Black 12-16"), ("title", title),
                            ("own turn marker", own), ("opponent's turn marker", opponent)):
            reader.wait(f"{label} to hear the {what}'s new name", lambda pid=pid, heard=heard: any(
                kind.endswith("accessible-name") and name == heard and p == pid
                for kind, name, _, p in reader.heard))
    log("both readers hear whose turn it is and the last move")

    # B plays with its board focused: the focus follows the squares pressed.
    b.focus()
    board_b.queryComponent().grabFocus()
    reader.wait("B's board to take the focus",
                lambda: board_b.getState().contains(reader.at.STATE_FOCUSED))
    reader.heard.clear()
    for number in (21, 17):
        reader.press(square(board_b, number))
    reader.wait("A's square 17 to hold a red man",
                lambda: square(board_a, 17).name == "square 17, red man")
    reader.wait("A's board to tell the move", lambda: board_a.description == "Opponent moved 21-17")
    focused = [name for kind, name, on, pid in reader.heard
               if kind.startswith("object:state-changed:focused") and on and pid == b.proc.pid]
    # The reader asks for the name as it hears the event, the move made by then.
    for name in ("square 21, red man", "square 17, red man"):
        if name not in focused:
            raise e2e.Failure(f"B's focus never told {name!r}; told: {focused}")
    log("B's move 21-17 reached A; B's focus followed the squares")


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append("at-spi2-core")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


def run_copies(program, play):
    """Starts two copies on a private display and a reader, and plays."""
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.environ.pop("QT_QPA_PLATFORM", None)
    display = None
    copies = []
    failed = False
    with tempfile.TemporaryDirectory(prefix="dramlet-a11y-") as scratch:
        try:
            display = e2e.Display()
            os.environ["DISPLAY"] = display.name
            reader = Reader()
            copies = [e2e.Copy("A", program, display.name, scratch),
                      e2e.Copy("B", program, display.name, scratch)]
            play(reader, *copies)
            if os.environ.get("DRAMLET_E2E_SHOTS") == "1":
                for copy in copies:
                    copy.save_png(os.path.join(os.getcwd(), f"a11y_copy_{copy.label}.png"))
            log("PASS")
        except e2e.Failure as error:
            failed = True
            print(f"FAIL: {error}", flush=True)
        except Exception:
            failed = True
            traceback.print_exc()
        finally:
            if failed:
                for copy in copies:
                    copy.output.seek(0)
                    print(f"--- copy {copy.label} said:\n"
                          f"{copy.output.read().decode(errors='replace')}", flush=True)
            e2e.wind_up(copies, display, failed, os.getcwd())
    return 1 if failed else 0


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    missing = missing_tools()
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed: install them (scripts/test does;"
              " scripts/deps.sh names their Debian packages)", flush=True)
        return SKIP
    isolate_network()
    private_session_bus()
    return run_copies(program, scenario)


if __name__ == "__main__":
    sys.exit(main())
