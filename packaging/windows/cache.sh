# Sourced by scripts/windows. Keeps the cross-built Qt and the static mingw
# libraries in ${DRAMLET_WIN_CACHE:-$HOME/.cache/dramlet-win}, each under a name
# made of its version and a hash of the recipe that built it, so that a changed
# recipe builds afresh and an unchanged one is reused. Source packages come from
# Debian's archive, through an apt with a state and a source list of its own.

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

# Prints the machine's Debian archive entries (deb lines of sources.list and
# its .list parts, stanzas of its .sources parts) as deb-src lines: only those
# of this release's suites, so that another vendor's archive is never asked
# for sources it does not have.
win_source_lines() {
  local release
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  local ours='s == r || s == r "-updates" || s == r "-security" || s == r "/updates"'
  {
    # One-line entries: deb [options] URI SUITE COMPONENTS...
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v r="$release" "
        function ours(s) { return $ours }
        \$1 == \"deb\" {
          line = \$0; sub(/^deb[ \t]+/, \"\", line); options = \"\"
          if (line ~ /^\\[/) { options = substr(line, 1, index(line, \"]\")) \" \"; line = substr(line, index(line, \"]\") + 1) }
          split(line, f, \" \"); if (ours(f[2])) print \"deb-src \" options line
        }"
    # deb822 stanzas, each file's separated by blank lines.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v r="$release" "
        function ours(s) { return $ours }
        function stanza(  n, u, m, x, i, j) {
          if (types ~ /(^| )deb( |\$)/ && enabled != \"no\") {
            n = split(uris, u, \" \"); m = split(suites, x, \" \")
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) if (ours(x[j]))
              print \"deb-src \" (key != \"\" ? \"[signed-by=\" key \"] \" : \"\") u[i] \" \" x[j] \" \" comps
          }
          types = uris = suites = comps = key = enabled = \"\"
        }
        /^[ \t]*\$/ { stanza(); next }
        /^#/ { next }
        {
          field = tolower(\$1); sub(/:\$/, \"\", field)
          value = \$0; sub(/^[^:]*:[ \t]*/, \"\", value)
          if (field == \"types\") types = value; else if (field == \"uris\") uris = value
          else if (field == \"suites\") suites = value; else if (field == \"components\") comps = value
          else if (field == \"signed-by\") key = value; else if (field == \"enabled\") enabled = tolower(value)
        }
        END { stanza() }" "$f"
    done
  } | sed 's/[ \t][ \t]*/ /g' | sort -u
}

# Downloads Debian source packages ("name=version" or "name") into the cache's
# src folder, once. apt runs as the caller, root or not, with a state, a
# package cache and a source list of its own under the cache (the machine's
# Debian entries as deb-src), so that nothing outside the cache is written or
# needs root. Returns 77, with the reason in the file
# $DRAMLET_WIN_SKIP_REASON when that is set, when the download cannot be made.
win_fetch_sources() {
  local dir=$win_cache/src apt_dir=$win_cache/apt
  local want=() p
  mkdir -p "$dir"
  for p in "$@"; do
    ls "$dir/${p%%=*}_"*.dsc >/dev/null 2>&1 || want+=("$p")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  : >"$apt_dir/sources.list"
  win_source_lines >"$apt_dir/sources.list.d/debian-src.list"
  local apt=(apt-get -q -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::State::status=/var/lib/dpkg/status -o Dir::Cache="$apt_dir/cache"
    -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o APT::Sandbox::User="$(id -un)" -o Acquire::Retries=3)
  local log=$apt_dir/apt.log rc=0
  echo "Downloading the Debian source packages ${want[*]} into $dir" >&2
  if [ ! -s "$apt_dir/sources.list.d/debian-src.list" ]; then
    echo "no Debian archive for this release in /etc/apt/sources.list or /etc/apt/sources.list.d" >"$log"
    rc=1
  else
    # apt-get update says a failed download in its output alone, with exit 0.
    "${apt[@]}" update >"$log" 2>&1 && ! grep -qE '^(E: |W: Failed to fetch|W: Some index files failed)' "$log" &&
      (cd "$dir" && "${apt[@]}" source --download-only "${want[@]}") >>"$log" 2>&1 || rc=1
  fi
  if [ $rc -ne 0 ]; then
    for p in "${want[@]}"; do rm -f "$dir/${p%%=*}_"*; done
    local why first archives
    first=$(grep -m1 -E '^(E|W): ' "$log" || tail -1 "$log")
    archives=$(awk '{ for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; break } }' \
      "$apt_dir/sources.list.d/debian-src.list" | sort -u | paste -sd' ')
    why="the Debian source packages ${want[*]} could not be downloaded (${first:-apt-get failed}):"
    why+=" let this machine reach Debian's archive${archives:+ ($archives)} once,"
    why+=" or put them (each .dsc with its files) into $dir"
    echo "$why" >&2
    [ -n "${DRAMLET_WIN_SKIP_REASON:-}" ] && echo "$why" >"$DRAMLET_WIN_SKIP_REASON"
    return 77
  fi
  rm -rf "$apt_dir"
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
  win_fetch_sources "qt6-base=$ver" >&2 || return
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
  win_fetch_sources benchmark miniupnpc >&2 || return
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
