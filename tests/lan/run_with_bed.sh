#!/usr/bin/env bash
# Runs a test program inside namespace "a" of a fresh bed (see bed.sh), on
# that namespace's own D-Bus system bus, and takes the bed down afterwards.
# A user other than root runs it as root of a user namespace of its own (see
# tests/support/in_namespaces.sh). Exits 77 (skipped), saying why, only where
# namespaces cannot be made or a daemon of the bed is not installed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DRAMLET_IN_NAMESPACES:-}" ] || exec "$here/../support/in_namespaces.sh" "$0" "$@"
# The system's python3 is the one with Debian's python3-zeroconf.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
reason=$(LANBED_PYTHON=$python "$here/bed.sh" check) || { echo "skipped: $reason"; exit 77; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/dramlet-lanbed.XXXXXX")
trap '"$here/bed.sh" down "$dir"; rm -rf "$dir"' EXIT
"$here/bed.sh" up "$dir" || exit 1
"$here/bed.sh" run "$dir" a env LANBED_DIR="$dir" LANBED_SCRIPT="$here/bed.sh" \
  LANBED_ZC="$here/zc_peer.py" LANBED_PYTHON="$python" QT_QPA_PLATFORM=offscreen "$@"
