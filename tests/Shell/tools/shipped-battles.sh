#!/usr/bin/env bash
# Not a CI test: plays the shipped battle of each map given (interface mode 1, the shipped settings
# otherwise) headless to its end: Return through the fly-in and, when the configured side fights
# there, the deployment; then no order at all, the speed doubled five times (test mode). For each
# map it prints the end, the battle's length and the closing balance by army and unit type.
#
#   tests/Shell/tools/shipped-battles.sh [BUILD_DIR] [JOBS] [MAP ...]
#
# Defaults: build, 2, maps 0 and 1. Each run has its own scratch folder under $TMPDIR (kept when
# KEEP_RUNS=1); a battle that does not end within its real-time limit prints "stall".
set -u
build=$(realpath "${1:-build}")
jobs=${2:-2}
shift 2 2>/dev/null || shift $#
game="$build/game"
binary="$build/bin/zrhab"
maps_dir="$build/generated-data/maps"
limit_ms=${LIMIT_MS:-1200000}
[ -x "$binary" ] && [ -d "$game" ] || { echo "no game in $build" >&2; exit 2; }
root=$(mktemp -d "${TMPDIR:-/tmp}/shipped-battles.XXXXXX")

# $1: whether the battle has a deployment (the configured side is one of the map's nations).
script() {
    cat <<'STEPS'
wait log "Side final ordering" 600000
repeat
after 500 key RETURN
until log "EndFlyIn" 120000
STEPS
    [ "$1" = 1 ] && cat <<'STEPS'
repeat
after 500 key RETURN
until log "The battle starts" 60000
STEPS
    cat <<'STEPS'
after 500 key HOME
after 300 key MULTIPLY
after 300 key MULTIPLY
after 300 key MULTIPLY
after 300 key MULTIPLY
after 300 key MULTIPLY
wait log "The battle ends" 3600000
after 1000 quit
STEPS
}

run_map() {
    local map=$1 dir="$root/map$1"
    local nations bando deploys=0
    nations=$(printf "%s/map_%03d/RTS/Maps/map_%03d/RTSInitialNations.xml" "$maps_dir" "$map" "$map")
    bando=$(sed -nE 's/^BANDO=([0-9-]+).*/\1/p' "$game/ZRHab - config.ini")
    grep -q "<faction id=\"$bando\"" "$nations" 2>/dev/null && deploys=1
    mkdir -p "$dir" && cd "$dir" || return
    cp -al "$game/." . 2>/dev/null || cp -a "$game/." .
    rm -rf "ZRHab - config.ini" MainMenu SaveGames KeyboardPresets AppLog.txt
    mkdir MainMenu
    sed -e 's/^INTERFACE_MODE=.*/INTERFACE_MODE=1/' -e "s/^EXECUTION_TIME=.*/EXECUTION_TIME=$limit_ms/" \
        -e 's/^PRUEBAS=.*/PRUEBAS=1/' -e "s/^ID_MAPA=.*/ID_MAPA=$map/" -e 's/^INPUT_SCRIPT=.*/INPUT_SCRIPT="road.txt"/' \
        "$game/ZRHab - config.ini" > "ZRHab - config.ini"
    script "$deploys" > road.txt
    SDL_VIDEODRIVER=offscreen ZRHAB_NO_MESSAGEBOX=1 "$binary" > stdout.txt 2> stderr.txt
    local code=$? ends length
    ends=$(grep -a -m1 "The battle ends: " AppLog.txt | sed -E 's/.*The battle ends: //')
    length=$(grep -a -m1 "The battle lasted " AppLog.txt | sed -E 's/.*The battle lasted ([0-9.]+) battle-seconds.*/\1/')
    {
        echo "map $map: ${ends:-stall (exit=$code)}, ${length:-?} battle-seconds"
        grep -a "Balance de la batalla" AppLog.txt | sed -E 's/.*LogBattleTally : /  /'
    } > "$root/report$map.txt"
    cd "$root" && [ "${KEEP_RUNS:-0}" = 1 ] || rm -rf "$dir"
}

export -f run_map script
export root game binary maps_dir limit_ms
if [ $# -gt 0 ]; then printf "%s\n" "$@"; else printf "0\n1\n"; fi | xargs -P "$jobs" -I{} bash -c 'run_map {}'
for report in $(ls "$root"/report*.txt 2>/dev/null | sort -V); do cat "$report"; rm -f "$report"; done
[ "${KEEP_RUNS:-0}" = 1 ] || rmdir "$root" 2>/dev/null
