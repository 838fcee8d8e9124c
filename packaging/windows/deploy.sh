#!/usr/bin/env bash
# Lays out a cross-built program as it runs on Windows: the executables, every
# DLL they import that Windows itself does not have (Qt's, mingw's runtime),
# found recursively from the import tables, and the Qt plugins a window needs
# (the windows platform and the windowsvista style) in the folders Qt looks in
# next to the executable. Debian has no windeployqt for a Linux host.
# Usage: deploy.sh QT_PREFIX DEST FILE...   (extra plugin names in DRAMLET_WIN_PLUGINS)
set -euo pipefail
qt=$1 dest=$2
shift 2
search=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll ${DRAMLET_WIN_PLUGINS:-})
declare -A seen=()
rm -rf "$dest"
mkdir -p "$dest"

# Copies into FOLDER the DLLs FILE imports that are not Windows' own, and theirs.
imports() {
  local file=$1 dll d found
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}'); do
    [ -n "${seen[${dll,,}]:-}" ] && continue
    seen[${dll,,}]=1
    found=
    for d in "${search[@]}"; do
      [ -f "$d/$dll" ] && { found=$d/$dll; break; }
    done
    [ -z "$found" ] && continue # a system DLL: kernel32, user32, ws2_32, winmm ...
    cp "$found" "$dest/"
    imports "$found"
  done
}

for file in "$@"; do
  cp "$file" "$dest/"
  imports "$file"
done
for p in "${plugins[@]}"; do
  mkdir -p "$dest/$(dirname "$p")"
  cp "$qt/plugins/$p" "$dest/$p"
  imports "$qt/plugins/$p"
done
# Qt's own texts (the standard buttons) in each language the program has, from
# Debian's qt6-translations-l10n; qt.conf makes the program's folder Qt's
# prefix, so that they are found in its translations folder.
mkdir -p "$dest/translations"
for ts in "$(dirname "$0")"/../../translations/dramlet_*.ts; do
  language=${ts##*/dramlet_}
  language=${language%.ts}
  qm=/usr/share/qt6/translations/qtbase_$language.qm
  if [ -f "$qm" ]; then cp "$qm" "$dest/translations/"; fi
done
printf '[Paths]\nPrefix=.\n' >"$dest/qt.conf"
# Debian's mingw runtime and Qt keep their symbols (libstdc++-6.dll is 23 MB).
find "$dest" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
