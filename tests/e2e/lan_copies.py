#!/usr/bin/env python3
"""Two real copies of Dramlet on two machines of one local network, the
joining player picking the game from the Join dialog's list.

Runs inside namespace "a" of a bed from tests/lan/run_with_bed.sh (LANBED_*
set): copy A runs here, copy B in namespace "b", each beside its own
avahi-daemon, both on one private Xvfb display. A presses Start; B presses
Join, waits for A's game in the list, opens the list (Alt+Down) and chooses
the game with Enter, which puts A's address in the box, and presses Enter
for OK. Nothing is typed. Then A moves a black piece, B's board must show it,
B sends a chat line that A must show, and both leave by File > Exit.

Usage: lan_copies.py PATH_TO_DRAMLET
Exits 0 on success, 1 on failure, 77 when Xvfb, xdotool or import is missing.
With DRAMLET_E2E_SHOTS=1 it keeps screenshots of each step in the working
directory.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as e2e  # noqa: E402  the shared window driving
from two_copies import Failure, log, wait_for  # noqa: E402

GAME_PORT = 5002
A_ADDRESS = "192.168.77.11"
B_ADDRESS = "192.168.77.12"


class LanCopy(e2e.Copy):
    """A copy started in one of the bed's hosts, beside that host's daemon."""

    def __init__(self, label, host, program, display, scratch):
        # `bed.sh run` hands over to the program itself, so the pid is Dramlet's;
        # it sets the host's own D-Bus address.
        super().__init__(label, program, display, scratch,
                         launcher=(os.environ["LANBED_SCRIPT"], "run", os.environ["LANBED_DIR"],
                                   host),
                         bus={})


def hex_address(dotted):
    return "".join(f"{int(part):02X}" for part in reversed(dotted.split(".")))


def a_serves_b():
    """A (in this namespace) holds a game connection from B's address, on the
    IPv4 table or, through the dual-stack listener, as an IPv4-mapped address."""
    wanted = {"/proc/net/tcp": hex_address(B_ADDRESS),
              "/proc/net/tcp6": "0000000000000000FFFF0000" + hex_address(B_ADDRESS)}
    for table, remote in wanted.items():
        with open(table) as rows:
            next(rows)
            for row in rows:
                f = row.split()
                local_port = int(f[1].rsplit(":", 1)[1], 16)
                remote_ip = f[2].rsplit(":", 1)[0]
                if f[3] == e2e.ESTABLISHED and local_port == GAME_PORT and remote_ip == remote:
                    return True
    return False


UNSURE = object()


def browse_for_a():
    """A's game as avahi in B's namespace resolves it, None when it is not
    there, UNSURE when avahi-browse did not finish: it can wait for a
    resolution that never comes when the service goes away meanwhile."""
    try:
        done = subprocess.run([os.environ["LANBED_SCRIPT"], "run", os.environ["LANBED_DIR"], "b",
                               "avahi-browse", "-rpt", "_dramlet._tcp"],
                              capture_output=True, timeout=5)
    except subprocess.TimeoutExpired:
        return UNSURE
    for line in done.stdout.decode(errors="replace").splitlines():
        f = line.split(";")
        if f[0] == "=" and len(f) > 9 and f[7] == A_ADDRESS and f[8] == str(GAME_PORT):
            return line
    return None


def announced_by_a():
    found = browse_for_a()
    return None if found is UNSURE else found


def withdrawn_by_a():
    return browse_for_a() is None


def shoot(copies, step, keep):
    if not keep:
        return
    for copy in copies:
        copy.save_png(os.path.join(os.getcwd(), f"lan_{step}_{copy.label}.png"))


def scenario(a, b, keep):
    for copy in (a, b):
        copy.wait_window()
    a.move_to(10, 100)
    b.move_to(a.left + a.width + 40, 100)
    for copy in (a, b):
        copy.measure_menu()
        wait_for(f"copy {copy.label}'s board", lambda: copy.square_shows(5, 2, e2e.is_black))

    log("A presses Start")
    a.click(a.button_centre(e2e.START_BUTTON))
    wait_for(f"copy A to listen on port {GAME_PORT}",
             lambda: any(s[0] == e2e.LISTEN and s[1] == GAME_PORT
                         for s in e2e.sockets_of(a.proc.pid)))
    line = wait_for("A's game to be resolvable from namespace b", announced_by_a)
    log(f"avahi in b resolves: {line}")

    log("B presses Join and picks A's game from the list")
    b.click(b.button_centre(e2e.JOIN_BUTTON))
    dialog = wait_for('the "Computer to connect to" dialog on copy B',
                      lambda: b.find_window("Computer to connect to"))
    b.focus(dialog)
    time.sleep(0.5)  # the list fills from the daemon's cache right after opening
    shoot([b], "1_dialog", keep)
    b.x("key", "alt+Down")
    time.sleep(0.5)
    if keep:
        b.save_png(os.path.join(os.getcwd(), "lan_2_list_B.png"), "root")
    b.x("key", "Return")  # chooses the highlighted game: its address fills the box
    time.sleep(0.3)
    if keep:
        b.save_png(os.path.join(os.getcwd(), "lan_3_chosen_B.png"), dialog)
    b.x("key", "Return")  # OK
    wait_for("the address dialog to close", lambda: not b.find_window("Computer to connect to"))

    log("waiting for the connection")
    for copy, colour, test in ((a, "black", e2e.is_black), (b, "red", e2e.is_red)):
        wait_for(f"copy {copy.label} to show its {colour} swatch (connected)",
                 lambda: copy.region_all(copy.own_swatch_centre(), test))
    wait_for(f"copy A to hold a connection from {B_ADDRESS}", a_serves_b)
    wait_for("A's game to leave the network once B joined", withdrawn_by_a)
    shoot([a, b], "4_connected", keep)

    log("A drags the black piece from (5,2) to (4,3)")
    a.drag(a.square_centre(5, 2), a.square_centre(4, 3))
    wait_for("copy B to show the black piece on (4,3)", lambda: b.square_shows(4, 3, e2e.is_black))
    wait_for("copy B to show (5,2) empty, marked as left",
             lambda: b.square_shows(5, 2, e2e.is_left_mark))

    log("B sends a chat line")
    b.click(b.chat_input_centre())
    b.focus()
    b.x("type", "--delay", "20", "hello over the LAN")
    b.x("key", "Return")
    wait_for("copy A's transcript to show B's chat line", a.transcript_has_text)
    shoot([a, b], "5_played", keep)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    missing = [tool for tool in e2e.TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed: install them (scripts/test does;"
              " scripts/deps.sh names their Debian packages)", flush=True)
        return e2e.SKIP
    if "LANBED_DIR" not in os.environ:
        print("FAIL: run me through tests/lan/run_with_bed.sh", flush=True)
        return 1
    keep = os.environ.get("DRAMLET_E2E_SHOTS") == "1"
    failed = False
    display = None
    copies = []
    with tempfile.TemporaryDirectory(prefix="dramlet-lan-e2e-") as scratch:
        try:
            display = e2e.Display()
            log(f"Xvfb on {display.name}")
            copies = [LanCopy("A", "a", program, display.name, scratch),
                      LanCopy("B", "b", program, display.name, scratch)]
            scenario(*copies, keep)
            for copy in copies:
                e2e.leave(copy)
            log("PASS")
        except Failure as error:
            failed = True
            print(f"FAIL: {error}", flush=True)
        except Exception:
            failed = True
            traceback.print_exc()
        finally:
            e2e.wind_up(copies, display, failed, os.getcwd())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
