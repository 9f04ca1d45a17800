#include "platform/FftPlans.h"

#include <fftw3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// FFTW's planner (plan creation and destruction) is shared by the whole process; kept to its end,
// as the plans are.
std::mutex& PlannerLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

struct SizePlans {
    fftw_plan forward = nullptr, inverse = nullptr;
};

// The plans of every size, made under the planner lock and kept for the process's life: threads
// may run them until the very end, so they are never destroyed.
std::map<int, SizePlans>& ProcessPlans()
{
    static auto* plans = new std::map<int, SizePlans>;
    return *plans;
}

// A plan of one direction with these buffers (an estimated plan does not touch them); the
// planner lock is held.
fftw_plan MakePlan(int size, bool forward, double* real, std::complex<double>* spectrum)
{
    auto* complexBuffer = reinterpret_cast<fftw_complex*>(spectrum);
    // Measured plans run about a quarter faster but take half a second or more to make, per
    // size; estimated ones take a millisecond or two.
    const fftw_plan plan = forward ? fftw_plan_dft_r2c_1d(size, real, complexBuffer, FFTW_ESTIMATE)
                                   : fftw_plan_dft_c2r_1d(size, complexBuffer, real, FFTW_ESTIMATE);
    if (!plan)
        throw std::runtime_error("RealFft: FFTW could not plan the transform");
    return plan;
}

// The plan of one direction for this size: the process's, made on first use with the caller's
// buffers, or (own) one for the caller alone. Every buffer comes from fftw_alloc, so all share
// the alignment the plan was made for and any thread may run it on its own.
fftw_plan PlanOf(int size, bool forward, double* real, std::complex<double>* spectrum, bool own)
{
    std::lock_guard<std::mutex> guard(PlannerLock());
    if (own)
        return MakePlan(size, forward, real, spectrum);
    SizePlans& plans = ProcessPlans()[size];
    fftw_plan& plan = forward ? plans.forward : plans.inverse;
    if (!plan)
        plan = MakePlan(size, forward, real, spectrum);
    return plan;
}

} // namespace

RealFft& RealFft::Get(int size)
{
    if (size < 2)
        throw std::invalid_argument("RealFft: size below 2");
    thread_local std::map<int, std::unique_ptr<RealFft>> buffers;
    auto& slot = buffers[size];
    if (!slot)
        slot.reset(new RealFft(size));
    return *slot;
}

std::unique_ptr<RealFft> RealFft::Once(int size)
{
    if (size < 2)
        throw std::invalid_argument("RealFft: size below 2");
    std::unique_ptr<RealFft> fft(new RealFft(size));
    fft->ownPlans_ = true;
    return fft;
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
    real_ = fftw_alloc_real(size_t(size));
    spectrum_ = reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(size_t(size / 2 + 1)));
    if (!real_ || !spectrum_) {
        fftw_free(real_);
        fftw_free(spectrum_);
        throw std::bad_alloc();
    }
}

RealFft::~RealFft()
{
    if (ownPlans_) {
        std::lock_guard<std::mutex> guard(PlannerLock());
        for (void* plan : {forward_, inverse_})
            if (plan)
                fftw_destroy_plan(static_cast<fftw_plan>(plan));
    }
    fftw_free(real_);
    fftw_free(spectrum_);
    fftw_free(output_);
}

void RealFft::Prepare(std::initializer_list<int> sizes)
{
    for (int size : sizes) {
        RealFft& fft = Get(size);
        std::fill(fft.Real(), fft.Real() + size, 0.0);
        fft.Forward();
        fft.Inverse();
    }
}

void RealFft::PrepareInverse(std::initializer_list<int> sizes)
{
    for (int size : sizes) {
        RealFft& fft = Get(size);
        std::fill(fft.Spectrum(), fft.Spectrum() + fft.Bins(), std::complex<double>());
        fft.Inverse();
    }
}

void RealFft::Forward()
{
    if (!forward_)
        forward_ = PlanOf(size_, true, real_, spectrum_, ownPlans_);
    fftw_execute_dft_r2c(static_cast<fftw_plan>(forward_), real_, reinterpret_cast<fftw_complex*>(spectrum_));
}

void RealFft::Inverse()
{
    if (!inverse_)
        inverse_ = PlanOf(size_, false, real_, spectrum_, ownPlans_);
    // A complex-to-real transform overwrites its input; the spectrum is scratch afterwards.
    fftw_execute_dft_c2r(static_cast<fftw_plan>(inverse_), reinterpret_cast<fftw_complex*>(spectrum_), real_);
}

void RealFft::InverseToOutput()
{
    if (!output_ && !(output_ = fftw_alloc_real(size_t(size_))))
        throw std::bad_alloc();
    if (!inverse_)
        inverse_ = PlanOf(size_, false, real_, spectrum_, ownPlans_);
    // the plan was made out of place on fftw_alloc buffers: any other such buffer takes its output
    fftw_execute_dft_c2r(static_cast<fftw_plan>(inverse_), reinterpret_cast<fftw_complex*>(spectrum_), output_);
}

void RealFft::MinimumPhaseLog()
{
    Inverse();   // the real cepstrum (times the size), folded onto its causal half in place
    double* c = real_;
    c[0] = c[0] / size_;
    for (int n = 1; n < size_ / 2; ++n)
        c[n] = 2 * c[n] / size_;
    c[size_ / 2] = c[size_ / 2] / size_;
    std::fill(c + size_ / 2 + 1, c + size_, 0.0);
    Forward();
}
