#pragma once
// The yardstick of the drawing benchmarks: a memcpy of one 640 x 480 frame. A benchmark run
// through run_against_memcpy reports its time per iteration as a multiple of that copy
// (counter "x_memcpy"), measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// Nanoseconds of one memcpy of a frame: what BM_memcpy_frame measured when it ran first (a copy
// timed outside the benchmark loop runs at a different speed than one inside it), else timed
// here in a loop of its own.
inline double memcpy_frame_ns = 0;

inline double frame_copy_ns() {
  double& ns = memcpy_frame_ns;
  if (ns == 0) {
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    ns = took.count() / 2000;
  }
  return ns;
}

template <class Body>
double time_loop(benchmark::State& state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / static_cast<double>(state.iterations());
}

template <class Body>
void run_against_memcpy(benchmark::State& state, Body body) {
  state.counters["x_memcpy"] = time_loop(state, body) / frame_copy_ns();
}

// Register it first in each benchmark program: BENCHMARK(bench::BM_memcpy_frame).
inline void BM_memcpy_frame(benchmark::State& state) {
  std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
  memcpy_frame_ns = time_loop(state, [&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  state.counters["x_memcpy"] = 1.0;
}

}  // namespace bench
