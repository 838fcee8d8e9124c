#!/usr/bin/env python3
"""Games Dramlet writes, opened in another program that reads PDN: kcheckers.

test_pdn writes the files (DRAMLET_PDN_OUT): the opening of a game played on
the match and a published game read and written again, each with the position
Dramlet reaches after its last move. Each is opened in kcheckers on a private
Xvfb display through its Open dialog (X11 input via xdotool) and stepped
through to its end with kcheckers' own "next move" button; the pieces on
kcheckers' board must then stand where Dramlet has them. kcheckers does not
play a move it finds against its rules, so a file with such a move is opened
as well and must end in another position: the check tells the two apart.

Usage: pdn_kcheckers.py PATH_TO_TEST_PDN
Exits 0 on success, 1 on failure, 77 when kcheckers, Xvfb, xdotool or
ImageMagick's import is missing. The screenshots stay in the working directory.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
KCHECKERS = shutil.which("kcheckers") or (
    "/usr/games/kcheckers" if os.path.exists("/usr/games/kcheckers") else None)

# kcheckers' window at its default size, on a display with no window manager.
OPEN_BUTTON = (54, 42)
FILE_NAME_BOX = (316, 360)
NEXT_MOVE = (343, 317)
BOARD = (10, 72)  # the top left of kcheckers' board; black is at the bottom, as on ours
SQUARE = 32


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def square_centre(number):
    """The screen point of a numbered square: black's squares 1 to 12 at the bottom."""
    diagram_row = (number - 1) // 4
    diagram_col = 2 * ((number - 1) % 4) + (1 if diagram_row % 2 == 0 else 0)
    row, col = 7 - diagram_row, 7 - diagram_col
    return BOARD[0] + col * SQUARE + SQUARE // 2, BOARD[1] + row * SQUARE + SQUARE // 2


def position_shown(shot):
    """Squares 1 to 32 as kcheckers shows them: b, w or . by the middle's brightness."""
    squares = ""
    for number in range(1, 33):
        x, y = square_centre(number)
        mean = float(subprocess.run(
            ["convert", shot, "-crop", f"12x12+{x - 6}+{y - 6}", "-colorspace", "Gray",
             "-format", "%[fx:mean]", "info:"], capture_output=True, text=True,
            check=True).stdout)
        # A white king (a crown on white) is darker than a white man.
        squares += "w" if mean > 0.45 else "b" if mean < 0.24 else "."
    return squares


def window_shown(env, proc, seconds):
    """Whether the process shows a window within the time; False once it has ended."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and proc.poll() is None:
        if subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            return True
        time.sleep(0.2)
    return False


def open_in_kcheckers(env, home, path, moves, shot):
    # On a busy machine kcheckers may take long to show its window, or end
    # before it does: it gets a second start, never a second reading.
    for attempt in range(2):
        # A home of its own each time: nothing one start left behind (its
        # settings, a lock) can hold the next.
        own_home = f"{home}-{os.path.basename(shot)}-{attempt}"
        os.makedirs(own_home)
        proc = subprocess.Popen([KCHECKERS], env=dict(env, HOME=own_home),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if window_shown(env, proc, 30):
            break
        proc.kill()
        proc.wait(5)
    else:
        raise RuntimeError("kcheckers showed no window")
    try:
        time.sleep(2)  # it lays out and paints its board
        xdo = lambda *a: subprocess.run(["xdotool", *map(str, a)], env=env, check=True)
        xdo("mousemove", *OPEN_BUTTON, "click", 1)
        time.sleep(1.5)
        xdo("mousemove", *FILE_NAME_BOX, "click", 1)
        time.sleep(0.3)
        xdo("type", "--delay", 10, path)
        xdo("key", "Return")
        time.sleep(2)
        for _ in range(moves):
            xdo("mousemove", *NEXT_MOVE, "click", 1)
            time.sleep(0.4)
        time.sleep(1)
        subprocess.run(["import", "-window", "root", shot], env=env, check=True)
    finally:
        proc.terminate()
        proc.wait(5)
    return position_shown(shot)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    if not KCHECKERS or not all(shutil.which(t) for t in ("Xvfb", "xdotool", "import", "convert")):
        print("SKIP: kcheckers, Xvfb, xdotool or ImageMagick missing: install the Debian packages"
              " kcheckers, xvfb, xdotool and imagemagick (scripts/test does)", flush=True)
        return SKIP
    work = tempfile.mkdtemp(prefix="dramlet-pdn-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", DRAMLET_PDN_OUT=work)
    subprocess.run([sys.argv[1], "--gtest_filter=Pdn.*"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    # 9-13 is played, 19x10 is not: kcheckers stops before it, in the
    # position after 11-15 23-19 9-13, so a move it refused would show.
    bad = os.path.join(work, "against-the-rules")
    with open(bad + ".pdn", "w") as f:
        f.write('[Event "x"]\n[Black "a"]\n[White "b"]\n[Result "*"]\n[GameType "21"]\n\n'
                "1. 11-15 23-19 2. 9-13 19x10 *\n")
    with open(bad + ".position", "w") as f:
        f.write("bbbbbbbb.b.bb.b...w.ww.wwwwwwwww\n")
    xvfb, display = start_display()
    failed = False
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        home = os.path.join(work, "home")
        for name, moves in (("played", 12), ("published", 20), ("against-the-rules", 4)):
            base = os.path.join(work, name)
            if not os.path.exists(base + ".pdn"):
                print(f"{name}: test_pdn did not write it")
                failed = True
                continue
            with open(base + ".position") as f:
                expected = f.read().strip()
            shot = os.path.abspath(f"kcheckers-{name}.png")
            shown = open_in_kcheckers(env, home, base + ".pdn", moves, shot)
            print(f"{name}: expected  {expected}\n{' ' * len(name)}  kcheckers {shown} ({shot})")
            if shown != expected:
                print(f"{name}: the positions differ")
                failed = True
    finally:
        xvfb.terminate()
        xvfb.wait(5)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
