// What the side-by-side benchmarks share: the median of a set of batch times, the CPU time of
// the calling thread, and the report of two sides timed in turn.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The q-quantile (0 .. 1) of v, linear between the two nearest values (numpy's default).
inline double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t i = size_t(at);
    return i + 1 < v.size() ? v[i] + (at - double(i)) * (v[i + 1] - v[i]) : v[i];
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Seconds per batch of one side, wall and CPU.
struct SideTimes {
    std::vector<double> wall, cpu;
};

// Side a against side b: both medians and 75th percentiles as counters (in unit, scale per
// second; the 75th percentiles named ..._p75), the ratios of the medians a / b as counters, and the whole line on stderr with the ratios unrounded (the
// counters table rounds) and the spread of the wall times.
inline void ReportSides(benchmark::State& state, const std::string& what, const std::string& a, const SideTimes& sa,
                        const std::string& b, const SideTimes& sb, const std::string& ratio, double scale,
                        const char* unit)
{
    const double wallRatio = Median(sa.wall) / Median(sb.wall);
    const double cpuRatio = Median(sa.cpu) / Median(sb.cpu);
    state.counters[a + "_wall_" + unit] = Median(sa.wall) * scale;
    state.counters[a + "_cpu_" + unit] = Median(sa.cpu) * scale;
    state.counters[b + "_wall_" + unit] = Median(sb.wall) * scale;
    state.counters[b + "_cpu_" + unit] = Median(sb.cpu) * scale;
    state.counters[a + "_wall_" + unit + "_p75"] = Quantile(sa.wall, 0.75) * scale;
    state.counters[a + "_cpu_" + unit + "_p75"] = Quantile(sa.cpu, 0.75) * scale;
    state.counters[b + "_wall_" + unit + "_p75"] = Quantile(sb.wall, 0.75) * scale;
    state.counters[b + "_cpu_" + unit + "_p75"] = Quantile(sb.cpu, 0.75) * scale;
    state.counters[ratio + "_wall"] = wallRatio;
    state.counters[ratio + "_cpu"] = cpuRatio;
    auto low = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); };
    auto high = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    std::fprintf(stderr,
                 "%s, median of %zu batches each, taken in turn: %s %.6g %s wall %.6g %s CPU, %s %.6g %s wall %.6g %s CPU; "
                 "%s (%s / %s): wall %.17g, CPU %.17g (wall spread %s %.6g-%.6g %s, %s %.6g-%.6g %s)\n",
                 what.c_str(), sa.wall.size(), a.c_str(), Median(sa.wall) * scale, unit, Median(sa.cpu) * scale, unit,
                 b.c_str(), Median(sb.wall) * scale, unit, Median(sb.cpu) * scale, unit, ratio.c_str(), a.c_str(),
                 b.c_str(), wallRatio, cpuRatio, a.c_str(), low(sa.wall) * scale, high(sa.wall) * scale, unit, b.c_str(),
                 low(sb.wall) * scale, high(sb.wall) * scale, unit);
}
