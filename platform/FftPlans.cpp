#include "platform/FftPlans.h"

#include <fftw3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// FFTW's planner (plan creation and destruction) is shared by the whole process.
std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

RealFft& RealFft::Get(int size)
{
    if (size < 2)
        throw std::invalid_argument("RealFft: size below 2");
    thread_local std::map<int, std::unique_ptr<RealFft>> plans;
    auto& slot = plans[size];
    if (!slot)
        slot.reset(new RealFft(size));
    return *slot;
}

std::unique_ptr<RealFft> RealFft::Once(int size)
{
    if (size < 2)
        throw std::invalid_argument("RealFft: size below 2");
    return std::unique_ptr<RealFft>(new RealFft(size));
}

long RealFft::GoodSize(long n)
{
    n = std::max(n, 2L);
    long best = 1;
    while (best < n)
        best <<= 1;   // a power of two always qualifies
    for (long p5 = 1; p5 < best; p5 *= 5)
        for (long p35 = p5; p35 < best; p35 *= 3) {
            long v = 2 * p35;
            while (v < n)
                v <<= 1;
            best = std::min(best, v);
        }
    return best;
}

RealFft::RealFft(int size) : size_(size)
{
    std::lock_guard<std::mutex> guard(PlannerLock());
    real_ = fftw_alloc_real(size_t(size));
    spectrum_ = reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(size_t(size / 2 + 1)));
    if (!real_ || !spectrum_)
        throw std::bad_alloc();
    auto* spectrum = reinterpret_cast<fftw_complex*>(spectrum_);
    // Measured plans run about a quarter faster but take half a second or more to make, per
    // size; estimated ones take a millisecond or two.
    const unsigned flags = FFTW_ESTIMATE;
    forward_ = fftw_plan_dft_r2c_1d(size, real_, spectrum, flags);
    inverse_ = fftw_plan_dft_c2r_1d(size, spectrum, real_, flags);
    if (!forward_ || !inverse_)
        throw std::runtime_error("RealFft: FFTW could not plan the transform");
}

RealFft::~RealFft()
{
    std::lock_guard<std::mutex> guard(PlannerLock());
    if (forward_)
        fftw_destroy_plan(static_cast<fftw_plan>(forward_));
    if (inverse_)
        fftw_destroy_plan(static_cast<fftw_plan>(inverse_));
    fftw_free(real_);
    fftw_free(spectrum_);
}

void RealFft::Forward()
{
    fftw_execute(static_cast<fftw_plan>(forward_));
}

void RealFft::Inverse()
{
    // A complex-to-real transform overwrites its input; the spectrum is scratch afterwards.
    fftw_execute(static_cast<fftw_plan>(inverse_));
}
