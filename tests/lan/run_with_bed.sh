#!/usr/bin/env bash
# Runs a test program inside namespace "a" of a fresh bed (see bed.sh), on
# that namespace's own D-Bus system bus, and takes the bed down afterwards.
# Exits 77 (skipped) with the reason only where namespaces cannot be made.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
reason=$("$here/bed.sh" check) || { echo "skipped: $reason"; exit 77; }
# The system's python3 is the one with Debian's python3-zeroconf.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for tool in avahi-daemon dbus-daemon avahi-publish "$python"; do
  command -v "$tool" > /dev/null || { echo "missing $tool: run scripts/deps.sh"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/dramlet-lanbed.XXXXXX")
trap '"$here/bed.sh" down "$dir"; rm -rf "$dir"' EXIT
"$here/bed.sh" up "$dir" || exit 1
"$here/bed.sh" run "$dir" a env LANBED_DIR="$dir" LANBED_SCRIPT="$here/bed.sh" \
  LANBED_ZC="$here/zc_peer.py" LANBED_PYTHON="$python" QT_QPA_PLATFORM=offscreen "$@"
