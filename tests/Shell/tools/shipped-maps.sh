#!/usr/bin/env bash
# Not a CI test: loads the shipped battle of every map of the game folder headless with the shipped
# settings (interface mode 1 as the map's own battle) and leaves once the sides have their start
# points. For each map it prints the units the map's objects file lists, the
# units the load made and failed, the units by army of the closing balance, and the nations that
# got a side; "ok" when every listed unit stands and belongs to a nation with a side.
#
#   tests/Shell/tools/shipped-maps.sh [BUILD_DIR] [JOBS] [MAP ...]
#
# Defaults: build, 3, every map of BUILD_DIR/generated-data/maps. Each run has its own scratch
# folder under $TMPDIR (kept when KEEP_RUNS=1).
set -u
build=$(realpath "${1:-build}")
jobs=${2:-3}
shift 2 2>/dev/null || shift $#
game="$build/game"
binary="$build/bin/zrhab"
maps_dir="$build/generated-data/maps"
[ -x "$binary" ] && [ -d "$game" ] || { echo "no game in $build" >&2; exit 2; }
root=$(mktemp -d "${TMPDIR:-/tmp}/shipped-maps.XXXXXX")

script() {
    cat <<'STEPS'
wait log "Side final ordering" 600000
after 3000 quit
STEPS
}

run_map() {
    local map=$1 dir="$root/map$1"
    local folder
    folder=$(printf "%s/map_%03d/RTS/Maps/map_%03d" "$maps_dir" "$map" "$map")
    mkdir -p "$dir" && cd "$dir" || return
    cp -al "$game/." . 2>/dev/null || cp -a "$game/." .
    rm -rf "ZRHab - config.ini" MainMenu SaveGames KeyboardPresets AppLog.txt
    mkdir MainMenu
    sed -e 's/^INTERFACE_MODE=.*/INTERFACE_MODE=1/' -e 's/^EXECUTION_TIME=.*/EXECUTION_TIME=600000/' \
        -e "s/^ID_MAPA=.*/ID_MAPA=$map/" -e 's/^INPUT_SCRIPT=.*/INPUT_SCRIPT="road.txt"/' \
        "$game/ZRHab - config.ini" > "ZRHab - config.ini"
    script > road.txt
    SDL_VIDEODRIVER=offscreen ZRHAB_NO_MESSAGEBOX=1 "$binary" > stdout.txt 2> stderr.txt
    local code=$?
    # Unit lines of the objects file: kind 0 first on the line.
    local listed
    listed=$(grep -c -E '^[[:space:]]*0[[:space:]]' "$folder/Objects.fld" 2>/dev/null)
    local load made failed armies sides verdict
    load=$(grep -a -m1 -E "LoadMapObjects : [0-9]+ unidades" AppLog.txt)
    made=$(sed -nE 's/.*: ([0-9]+) unidades,.*/\1/p' <<<"$load")
    failed=$(sed -nE 's/.*; ([0-9]+) fallidos.*/\1/p' <<<"$load")
    armies=$(grep -a -m1 "Balance de la batalla: " AppLog.txt | grep -oE "ejercito [0-9]+: [0-9]+ unidades" |
             sed -E 's/ejercito ([0-9]+): ([0-9]+) unidades/\1:\2/' | tr '\n' ' ')
    sides=$(grep -a "PlayerUnitsInitialSetup : Nation: " AppLog.txt | sed -E 's/.*Nation: ([0-9]+) Side: (-?[0-9]+).*/\1/' |
            sort -n | uniq | tr '\n' ' ')
    verdict=ok
    [ -n "$made" ] && [ "$made" = "$listed" ] && [ "$failed" = 0 ] || verdict=short
    local total=0 a
    for a in $armies; do
        total=$((total + ${a#*:}))
        [[ " $sides " == *" ${a%%:*} "* ]] || verdict="army-${a%%:*}-without-side"
    done
    [ "$total" = "$listed" ] || [ "$verdict" != ok ] || verdict="balance-$total"
    grep -a -q "Side final ordering" AppLog.txt || verdict="no-load(exit=$code)"
    echo "$map listed=$listed made=${made:-?} failed=${failed:-?} armies=[${armies% }] sides=[${sides% }] $verdict"
    cd "$root" && [ "${KEEP_RUNS:-0}" = 1 ] || rm -rf "$dir"
}

export -f run_map script
export root game binary maps_dir
if [ $# -gt 0 ]; then
    printf "%s\n" "$@"
else
    find "$maps_dir" -maxdepth 1 -name 'map_*' -type d | sed -E 's/.*map_0*([0-9]+)$/\1/' | sort -n
fi | xargs -P "$jobs" -I{} bash -c 'run_map {}' | sort -n
[ "${KEEP_RUNS:-0}" = 1 ] || rmdir "$root" 2>/dev/null
