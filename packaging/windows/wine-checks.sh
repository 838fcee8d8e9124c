#!/usr/bin/env bash
# The checks of the Windows build that run under wine, in the private network
# namespace this is started in (scripts/windows starts it with unshare), with a
# wine prefix made afresh for it, so that its wineserver runs in this namespace
# and every socket a test opens stays on this namespace's loopback.
#   tests      the test programs under ctest (through cmake/windows/wine-run),
#              its report in BUILD_WIN/wine-tests.xml
#   e2e        a game between the Windows and the Linux match drivers
#   installer  installs dramlet-setup.exe silently (in German, the language a
#              first install is taken to have chosen), checks the installed
#              program's resources and the Uninstall entry, starts the program on
#              a private X display and keeps a screenshot of it, then uninstalls
#              it silently; checks what each step left behind, and that the
#              player's scores and settings stay
# Usage: wine-checks.sh BUILD_WIN QT LINUX_MATCH_DRIVER CHECK...
# Exits non-zero when any check fails; says which.
set -uo pipefail
build=$1 qt=$2 linux_driver=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wine=/usr/lib/wine/wine64
if ip -o link show | grep -qv ': lo:'; then
  echo "wine-checks: run me in a private network namespace" >&2
  exit 97
fi
ip link set lo up
export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
xvfb_pid=
finish() {
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  # Debian's wine keeps the server's folder in /tmp under a name the prefix's
  # file "wineserver" holds; with the server gone it is of no more use.
  local dir
  dir=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) && [[ $dir == wine-?????? ]] && rm -rf "/tmp/$dir"
  [ "${DRAMLET_KEEP_WINEPREFIX:-0}" = 1 ] || rm -rf "$WINEPREFIX"
}
trap finish EXIT
# Starts a private Xvfb on a display number it picks itself (a fixed :N may be a
# leftover server of another run: /tmp/.X11-unix is shared between namespaces).
start_xvfb() {
  local f
  f=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$f" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$f")
  rm -f "$f"
}

# The display comes first: wine's desktop process, started with the first
# program, keeps the display it found then, and with none there every later
# window fails ("no driver could be loaded").
start_xvfb
# The prefix, made before any test program is listed or run: first one
# wineserver for the whole run (persistent, so that it never ends between two
# programs and a program never meets one that is ending), then the prefix
# itself, then wine's own background programs, started now with no pipe of
# ours: started by the first test instead, they would keep its output pipe
# open, and ctest would wait for it until the time-out. Each step is bounded
# and checked, and a failure shows what Wine printed. cmake/windows/wine-run
# runs nothing until the prefix is marked ready.
make_prefix() {
  local log=$build/wine-prefix.log
  : >"$log"
  step() {  # step SECONDS WHAT COMMAND...
    local bound=$1 what=$2 rc=0
    shift 2
    echo "== $what" >>"$log"
    WINEDEBUG=err+all,fixme-all timeout "$bound" "$@" </dev/null >>"$log" 2>&1 || rc=$?
    [ $rc -eq 0 ] && return 0
    echo "wine prefix: $what failed (exit $rc$([ $rc -eq 124 ] && echo ", after $bound s")); Wine printed:"
    tail -40 "$log"
    return 1
  }
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  step 60 "wineserver -p" wineserver -p &&
    step 900 "wineboot --init" "$wine" wineboot --init &&
    step 300 "wine cmd /c exit" "$wine" cmd /c exit &&
    touch "$WINEPREFIX/.dramlet-ready" &&
    echo "wine prefix made in $((SECONDS - prefix_start)) s"
}
prefix_start=$SECONDS
if ! make_prefix; then
  echo "wine checks failed: the wine prefix could not be made, so none of $* ran"
  exit 1
fi

check_tests() {
  # Wine itself now and then fails to start a program on a busy machine, with
  # nothing printed: a test that fails is run once more, and a fault of the
  # program's fails both times. Every first failure is still shown above.
  DRAMLET_WINE_RUN_FILES=1 ctest --test-dir "$build" --output-on-failure -j"${DRAMLET_JOBS:-6}" -LE e2e --timeout 300 \
    --repeat until-pass:2 --output-junit "$build/wine-tests.xml"
}

