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

// The plan of one direction for this size, made on first use with the caller's buffers (an
// estimated plan does not touch them). Every buffer comes from fftw_alloc, so all share the
// alignment the plan was made for and any thread may run it on its own.
fftw_plan PlanOf(int size, bool forward, double* real, std::complex<double>* spectrum)
{
    std::lock_guard<std::mutex> guard(PlannerLock());
    SizePlans& plans = ProcessPlans()[size];
    fftw_plan& plan = forward ? plans.forward : plans.inverse;
    if (!plan) {
        auto* complexBuffer = reinterpret_cast<fftw_complex*>(spectrum);
        // Measured plans run about a quarter faster but take half a second or more to make, per
        // size; estimated ones take a millisecond or two.
        plan = forward ? fftw_plan_dft_r2c_1d(size, real, complexBuffer, FFTW_ESTIMATE)
                       : fftw_plan_dft_c2r_1d(size, complexBuffer, real, FFTW_ESTIMATE);
        if (!plan)
            throw std::runtime_error("RealFft: FFTW could not plan the transform");
    }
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
    fftw_free(real_);
    fftw_free(spectrum_);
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

void RealFft::Forward()
{
    if (!forward_)
        forward_ = PlanOf(size_, true, real_, spectrum_);
    fftw_execute_dft_r2c(static_cast<fftw_plan>(forward_), real_, reinterpret_cast<fftw_complex*>(spectrum_));
}

void RealFft::Inverse()
{
    if (!inverse_)
        inverse_ = PlanOf(size_, false, real_, spectrum_);
    // A complex-to-real transform overwrites its input; the spectrum is scratch afterwards.
    fftw_execute_dft_c2r(static_cast<fftw_plan>(inverse_), reinterpret_cast<fftw_complex*>(spectrum_), real_);
}
