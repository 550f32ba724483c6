#!/usr/bin/env bash
# Builds libcurl (HTTP and HTTPS only, TLS through Windows' own Schannel) and libzip (deflate
# through mingw's zlib, Windows' own crypto) for Windows from Debian's source packages.
#   curl-libzip.sh <unpacked curl source> <unpacked libzip source> <install folder> <work folder> <toolchain file>
set -euo pipefail
curl_src="$1" libzip_src="$2" prefix="$3" work="$4" toolchain="$5"
triplet=x86_64-w64-mingw32

common=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF
)

cmake -S "$curl_src" -B "$work/curl-build" "${common[@]}" \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
  -DHTTP_ONLY=ON -DENABLE_UNIX_SOCKETS=OFF -DBUILD_CURL_EXE=OFF -DENABLE_MANUAL=OFF \
  -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none >"$work/curl-configure.log"
cmake --build "$work/curl-build" --parallel "$(nproc)" >"$work/curl-build.log"
cmake --install "$work/curl-build" >/dev/null

cmake -S "$libzip_src" -B "$work/libzip-build" "${common[@]}" \
  -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triplet/include" \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >"$work/libzip-configure.log"
cmake --build "$work/libzip-build" --parallel "$(nproc)" >"$work/libzip-build.log"
cmake --install "$work/libzip-build" >/dev/null
# libzip's installed package leaves its zlib dependency commented out and does not tell users
# of the static library to drop dllimport: mend both.
config="$prefix/lib/cmake/libzip/libzip-config.cmake"
sed -i -e 's|^#include(CMakeFindDependencyMacro)|include(CMakeFindDependencyMacro)|' \
  -e 's|^#find_dependency(ZLIB::ZLIB)|find_dependency(ZLIB)|' "$config"
cat >>"$config" <<'CMAKE'
set_property(TARGET libzip::zip APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZIP_STATIC)
CMAKE
