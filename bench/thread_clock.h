#pragma once
// Wall and processor time of the calling thread side by side: on a shared
// machine the wall clock counts the waits for a core, the thread's CPU time
// only its own work, so ratios are taken from the latter.

#include <algorithm>
#include <chrono>
#include <ctime>

namespace kavro::bench {

inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Lap {
    double wall = 0;
    double cpu = 0;
    Lap& operator+=(const Lap& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(threadCpuSeconds()) {}
    Lap lap() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                threadCpuSeconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Wall seconds of one call, and the least of a few.
template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
double best(int runs, F&& f) {
    double b = 1e300;
    for (int i = 0; i < runs; ++i) b = std::min(b, seconds(f));
    return b;
}

}  // namespace kavro::bench
