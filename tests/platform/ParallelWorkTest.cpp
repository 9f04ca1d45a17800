// Work shared among threads: every piece runs exactly once whatever thread takes it, a piece's
// exception reaches the caller after the others have run, calls from several threads at once and
// from inside a piece finish; the FFT plans the threads share give every thread the same bits; and
// the threads are as many as the CPUs the process may use.
#include "platform/FftPlans.h"
#include "platform/ParallelWork.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelWorkTest, EveryPieceRunsOnceAndErrorsReachTheCaller)
{
    ParallelWork::Start();
    ASSERT_GE(ParallelWork::Threads(), 1);
    for (int count : {0, 1, 2, 9, 64}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        ParallelWork::For(count, [&](int i) { ++runs[size_t(i)]; });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << "piece " << i << " of " << count;
    }

    // a piece that throws: the others still run, the caller gets the exception
    std::atomic<int> ran{0};
    EXPECT_THROW(ParallelWork::For(9,
                                   [&](int i) {
                                       ++ran;
                                       if (i == 4)
                                           throw std::runtime_error("piece 4");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 9);

    // calls from inside a piece, and from several threads at once, all finish with every piece
    std::atomic<int> inner{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&] {
            ParallelWork::For(6, [&](int) { ParallelWork::For(5, [&](int) { ++inner; }); });
        });
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(inner.load(), 3 * 6 * 5);
}

TEST(ParallelWorkTest, SharedFftPlansGiveEveryThreadTheSameBits)
{
    ParallelWork::Start();
    // the same transform, pair of directions, on as many threads as take part; each keeps its own
    // buffers, the plans are the process's
    const int n = 32768;
    auto transform = [n] {
        RealFft& fft = RealFft::Get(n);
        for (int i = 0; i < n; ++i)
            fft.Real()[i] = std::sin(0.001 * i * i) + (i % 7 == 0 ? 0.5 : 0.0);
        fft.Forward();
        for (int k = 0; k < fft.Bins(); ++k)
            fft.Spectrum()[k] *= std::complex<double>(1.0 / (1 + k), 0.25);
        fft.Inverse();
        return std::vector<double>(fft.Real(), fft.Real() + n);
    };
    const std::vector<double> here = transform();
    const int count = 4 * ParallelWork::Threads();
    std::vector<std::vector<double>> there(static_cast<size_t>(count));
    ParallelWork::For(count, [&](int i) { there[size_t(i)] = transform(); });
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(there[size_t(i)], here) << "piece " << i;
}

// A process pinned to fewer CPUs than the machine has works with the ones it may use.
TEST(ParallelWorkTest, UsableCpusAreThoseTheProcessMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = ParallelWork::UsableCpus();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(ParallelWork::UsableCpus(), CPU_COUNT(&before));
}
