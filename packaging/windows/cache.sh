# Sourced by scripts/windows. Keeps the cross-built Qt and the static mingw
# libraries in ${DRAMLET_WIN_CACHE:-$HOME/.cache/dramlet-win}, each under a name
# made of its version and a hash of the recipe that built it, so that a changed
# recipe builds afresh and an unchanged one is reused. Source packages come from
# Debian's archive through a deb-src entry that exists only while they download.

win_cache=${DRAMLET_WIN_CACHE:-$HOME/.cache/dramlet-win}
win_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
win_toolchain=$(cd "$win_here/../../cmake/windows" && pwd)/mingw-w64-x86_64.cmake

# Runs a command with the cache locked, so that two builds never fill it at once.
win_locked() {
  mkdir -p "$win_cache"
  (
    flock 9
    "$@"
  ) 9>"$win_cache/.lock"
}

# Prints the first 12 hex digits of the sha256 of the given files.
win_recipe_hash() { cat "$@" | sha256sum | cut -c1-12; }

# Downloads Debian source packages ("name=version" or "name") into the cache's
# src folder, once; the deb-src entry is added for the download and removed after.
win_fetch_sources() {
  local dir=$win_cache/src list=/etc/apt/sources.list.d/dramlet-win-src.sources
  local want=() p
  mkdir -p "$dir"
  for p in "$@"; do
    ls "$dir/${p%%=*}_"*.dsc >/dev/null 2>&1 || want+=("$p")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  else
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed 's/^deb /deb-src /' >"${list%.sources}.list"
  fi
  local rc=0
  apt-get -o DPkg::Lock::Timeout=600 update -qq &&
    (cd "$dir" && apt-get -o DPkg::Lock::Timeout=600 source --download-only -qq "${want[@]}") || rc=1
  rm -f "$list" "${list%.sources}.list"
  apt-get -o DPkg::Lock::Timeout=600 update -qq || true
  return $rc
}

# Unpacks the cached source package NAME into DIR and prints the unpacked folder.
win_unpack() {
  local dsc
  dsc=$(ls "$win_cache/src/$1_"*.dsc | head -1)
  dpkg-source --no-check -x "$dsc" "$2/$1" >/dev/null
  echo "$2/$1"
}

# Prints the prefix of the cross-built Qt, building it first when the cache has
# none for this recipe. The host's Qt tools must be the same version as the source.
win_qt() {
  local ver key prefix work log
  ver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
  key=$(win_recipe_hash "$win_here/build-qt.sh" "$win_toolchain")
  prefix=$win_cache/qt-${ver%%+*}-mingw-$key
  if [ -f "$prefix/.complete" ]; then echo "$prefix"; return 0; fi
  win_fetch_sources "qt6-base=$ver" >&2 || return 1
  rm -rf "$prefix"
  work=$(mktemp -d "$win_cache/qt-work.XXXX")
  log=$win_cache/qt-build.log
  echo "Building Qt ${ver%%+*} for Windows into $prefix (log: $log)" >&2
  local src
  src=$(win_unpack qt6-base "$work") &&
    "$win_here/build-qt.sh" "$src" "$work/build" "$prefix" "${DRAMLET_QT_JOBS:-$(nproc)}" >"$log" 2>&1 ||
    { tail -40 "$log" >&2; rm -rf "$work"; return 1; }
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}

# Prints the prefix of the static mingw libraries (GoogleTest, Google Benchmark,
# miniupnpc), building them first when the cache has none for this recipe.
win_deps() {
  local key prefix work log
  key=$(win_recipe_hash "$win_here/build-deps.sh" "$win_toolchain")
  prefix=$win_cache/deps-mingw-$key
  if [ -f "$prefix/.complete" ]; then echo "$prefix"; return 0; fi
  win_fetch_sources benchmark miniupnpc >&2 || return 1
  rm -rf "$prefix"
  work=$(mktemp -d "$win_cache/deps-work.XXXX")
  log=$win_cache/deps-build.log
  echo "Building GoogleTest, Google Benchmark and miniupnpc for Windows into $prefix (log: $log)" >&2
  local bench upnpc
  bench=$(win_unpack benchmark "$work") && upnpc=$(win_unpack miniupnpc "$work") &&
    "$win_here/build-deps.sh" "$bench" "$upnpc" "$work" "$prefix" "${DRAMLET_JOBS:-6}" >"$log" 2>&1 ||
    { tail -40 "$log" >&2; rm -rf "$work"; return 1; }
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}
