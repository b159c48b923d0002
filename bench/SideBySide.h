// Two pieces of work timed in turn in one benchmark, A then B on every iteration, so that their ratio comes from
// the same run on the same machine state: the counters give each one's time per iteration and A / B.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

template <class WorkA, class WorkB>
void RunSideBySide(benchmark::State& state, const std::string& nameA, WorkA a, const std::string& nameB, WorkB b) {
    using Clock = std::chrono::steady_clock;
    double secondsA = 0, secondsB = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        a();
        auto t1 = Clock::now();
        b();
        auto t2 = Clock::now();
        secondsA += std::chrono::duration<double>(t1 - t0).count();
        secondsB += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    if (n == 0 || secondsB <= 0) return;
    state.counters[nameA + "_us"] = secondsA / n * 1e6;
    state.counters[nameB + "_us"] = secondsB / n * 1e6;
    state.counters[nameA + "/" + nameB] = secondsA / secondsB;
}
