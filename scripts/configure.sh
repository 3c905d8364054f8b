#!/usr/bin/env bash
# configure.sh linux|linux-release|win64|win32 BUILD_DIR [extra cmake args]
set -eu
kind=$1; dir=$2; shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
# The test trees (linux, win64) fetch their update manifest from a local
# address where nothing answers, so no test or demo run reaches the site.
local_update=-DCARDIVANE_UPDATE_URL=http://127.0.0.1:9/download/update/marlowen_update.txt
case "$kind" in
  linux)         args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDIVANE_SANITIZE=ON "$local_update") ;;
  linux-release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  win64)         args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-$kind.cmake" "$local_update") ;;
  win32)         args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-$kind.cmake") ;;
  *) echo "configure.sh: unknown kind $kind" >&2; exit 2 ;;
esac
cmake -G Ninja -S "$src" -B "$dir" "${args[@]}" "$@" >/dev/null
