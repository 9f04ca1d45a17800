#include "platform/FftPlans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// The minimum phase of a magnitude, which the FIR design, the measurement's low edge and the
// control program's minimum-phase FIR all take from this one fold: given only ln |H| of a filter
// whose zeros lie inside the unit circle, or of its time reversal (the same magnitude, the zeros
// mirrored outside), it gives back the first filter's log spectrum, magnitude and phase. On a
// power of two and on a 2-3-5 length (a sweep's inverse takes those).
TEST(FftPlansTest, MinimumPhaseLogGivesTheMinimumPhaseOfAMagnitude)
{
    using cplx = std::complex<double>;
    const std::vector<double> minimum{1.0, -0.6, 0.25};   // zeros at radius 0.5
    const std::vector<double> reversed{0.25, -0.6, 1.0};  // zeros at radius 2
    for (int n : {1024, 1080}) {
        const auto response = [n](const std::vector<double>& taps, int k) {
            cplx h = 0;
            for (size_t i = 0; i < taps.size(); ++i)
                h += taps[i] * std::polar(1.0, -2 * std::numbers::pi * double(k) * double(i) / n);
            return h;
        };
        RealFft& fft = RealFft::Get(n);
        for (const auto* given : {&minimum, &reversed}) {
            SCOPED_TRACE(::testing::Message() << "length " << n << (given == &minimum ? ", minimum" : ", reversed"));
            for (int k = 0; k < fft.Bins(); ++k)
                fft.Spectrum()[k] = std::log(std::abs(response(*given, k)));
            fft.MinimumPhaseLog();
            double worst = 0;
            for (int k = 0; k < fft.Bins(); ++k) {
                const cplx want = std::log(response(minimum, k));
                worst = std::max({worst, std::fabs(fft.Spectrum()[k].real() - want.real()),
                                  std::fabs(std::remainder(fft.Spectrum()[k].imag() - want.imag(), 2 * std::numbers::pi))});
            }
            EXPECT_LT(worst, 1e-12);
        }
    }
}
