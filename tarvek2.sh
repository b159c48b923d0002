#!/usr/bin/env bash
# Tarvek2 build and run helper.
#   ./tarvek2.sh play    set up, build, generate the demo data and start the game
#   ./tarvek2.sh test    set up, check the layer order of the includes, build, then run every test headless
#   ./tarvek2.sh build   set up and build only
#   ./tarvek2.sh data    regenerate the demo data
#   ./tarvek2.sh bench   build and run the benchmarks
#   ./tarvek2.sh debug   build with ASan/UBSan into build-debug and run the tests there
#   ./tarvek2.sh fuzz [TARGET|all] [SECONDS]  build the libFuzzer programs into build-fuzz and run them
#   ./tarvek2.sh devtools  install what developers use to look at the game (screenshots, input, a keyring)
set -euo pipefail
cd "$(dirname "$0")"

# What the game, its data generator and its tests need to build and run.
PACKAGES=(build-essential cmake ninja-build pkg-config python3 libsdl2-dev libgtest-dev libbenchmark-dev
    libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
    libssl-dev libsodium-dev libsqlite3-dev libsecret-1-dev
    espeak-ng clang libclang-rt-14-dev
    iproute2 nftables vde-switch vde-wirefilter
    xvfb)
# What a developer uses to play the game in a virtual display and look at it (and ccache, which several
# checkouts of one machine can share through CMAKE_CXX_COMPILER_LAUNCHER=ccache).
DEV_PACKAGES=(x11-apps xdotool imagemagick dbus gnome-keyring libsecret-tools ccache)

install_packages() {
    local missing=()
    local wanted=("${PACKAGES[@]}" "$@")
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "tarvek2: installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local preset="$1"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
}

# Runs the fuzz programs of build-fuzz, each for the given seconds on its seed corpus and the corpus it grew
# before, at most TARVEK2_FUZZ_JOBS at a time; prints executions and coverage per target and fails when a target
# found a crash, a hang, a sanitizer report or a refused input that changed the game.
run_fuzz() {
    local wanted="${1:-all}" seconds="${2:-60}"
    local dir=build-fuzz/fuzz targets=()
    if [ "$wanted" = all ]; then
        for p in "$dir"/fuzz_*; do [ -x "$p" ] && targets+=("${p##*/fuzz_}"); done
    elif [ -x "$dir/fuzz_$wanted" ]; then
        targets=("$wanted")
    else
        echo "tarvek2: no fuzz target '$wanted' (the files of fuzz/targets/ name them)" >&2
        return 2
    fi
    local cores jobs
    cores=$(nproc)
    jobs="${TARVEK2_FUZZ_JOBS:-$(( cores / 2 < 4 ? (cores / 2 > 0 ? cores / 2 : 1) : 4 ))}"
    echo "tarvek2: fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time"
    local t running=0
    for t in "${targets[@]}"; do
        mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t" "$dir/logs"
        rm -f "$dir/artifacts/$t"/*
        # The kept regression inputs are read too (never written), so that they run under the sanitizers.
        local kept=()
        [ -d "fuzz/regressions/$t" ] && kept=("fuzz/regressions/$t")
        # A target that fails ends its own subshell only: its status is kept for the table below.
        ( status=0
          "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "$dir/seeds/$t" "${kept[@]}" >"$dir/logs/$t.log" 2>&1 || status=$?
          echo "$status" >"$dir/logs/$t.status" ) &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait
    local failed=0
    printf '%-12s %12s %8s %8s %10s  %s\n' target executions cov ft exec/s result
    for t in "${targets[@]}"; do
        local log="$dir/logs/$t.log" status last runs
        status=$(cat "$dir/logs/$t.status" 2>/dev/null || echo 1)
        last=$(grep -E '^#[0-9]+[[:space:]].*cov: ' "$log" | tail -1 || true)
        runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' || true)
        local cov ft speed
        cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
        ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
        speed=$(grep -E '^stat::average_exec_per_sec:' "$log" | awk '{print $2}' || true)
        if [ "$status" = 0 ]; then
            printf '%-12s %12s %8s %8s %10s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${speed:-?}" ok
        else
            failed=1
            printf '%-12s %12s %8s %8s %10s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${speed:-?}" FAILED
            grep -E 'ERROR:|SUMMARY:|fuzz:|runtime error' "$log" | head -5 | sed 's/^/    /' || true
            for a in "$dir/artifacts/$t"/*; do [ -e "$a" ] && echo "    input: $a"; done
        fi
    done
    if [ "$failed" != 0 ]; then
        echo "tarvek2: a fuzz target failed; its log is in $dir/logs/. Once mended, keep the input as a regression" >&2
        echo "input: copy it into fuzz/regressions/<target>/ under a name that says what it holds." >&2
        return 1
    fi
}

preset="${TARVEK2_PRESET:-default}"
verb="${1:-play}"
shift || true
case "$verb" in
    play)
        install_packages
        configure_and_build "$preset"
        exec ./build/tarvek2 "$@"
        ;;
    test)
        install_packages
        [ -n "${CI:-}" ] && preset="${TARVEK2_PRESET:-ci}"
        tools/check-layers
        configure_and_build "$preset"
        TARVEK2_HEADLESS=1 ctest --preset "$preset" "$@"
        ;;
    build)
        install_packages
        configure_and_build "$preset"
        ;;
    data)
        install_packages
        configure_and_build "$preset"
        rm -rf build/data
        cmake --build --preset "$preset" --target demodata
        ;;
    bench)
        install_packages
        configure_and_build "$preset"
        ./build/tarvek2_bench "$@"
        ;;
    devtools)
        install_packages "${DEV_PACKAGES[@]}"
        ;;
    fuzz)
        install_packages
        configure_and_build fuzz
        run_fuzz "$@"
        ;;
    debug)
        install_packages
        configure_and_build debug
        TARVEK2_HEADLESS=1 ctest --preset debug "$@"
        ;;
    *)
        echo "usage: $0 play|test|build|data|bench|debug|devtools|fuzz [TARGET|all] [SECONDS]" >&2
        exit 2
        ;;
esac
