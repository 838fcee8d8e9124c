#!/usr/bin/env bash
# Cross-builds Debian's qt6-base source for x86_64-w64-mingw32 with the host's
# Qt tools (same version) as QT_HOST_PATH: Core, Gui, Widgets and Network, the
# windows, offscreen and minimal platform plugins and the windowsvista style;
# Test too, for the tests that press keys as the platform delivers them.
# Usage: build-qt.sh SOURCE_DIR BUILD_DIR PREFIX JOBS
#
# Why the flags:
#  -no-feature-tabletevent    the +dfsg tarball has no src/3rdparty/wintab, which the
#                             windows plugin's tablet code includes.
#  -no-feature-direct2d       the direct2d plugin is not needed; with it off,
#  -no-feature-directwrite3   must go too, or qwindows.dll fails to link
#                             (QWindowsDirectWriteFontDatabase is then missing).
#  -qt-freetype               the offscreen plugin (the window tests use it) needs FreeType.
#  QT_HOST_PATH_CMAKE_DIR     Debian keeps the host Qt6*Tools packages in
#                             /usr/lib/x86_64-linux-gnu/cmake.
set -euo pipefail
src=$(realpath "$1"); build=$2; prefix=$3; jobs=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build"
cd "$build"
"$src/configure" -prefix "$prefix" -release -shared \
  -xplatform win32-g++ -qt-host-path /usr \
  -nomake examples -nomake tests -nomake benchmarks \
  -no-opengl -no-dbus -no-icu -no-openssl -no-zstd -no-libjpeg \
  -qt-zlib -qt-libpng -qt-harfbuzz -qt-pcre -qt-doubleconversion -qt-freetype \
  -no-feature-sql -no-feature-xml -no-feature-concurrent \
  -no-feature-printsupport -no-feature-tabletevent -no-feature-direct2d \
  -no-feature-directwrite3 \
  -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/windows/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$jobs"
cmake --install .
