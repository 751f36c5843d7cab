#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Skips what is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  python3  # scripts/check-layers.py
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri  # the OpenGL device; Mesa draws its tests headless
  libmimalloc-dev
  libzip-dev libexpat1-dev zlib1g-dev
  libstb-dev libsquish-dev
  libopenal-dev  # the sound layer; tests mix through its loopback device
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  liblua5.1-0-dev libboost-dev dpkg-dev
  libmeshoptimizer-dev  # triangle strips
  libfreetype-dev libfontconfig-dev fonts-wine  # text; fonts-wine gives the Tahoma-compatible face
  xvfb x11-apps  # a virtual X server for the window tests; xwd captures what it shows
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# luabind: Debian's binary is linked to Lua 5.2, so the build compiles Debian's luabind source
# package against Lua 5.1. The source is fetched outside git into .deps/.
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/.deps"
if ! ls -d "$deps"/luabind-*/src >/dev/null 2>&1; then
  if ! apt-get source --print-uris luabind >/dev/null 2>&1; then
    # Enable source entries by copying the machine's own package entries.
    src_list=/etc/apt/sources.list.d/zrhab-deb-src.sources
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      [ "$f" = "$src_list" ] && continue
      sed -n '/^Types:.*\bdeb\b/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/' >> "$tmp"
      echo >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp.list" || true
      [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/zrhab-deb-src.list
    fi
    [ -s "$tmp" ] && $SUDO cp "$tmp" "$src_list"
    rm -f "$tmp" "$tmp.list"
    $SUDO apt-get update -q
  fi
  mkdir -p "$deps"
  (cd "$deps" && apt-get source -q luabind)
fi
