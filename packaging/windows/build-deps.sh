#!/usr/bin/env bash
# Cross-builds the static mingw libraries the Windows build links: GoogleTest
# (/usr/src/googletest from the googletest package), Google Benchmark and
# miniupnpc (unpacked Debian source packages), installed into PREFIX.
# Usage: build-deps.sh BENCHMARK_SRC MINIUPNPC_SRC WORK_DIR PREFIX JOBS
set -euo pipefail
bench=$1; upnpc=$2; work=$3; prefix=$4; jobs=$5
here=$(cd "$(dirname "$0")" && pwd)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/windows/mingw-w64-x86_64.cmake")
build() {  # build NAME SOURCE CMAKE_ARGS...
  local name=$1 src=$2; shift 2
  cmake -S "$src" -B "$work/$name" "${common[@]}" "$@"
  cmake --build "$work/$name" --parallel "$jobs"
  cmake --install "$work/$name"
}
build gtest /usr/src/googletest -Dgtest_disable_pthreads=OFF
# Debian's patch drops the git lookup of the version: without GIT_VERSION,
# set_target_properties(VERSION) fails with "incorrect number of arguments".
build benchmark "$bench" -DGIT_VERSION=1.7.1 -DBENCHMARK_ENABLE_TESTING=OFF \
  -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF
build miniupnpc "$upnpc" -DUPNPC_BUILD_SHARED=OFF -DUPNPC_BUILD_STATIC=ON -DUPNPC_BUILD_TESTS=OFF \
  -DUPNPC_BUILD_SAMPLE=ON
mkdir -p "$prefix/bin"
cp "$work/miniupnpc/upnpc-static.exe" "$prefix/bin/"
