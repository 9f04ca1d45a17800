// A numpy/scipy reference kept running beside a benchmark, so that both sides are timed in turn
// in one run under the same load. The script (see reference_server.py) reads orders
// "<case> <calls>" and answers the wall and CPU seconds per call; SideBySide runs batches of the
// two sides alternately and keeps the median batch of each, wall and CPU.
#pragma once

#include "BenchStats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Raw little-endian doubles in a file: what a benchmark hands its reference and reads back.
inline void SaveDoubles(const std::filesystem::path& path, const std::vector<double>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(double)));
}

inline std::vector<double> LoadDoubles(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<double> v(size_t(in.tellg()) / sizeof(double));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * sizeof(double)));
    return v;
}

class PythonReference {
public:
    PythonReference()
        : dir_(std::filesystem::temp_directory_path() / ("qta_reference_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(dir_);
    }
    PythonReference(const PythonReference&) = delete;
    PythonReference& operator=(const PythonReference&) = delete;
    ~PythonReference()
    {
        if (orders_)
            std::fclose(orders_);   // end of input ends the script
        if (answers_)
            pclose(answers_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A file in this reference's scratch folder (for data handed to the script).
    std::filesystem::path File(const std::string& name) const { return dir_ / name; }

    // Starts the script (a path) with these arguments and waits for its "ready" line. The
    // system's python carries numpy and scipy; QTA_PYTHON names another.
    bool Start(const std::filesystem::path& script, const std::vector<std::string>& args, std::string& error)
    {
        std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        if (const char* own = std::getenv("QTA_PYTHON"))
            python = own;
        std::string command = "'" + python + "' '" + script.string() + "'";
        for (const auto& a : args)
            command += " '" + a + "'";
        // one pipe each way: the script reads its orders from a fifo
        const auto fifo = dir_ / "orders";
        mkfifo(fifo.c_str(), 0600);
        answers_ = popen((command + " < '" + fifo.string() + "'").c_str(), "r");
        orders_ = answers_ ? std::fopen(fifo.c_str(), "w") : nullptr;
        char line[256] = {};
        if (!orders_ || !std::fgets(line, sizeof line, answers_) || std::string(line).rfind("ready", 0) != 0) {
            error = "the numpy/scipy reference did not start (" + command + "; set QTA_PYTHON to a python3 with numpy and scipy)";
            return false;
        }
        return true;
    }

    // Runs calls of the case; false when the script stopped answering.
    bool Time(const std::string& name, int calls, double& wallPerCall, double& cpuPerCall)
    {
        std::fprintf(orders_, "%s %d\n", name.c_str(), calls);
        std::fflush(orders_);
        char line[256] = {};
        return std::fgets(line, sizeof line, answers_) && std::sscanf(line, "%lf %lf", &wallPerCall, &cpuPerCall) == 2;
    }

private:
    std::filesystem::path dir_;
    FILE* answers_ = nullptr;
    FILE* orders_ = nullptr;
};

// One case timed on both sides in turn: batches of callsPerBatch calls, the reference's batch
// then ours, batches times. Our CPU is this thread's; the reference's is its process's.
struct SideBySide {
    SideTimes ours, reference;

    bool Run(PythonReference& python, const std::string& name, int batches, int callsPerBatch,
             const std::function<void()>& work)
    {
        work();   // first use (plans, work arrays) out of the timing, as the reference's warm-up
        for (int b = 0; b < batches; ++b) {
            double wall = 0, cpu = 0;
            if (!python.Time(name, callsPerBatch, wall, cpu))
                return false;
            reference.wall.push_back(wall);
            reference.cpu.push_back(cpu);
            const auto t = std::chrono::steady_clock::now();
            const double c = ThreadCpuSeconds();
            for (int r = 0; r < callsPerBatch; ++r)
                work();
            ours.cpu.push_back((ThreadCpuSeconds() - c) / callsPerBatch);
            ours.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / callsPerBatch);
        }
        return true;
    }

    // Our median wall time as the benchmark's time; the speed-ups are reference / ours.
    void Report(benchmark::State& state, const std::string& name) const
    {
        state.SetIterationTime(Median(ours.wall));
        ReportSides(state, name + " (per call)", "ref", reference, "ours", ours, "speedup", 1e6, "us");
    }
};

// Every case of the program skipped for want of its reference: said on stdout and stderr, and the
// run still ends well (a missing numpy is no fault of the program measured).
inline int SkipAll(const std::string& why)
{
    std::printf("skipped: every benchmark of this program: %s\n", why.c_str());
    std::fprintf(stderr, "skipped: every benchmark of this program: %s\n", why.c_str());
    return 0;
}

// The program's own failure (its two sides disagree): said after everything it printed (its
// tables go to stdout, held back until the exit otherwise), on stderr, as "failed: why", the line
// the benchmark table quotes for the run; the run ends with 1.
inline int FailAll(const std::string& why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "failed: %s\n", why.c_str());
    return 1;
}

// One case against the reference: 15 batches of each side in turn, for every benchmark iteration.
inline void CompareWithReference(benchmark::State& state, PythonReference* reference, const std::string& name,
                                 int callsPerBatch, const std::function<void()>& ours)
{
    SideBySide sides;
    for (auto _ : state) {
        if (!sides.Run(*reference, name, 15, callsPerBatch, ours)) {
            state.SkipWithError("the reference stopped answering");
            return;
        }
    }
    sides.Report(state, name);
}
