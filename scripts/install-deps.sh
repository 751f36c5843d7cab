#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Skips what is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  python3  # scripts/check-layers.py
  clang libclang-rt-14-dev
  lld  # links the test programs in a third of gold's time
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri  # the OpenGL device; Mesa draws its tests headless
  libmimalloc-dev
  libzip-dev libexpat1-dev zlib1g-dev
  libstb-dev libsquish-dev libjpeg62-turbo-dev  # pictures: stb for TGA, BMP and GIF, libjpeg-turbo for JPEG
  libopenal-dev  # the sound layer; tests mix through its loopback device
  libenet-dev  # the network peers
  libssl-dev  # the lobby connection's TLS
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  liblua5.1-0-dev libboost-dev dpkg-dev
  libmeshoptimizer-dev  # triangle strips
  libfreetype-dev libfontconfig-dev fonts-wine  # text; fonts-wine gives the Tahoma-compatible face
  # The free faces the font substitution table puts in place of the faces the game names
  # (docs/fonts.md).
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 fonts-linuxlibertine
  xvfb x11-apps xdotool  # a virtual X server for the window tests; xwd captures what it shows, xdotool drives it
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

# Another package manager (an unattended upgrade, a software centre, a second set-up) may hold
# apt's locks: wait for it, up to APT_LOCK_WAIT seconds, rather than fail.
APT_LOCK_WAIT="${APT_LOCK_WAIT:-1800}"
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@"
}
# apt-get waits for the dpkg lock by itself, but not for the package lists' lock that "update"
# takes: the update is tried again while another program holds that one.
apt_update() {
  local log deadline=$((SECONDS + APT_LOCK_WAIT)) told=""
  log="$(mktemp)"
  until apt_get update -q 2>"$log"; do
    if grep -q "Could not get lock" "$log" && [ "$SECONDS" -lt "$deadline" ]; then
      if [ -z "$told" ]; then
        echo "Waiting for another package manager to release apt's package lists..." >&2
        told=1
      fi
      sleep 2
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  done
  cat "$log" >&2
  rm -f "$log"
}

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_update
  apt_get install -y -q --no-install-recommends "${missing[@]}"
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
    added=()
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp.list" || true
      if [ -s "$tmp.list" ]; then
        $SUDO cp "$tmp.list" /etc/apt/sources.list.d/zrhab-deb-src.list
        added+=(/etc/apt/sources.list.d/zrhab-deb-src.list)
      fi
    fi
    if [ -s "$tmp" ]; then
      $SUDO cp "$tmp" "$src_list"
      added+=("$src_list")
    fi
    rm -f "$tmp" "$tmp.list"
    # Said aloud: the set-up changes the machine's apt configuration here.
    echo "Added the source-package list ${added[*]:-(none: no package entries to copy)} to fetch luabind's source"
    apt_update
  fi
  mkdir -p "$deps"
  (cd "$deps" && apt-get source -q luabind)
fi
