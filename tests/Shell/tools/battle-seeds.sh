#!/usr/bin/env bash
# Not a CI test: plays the single-player custom battle (map 1, the player as nation 3 against the
# computer's nation 0, both armies bought automatically from TEST_PURCHASE_SEED) headless once per
# seed, at the test mode's highest speed, and prints seed, winner, degree and battle length.
#
#   tests/Shell/tools/battle-seeds.sh [BUILD_DIR] [FIRST_SEED] [LAST_SEED] [JOBS]
#
# Defaults: build, 1, 30, 3. Each run has its own scratch folder under $TMPDIR (kept when
# KEEP_RUNS=1); a run that does not end within its real-time limit prints "stall".
set -u
build=$(realpath "${1:-build}")
first=${2:-1}
last=${3:-30}
jobs=${4:-3}
game="$build/game"
binary="$build/bin/zrhab"
limit_ms=${LIMIT_MS:-600000}
[ -x "$binary" ] && [ -d "$game" ] || { echo "no game in $build" >&2; exit 2; }
root=$(mktemp -d "${TMPDIR:-/tmp}/battle-seeds.XXXXXX")

# Main menu, single player, custom battle: map 1, row 0 nation 3, row 1 nation 0, the player's
# army bought for him; through the fly-in and the deployment, the army set on the enemy, the
# speed doubled four times (test mode), then the end.
script() {
    cat <<'STEPS'
wait screen MainMenu 120000
click 0.5 0.3125
wait screen SinglePlayer 20000
click 0.5 0.5625
wait screen CustomBattle1 20000
after 300 click 0.1413 0.3120
after 300 click 0.9375 0.8108
wait screen CustomBattle2 20000
after 300 click 0.0656 0.4455
after 300 click 0.6631 0.6250
after 300 click 0.0656 0.5338
after 300 click 0.6938 0.5517
after 300 click 0.9375 0.8108
wait screen CustomBattle3 20000
after 300 click 0.6825 0.7021
after 300 click 0.9375 0.8108
wait log "unidades," 120000
repeat
after 500 key RETURN
until log "The player's army deploys" 60000
repeat
after 500 key RETURN
until log "The battle starts" 30000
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

run_seed() {
    local seed=$1 dir="$root/seed$1"
    mkdir -p "$dir" && cd "$dir" || return
    cp -al "$game/." . 2>/dev/null || cp -a "$game/." .
    rm -rf "ZRHab - config.ini" MainMenu SaveGames KeyboardPresets AppLog.txt
    mkdir MainMenu
    sed -e 's/^INTERFACE_MODE=.*/INTERFACE_MODE=2/' -e "s/^EXECUTION_TIME=.*/EXECUTION_TIME=$limit_ms/" \
        -e 's/^PRUEBAS=.*/PRUEBAS=1/' "$game/ZRHab - config.ini" > "ZRHab - config.ini"
    sed -i -e "s/^INPUT_SCRIPT=.*/INPUT_SCRIPT=\"road.txt\"/" "ZRHab - config.ini"
    printf "TEST_PURCHASE_SEED=%d\n" "$seed" >> "ZRHab - config.ini"
    script > road.txt
    SDL_VIDEODRIVER=offscreen ZRHAB_NO_MESSAGEBOX=1 "$binary" > stdout.txt 2> stderr.txt
    local code=$?
    local ends winner degree length
    ends=$(grep -a -m1 "The battle ends: " AppLog.txt)
    if [ -z "$ends" ]; then
        echo "$seed stall - - exit=$code"
    else
        degree=$(sed -E 's/.*degree (-?[0-9]+).*/\1/' <<<"$ends")
        winner=$(sed -E 's/.*winning side (-?[0-9]+).*/\1/' <<<"$ends")
        length=$(grep -a -m1 "The battle lasted " AppLog.txt | sed -E 's/.*The battle lasted ([0-9.]+) battle-seconds.*/\1/')
        [ -n "$length" ] || length="?"
        echo "$seed $winner $degree $length"
    fi
    cd "$root" && [ "${KEEP_RUNS:-0}" = 1 ] || rm -rf "$dir"
}

export -f run_seed script
export root game binary limit_ms
echo "seed winner degree battle-s"
seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'run_seed {}' | sort -n
[ "${KEEP_RUNS:-0}" = 1 ] || rmdir "$root" 2>/dev/null
