#!/usr/bin/env bash
# Builds Qt 6 base for Windows (mingw-w64, posix threads) from Debian's qt6-base source, static and
# release, with only what the launcher and its window tests use: Core, Gui, Widgets, Test, the
# Windows platform plugin and the PNG and ICO image formats. The host's own Qt tools (moc, rcc,
# uic) serve the cross-build.
#   qt.sh <unpacked qt6-base source> <install folder> <work folder> <toolchain file>
set -euo pipefail
source_dir="$1" prefix="$2" work="$3" toolchain="$4"

# Debian's source leaves out the Wintab headers that tablet events need; nothing here uses them.
# OpenGL is switched off as an input too (configure otherwise reports its tests as failed).
# Dynamic OpenGL is switched off with OpenGL: on its own it stays on, and the Windows platform
# plugin cannot build it without OpenGL. So is the DirectWrite font database, whose code Qt builds
# only with Direct2D (the platform plugin uses the GDI one unless asked).
cmake -S "$source_dir" -B "$work/qt-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_freetype=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_accessibility=ON \
  >"$work/qt-configure.log"
cmake --build "$work/qt-build" --parallel "$(nproc)" >"$work/qt-build.log"
cmake --install "$work/qt-build" >"$work/qt-install.log"
