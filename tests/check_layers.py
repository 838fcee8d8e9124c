#!/usr/bin/env python3
"""The program's folders include one way only.

app/ (the window) may include session/, dialogs/ and everything below;
session/ includes protocol/, game/ and net/; protocol/ includes nothing of
net/; game/ includes nothing of the program's but itself; dialogs/ may
include net/. base/, the text rules and errors every layer shares, may be
included from anywhere and includes nothing of the program's but itself. No
file includes a folder above its own, and no two files include each other
through any chain. The game is a value of Qt Core at most: game/ includes
none of Qt's window or drawing headers, and net/ none of Qt Widgets'. Exits
non-zero and names the includes that break this.
"""
import os
import re
import sys

ALLOWED = {
    "app": {"app", "session", "dialogs", "protocol", "game", "net", "base"},
    "session": {"session", "protocol", "game", "net", "base"},
    "dialogs": {"dialogs", "net", "base"},
    "protocol": {"protocol", "base"},
    "game": {"game", "base"},
    "net": {"net", "base"},
    "base": {"base"},
}

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
# The Qt headers game/ may use: strings, containers, text codecs and the
# translation context, all of Qt Core.
GAME_QT = re.compile(r"Q(String|StringList|StringView|StringDecoder|Latin1String|Char|ByteArray|"
                     r"List|Pair|Map|Hash|Set|CoreApplication|RegularExpression|tGlobal)$")

# Qt Widgets' headers by the folder of this system's Qt; the network needs
# none of them.
def widgets_headers():
    for folder in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(folder):
            return {name for name in os.listdir(folder) if name.startswith("Q") and "." not in name}
    return set()


WIDGETS = widgets_headers() or {"QApplication", "QMessageBox", "QWidget", "QDialog"}

includes = {}
qt_includes = {}
for folder in ALLOWED:
    for base, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(base, name), root)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                includes[path] = re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M)
                qt_includes[path] = re.findall(r'^\s*#\s*include\s+<(Q[^>]*)>', text, re.M)

faults = []
for path, targets in sorted(includes.items()):
    folder = path.split("/")[0]
    for target in targets:
        if target in includes and target.split("/")[0] not in ALLOWED[folder]:
            faults.append(f"{path} includes {target}")

for path, targets in sorted(qt_includes.items()):
    if path.startswith("game/"):
        for target in targets:
            if not GAME_QT.match(target.split("/")[-1]):
                faults.append(f"{path} includes <{target}>, which the game value does not need")
    if path.startswith("net/"):
        for target in targets:
            if target.startswith("QtWidgets") or target.split("/")[-1] in WIDGETS:
                faults.append(f"{path} includes <{target}>, a header of Qt Widgets")

# A file and its header are one unit; a chain of includes that comes back to
# where it started is a circle.
def unit(path):
    return os.path.splitext(path)[0]

graph = {}
for path, targets in includes.items():
    graph.setdefault(unit(path), set()).update(
        unit(t) for t in targets if t in includes and unit(t) != unit(path))
state = {}

def visit(node, chain):
    state[node] = "open"
    chain.append(node)
    for nxt in sorted(graph.get(node, ())):
        if state.get(nxt) == "open":
            faults.append("include circle: " + " -> ".join(chain[chain.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt, chain)
    chain.pop()
    state[node] = "done"

for node in sorted(graph):
    if node not in state:
        visit(node, [])

for fault in faults:
    print(fault)
print(f"{len(includes)} files: " + ("layers hold" if not faults else f"{len(faults)} faults"))
sys.exit(1 if faults else 0)