check_e2e() {
  python3 "$root/tests/e2e/windows_copy.py" "$linux_driver" "$build/match_driver.exe" \
    "$root/cmake/windows/wine-run" "$qt"
}

# The data of a registry entry, as "reg query KEY /v NAME" prints it.
reg_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -F '    ' -v name="$2" '$2 == name { print $4 }'
}

# Says which of the lines on standard input (extended regular expressions,
# each of which must match a whole line) are missing from TEXT; fails if any is.
expect_lines() {
  local what=$1 text=$2 line ok=0
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -Eqx -- "$line" <<<"$text" || { echo "$what: no line $line"; ok=1; }
  done
  [ $ok -eq 0 ] || { echo "$what: it has:"; sed 's/^/  /' <<<"$text"; }
  return $ok
}

# What Windows reads from the installed dramlet.exe, and from the installer's
# own version information, one line for each language it has.
check_resources() {
  local exe=$1 out version copyright ok=0
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  copyright=$(grep -m1 '^Copyright ' "$root/LICENSE")
  local major=${version%%.*} rest=${version#*.} minor patch
  minor=${rest%%.*} patch=${rest#"$minor"}
  patch=${patch#.}
  local dotted=$major\.$minor\.${patch:-0}\.0 v=${version//./\\.}
  out=$("$wine" "$build/exe_resources.exe" "$exe" | tr -d '\r') || { echo "resources: none read from $exe"; return 1; }
  expect_lines "dramlet.exe's resources" "$out" <<EOF2 || ok=1
version: $dotted
0409 ProductName: Dramlet
0407 ProductName: Dramlet
040C ProductName: Dramlet
0409 FileVersion: $v
0409 ProductVersion: $v
0409 LegalCopyright: ${copyright//[()]/.}
0409 CompanyName: The Dramlet team
0409 FileDescription: Dramlet, checkers over the network
0407 FileDescription: Dramlet, Dame über das Netzwerk
040C FileDescription: Dramlet, jeu de dames en réseau
icons: [1-9][0-9]*
icon sizes: 16 32 48 64 128 256
dpiAware: true
dpiAwareness: PerMonitorV2, System
supportedOS: \{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A\}
assembly: Microsoft\.Windows\.Common-Controls,.*version="6\..*"
EOF2
  out=$("$wine" "$build/exe_resources.exe" "Z:${build//\//\\}\\dramlet-setup.exe" | tr -d '\r') ||
    { echo "resources: none read from the installer"; return 1; }
  expect_lines "the installer's languages" "$out" <<EOF2 || ok=1
0409 FileDescription: Dramlet installer
0407 FileDescription: Dramlet-Installationsprogramm
040C FileDescription: Programme d'installation de Dramlet
EOF2
  [ $ok -eq 0 ] && echo "resources: version in three languages, icon, manifest read back as Windows reads them"
  return $ok
}

check_installer() {
  local setup=$build/dramlet-setup.exe dir='C:\Program Files\Dramlet'
  local unix=$WINEPREFIX/drive_c/Program\ Files/Dramlet
  local menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Dramlet.lnk
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dramlet'
  local shot=$build/dramlet-installed.png ok=0
  # An installer finds the language of an earlier one kept with the Uninstall
  # entry; German here, so that a missing German shows as an English install.
  "$wine" reg add "$key" /v "Installer Language" /d 1031 /f >/dev/null 2>&1
  timeout 180 "$wine" "$setup" /S || { echo "installer: exit $?"; return 1; }
  [ -f "$unix/dramlet.exe" ] || { echo "installer: no dramlet.exe in $dir"; ok=1; }
  [ -f "$unix/platforms/qwindows.dll" ] || { echo "installer: no windows platform plugin"; ok=1; }
  [ -f "$menu" ] || { echo "installer: no Start menu entry"; ok=1; }
  "$wine" reg query "$key" /v UninstallString >/dev/null 2>&1 ||
    { echo "installer: no entry under Uninstall"; ok=1; }
  echo "installed: $(find "$unix" -type f | wc -l) files, $(du -sh "$unix" | cut -f1)"
  [ $ok -eq 0 ] || return 1
  check_resources "$dir\dramlet.exe" || ok=1
  # The Uninstall entry: the size of what was installed, in KB (within a tenth
  # of the files' own sizes), and the installed program as its icon.
  local size kb icon
  size=$(reg_value "$key" EstimatedSize)
  kb=$(find "$unix" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
  if [[ $size != 0x* ]] || [ $((size)) -le 0 ] || [ $((size * 10)) -lt $((kb * 9)) ] || [ $((size * 10)) -gt $((kb * 11)) ]; then
    echo "installer: EstimatedSize is '${size:-missing}', the files make $kb KB"; ok=1
  fi
  icon=$(reg_value "$key" DisplayIcon)
  [ "${icon%,0}" = "$dir\dramlet.exe" ] || { echo "installer: DisplayIcon is '${icon:-missing}', not $dir\dramlet.exe"; ok=1; }
  # Spoken in German: its language kept, the Start menu entry's comment in it.
  [ "$(reg_value "$key" "Installer Language")" = 1031 ] ||
    { echo "installer: the language kept is '$(reg_value "$key" "Installer Language")', not German (1031)"; ok=1; }
  python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$menu" "Mit einem Freund über das Netzwerk Dame spielen und chatten" ||
    { echo "installer: the Start menu entry's comment is not the German one"; ok=1; }
  [ $ok -eq 0 ] || return 1
  echo "installed: EstimatedSize $((size)) KB, DisplayIcon $icon, in German"

  # The installed program, started from where the installer put it, on the
  # windows platform: its window must appear.
  (cd "$unix" && exec timeout 90 "$wine" ./dramlet.exe) &
  local app=$! shown=1
  for _ in $(seq 120); do
    timeout 10 xwininfo -name Dramlet >/dev/null 2>&1 && { shown=0; break; }
    sleep 0.5
  done
  sleep 4 # let it paint
  timeout 30 import -window root "$shot" 2>/dev/null
  timeout 10 xwininfo -name Dramlet 2>/dev/null | grep -E 'Window id|Width|Height' 
  kill "$app" 2>/dev/null # timeout passes it on to the program
  wait "$app" 2>/dev/null
  [ $shown -eq 0 ] || { echo "installed program: no window named Dramlet within a minute"; return 1; }
  echo "installed program: window shown, screenshot $shot"

  # The player's scores, as the program keeps them: a silent uninstall keeps
  # them. (It settles that before it removes any file.)
  local settings='HKCU\Checkers.ini\Scores'
  "$wine" reg add "$settings" /v Wins /t REG_DWORD /d 7 /f >/dev/null 2>&1
  # The uninstaller copies itself away and returns at once: its copy goes on.
  timeout 120 "$wine" "$unix/uninstall.exe" /S
  for _ in $(seq 240); do [ -e "$unix" ] || break; sleep 0.5; done
  [ -e "$unix" ] && { echo "uninstaller: left $(find "$unix" | head -5)"; ok=1; }
  [ -e "$menu" ] && { echo "uninstaller: left the Start menu entry"; ok=1; }
  "$wine" reg query "$key" >/dev/null 2>&1 && { echo "uninstaller: left the Uninstall entry"; ok=1; }
  [ "$(reg_value "$settings" Wins)" = 0x7 ] ||
    { echo "uninstaller: the scores under HKEY_CURRENT_USER\Checkers.ini are gone"; ok=1; }
  [ $ok -eq 0 ] && echo "uninstalled: folder, Start menu entry and Uninstall entry gone, scores and settings kept"
  return $ok
}

failed=()
for check in "$@"; do
  echo "== wine: $check"
  start=$SECONDS
  if "check_$check"; then
    echo "== wine: $check passed ($((SECONDS - start)) s)"
  else
    echo "== wine: $check FAILED ($((SECONDS - start)) s)"
    failed+=("$check")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "wine checks failed: ${failed[*]}"; exit 1; }
