#!/usr/bin/env bash
# Tarvek2 build and run helper.
#   ./tarvek2.sh play    set up, build, generate the demo data and start the game
#   ./tarvek2.sh test    set up, build, then run every test headless
#   ./tarvek2.sh build   set up and build only
#   ./tarvek2.sh data    regenerate the demo data
#   ./tarvek2.sh bench   build and run the benchmarks
#   ./tarvek2.sh debug   build with ASan/UBSan into build-debug and run the tests there
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libgtest-dev libbenchmark-dev)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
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
    debug)
        install_packages
        configure_and_build debug
        TARVEK2_HEADLESS=1 ctest --preset debug "$@"
        ;;
    *)
        echo "usage: $0 play|test|build|data|bench|debug" >&2
        exit 2
        ;;
esac
