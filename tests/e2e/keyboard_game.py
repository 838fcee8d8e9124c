#!/usr/bin/env python3
"""A game played with the keyboard alone: two real copies on a private Xvfb
display, every action a key press through XTEST (xdotool), the board read
back through AT-SPI.

A starts with Ctrl+N; B opens Join with Ctrl+J and cancels it, then joins
with Ctrl+J, types the address, presses Enter and types a chat line at once. Each player reaches the board with Shift+Tab from the chat input and
moves with the arrow keys and Enter: black steps, red steps, black jumps,
red carries a piece onto an occupied square and puts it back with Escape, then jumps
back; then B sends a chat line, resigns with Ctrl+R, and A starts the
next game with Ctrl+N: both boards must be back at the opening position.

Usage: keyboard_game.py PATH_TO_DRAMLET
Exits 0 on success, 1 on failure, 77 when a tool it needs is missing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility as a11y  # noqa: E402
import two_copies as e2e  # noqa: E402


def number(row, col):
    """The square's number as the board names it (rows from the top, black below)."""
    return 4 * (7 - row) + (7 - col) // 2 + 1


def keys(copy, *names):
    copy.focus()
    for name in names:
        copy.x("key", "--delay", "30", name)


def holds(reader, board, row, col, what):
    want = f"square {number(row, col)}, {what}"
    reader.wait(f"{want!r}", lambda: a11y.square(board, number(row, col)).name == want)


def scenario(reader, a, b):
    app_a = reader.wait("copy A on the accessibility bus", lambda: reader.app(a.proc.pid))
    app_b = reader.wait("copy B on the accessibility bus", lambda: reader.app(b.proc.pid))
    # Side by side, as two players' screens.
    for copy, left in ((a, 0), (b, 640)):
        copy.wait_window()
        copy.move_to(left, 0)
    keys(a, "ctrl+n")
    reader.wait('A: "Waiting for other player."',
                lambda: "Waiting for other player." in a11y.status(reader, app_a))
    # Cancel in the Join dialog only closes it: B neither looks for a game nor
    # connects.
    keys(b, "ctrl+j")
    dialog = e2e.wait_for("the Join dialog", lambda: b.find_window("Computer to connect to"))
    b.focus(dialog)
    b.x("type", "--delay", "20", "127.0.0.1")
    b.x("key", "Escape")  # the dialog's Cancel
    e2e.wait_for("the Join dialog to close on Cancel",
                 lambda: not b.find_window("Computer to connect to"))
    status_b = a11y.status(reader, app_b)
    if "Looking for game." in status_b or "Connected" in status_b:
        raise e2e.Failure(f"B's status after Cancel: {status_b!r}")
    keys(b, "ctrl+j")
    dialog = e2e.wait_for("the Join dialog", lambda: b.find_window("Computer to connect to"))
    b.focus(dialog)
    b.x("type", "--delay", "20", "127.0.0.1")
    b.x("key", "Return")
    for label, app in (("A", app_a), ("B", app_b)):
        reader.wait(f'{label}: "Connected to opponent."',
                    lambda app=app: "Connected to opponent." in a11y.status(reader, app))
    # Typed at once after joining: the line goes to the chat.
    b.focus()
    b.x("type", "--delay", "20", "hello after joining")
    b.x("key", "Return")
    reader.wait("A's transcript to show B's first line", lambda: "hello after joining" in (
        reader.find(app_a, role="text", name="Chat transcript").queryText().getText(0, -1)))
    board_a, board_b = a11y.board_of(reader, app_a), a11y.board_of(reader, app_b)
    e2e.log("joined by the keyboard")

    # From the chat input, Shift+Tab twice: the transcript, then the board.
    keys(a, "shift+Tab", "shift+Tab")
    reader.wait("A's board to have the focus",
                lambda: board_a.getState().contains(reader.at.STATE_FOCUSED))
    # Black's cursor starts on its front row at the left, (5, 0).
    # The arrows step diagonally: Up up-right, Right down-right, Down
    # down-left, Left up-left.
    keys(a, "Return", "Up", "Return")                               # (5,0) -> (4,1)
    holds(reader, board_b, 4, 1, "black man")
    keys(b, "shift+Tab", "shift+Tab")
    # Red's cursor starts at (2, 1).
    keys(b, "Right", "Up", "Return", "Down", "Return")              # (2,3) -> (3,2)
    holds(reader, board_a, 3, 2, "red man")
    keys(a, "Return", "Up", "Up", "space")                          # (4,1) x (3,2) -> (2,3)
    holds(reader, board_b, 2, 3, "black man")
    holds(reader, board_b, 3, 2, "empty")
    # A piece carried onto an occupied square, put back with Escape: nothing changes.
    keys(b, "Up", "Up", "Return", "Down", "Escape")                 # (1,4) -> (2,3): no
    holds(reader, board_a, 1, 4, "red man")
    keys(b, "Up", "Return", "Down", "Down", "Return")               # (1,4) x (2,3) -> (3,2)
    holds(reader, board_a, 3, 2, "red man")
    holds(reader, board_a, 2, 3, "empty")
    holds(reader, board_a, 1, 4, "empty")
    e2e.log("four moves and two jumps played with the arrow keys")
    if os.environ.get("DRAMLET_E2E_SHOTS") == "1":
        for copy in (a, b):
            copy.save_png(os.path.join(os.getcwd(), f"keyboard_copy_{copy.label}.png"))

    keys(b, "Tab", "Tab")  # the transcript, then the chat input
    b.x("type", "--delay", "20", "good game")
    b.x("key", "Return")
    reader.wait("A's transcript to show B's line", lambda: "good game" in (
        reader.find(app_a, role="text", name="Chat transcript").queryText().getText(0, -1)))
    keys(b, "ctrl+r")
    # Resigning asks first; Alt+R answers it.
    reader.wait("B's question to resign",
                lambda: reader.find(app_b, role="push button", name="Resign"))
    b.focus(e2e.wait_for("the question's window", lambda: b.find_window("Resign")))
    b.x("key", "alt+r")
    reader.wait('A: "Opponent resigned."',
                lambda: "Opponent resigned." in a11y.status(reader, app_a))
    reader.wait("A's Start to become Restart",
                lambda: reader.find(app_a, role="push button", name="Restart"))
    keys(a, "ctrl+n")
    for board in (board_a, board_b):
        holds(reader, board, 5, 0, "black man")
        holds(reader, board, 3, 2, "empty")
        holds(reader, board, 1, 4, "red man")
    e2e.log("resigned with Ctrl+R, restarted with Ctrl+N")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    missing = a11y.missing_tools()
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed: install them (scripts/test does;"
              " scripts/deps.sh names their Debian packages)", flush=True)
        return a11y.SKIP
    a11y.isolate_network(__file__)
    a11y.private_session_bus(__file__)
    return a11y.run_copies(program, scenario)


if __name__ == "__main__":
    sys.exit(main())
