#pragma once
// Benchmarks that draw widgets run on the offscreen platform with a QApplication alive.
#include "ProgramLinkWait.h"
#include "platform/PressRepeat.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

// platform: the offscreen platform with its options ("offscreen:configfile=..." gives it screens).
inline int RunOffscreenBenchmarks(int argc, char** argv, const QByteArray& platform = "offscreen")
{
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same with every case interleaved in one run (a plot against its reference), the platform
// chosen by QT_QPA_PLATFORM when set; `done` runs while the application still lives (it
// destroys the widgets the cases made).
inline int RunInterleavedOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& done)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    done();
    return 0;
}

// A drag timer the benchmark fires itself: the drag step runs when the 10 ms would have passed.
class ManualRepeatTimer : public RepeatTimer {
public:
    void Arm(int, std::function<void()> fire) override { fire_ = std::move(fire); }
    void Disarm() override {}
    void Fire()
    {
        if (auto f = std::exchange(fire_, nullptr))
            f();
    }

private:
    std::function<void()> fire_;
};
