#include "platform/ResponseKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

using cplx = std::complex<double>;

namespace {

constexpr double kKernelFloorDb = -200;
constexpr double kInf = std::numeric_limits<double>::infinity();

// What every point must give, one at a time through the C library.
void Expected(cplx h, double& db, double& phase)
{
    const double norm = std::norm(h);
    db = norm > std::pow(10.0, kKernelFloorDb / 10) ? 10 * std::log10(norm) : kKernelFloorDb;
    phase = std::atan2(h.imag(), h.real());
}

} // namespace

// The vector code runs eight or four points at a time and the rest one by one: the special
// values must come out as the C library gives them wherever they fall, and a count that is not
// a multiple of the vector width must leave nothing unwritten and nothing written beyond it.
TEST(ResponseKernels, DbAndPhaseGivesTheLibraryValuesAtEveryPositionAndCount)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<cplx> special{{0.0, 0.0},  {-0.0, 0.0},  {0.0, -0.0},  {-0.0, -0.0}, {-1.0, 0.0},
                                    {-1.0, -0.0}, {1e-11, 0.0}, {1e-9, 0.0},  {kInf, 1.0},  {nan, 1.0},
                                    {3.0, -4.0},  {-2.5, 1e-300}};
    std::mt19937 random(3);
    std::normal_distribution<double> normal;
    for (int count : {1, 7, 8, 9, 29}) {
        for (size_t at = 0; at < size_t(count); ++at) {
            std::vector<cplx> h(static_cast<size_t>(count));
            for (auto& v : h)
                v = {normal(random) * 1e3, normal(random)};
            h[at] = special[(at + size_t(count)) % special.size()];
            std::vector<double> db(size_t(count) + 1, 12345.0), phase(size_t(count) + 1, 12345.0);
            ResponseKernels::DbAndPhase(h.data(), count, kKernelFloorDb, db.data(), phase.data());
            for (size_t k = 0; k < size_t(count); ++k) {
                double edb, ephase;
                Expected(h[k], edb, ephase);
                SCOPED_TRACE(::testing::Message() << "count " << count << " point " << k << " = " << h[k]);
                if (std::isinf(edb))
                    EXPECT_EQ(db[k], edb);
                else
                    EXPECT_NEAR(db[k], edb, 1e-12);
                if (std::isnan(ephase)) {
                    EXPECT_TRUE(std::isnan(phase[k]));
                } else {
                    EXPECT_NEAR(phase[k], ephase, 1e-15);
                    EXPECT_EQ(std::signbit(phase[k]), std::signbit(ephase));
                }
            }
            EXPECT_EQ(db[size_t(count)], 12345.0);
            EXPECT_EQ(phase[size_t(count)], 12345.0);
        }
    }
}

// A log spectrum's points, turned into the spectrum eight or four at a time and the rest one by
// one, come out as the C library's e^re (cos im + j sin im) to within its last bits, in place
// and in order, with nothing written beyond the count: magnitudes from far below to far above 1,
// phases from a fraction of a turn to the hundreds of turns a long delay adds.
TEST(ResponseKernels, ExpGivesTheLibraryValuesAtEveryPositionAndCount)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> logMagnitude(-20, 10), phase(-2000, 2000);
    for (int count : {1, 3, 4, 7, 8, 9, 16, 29}) {
        std::vector<cplx> h(static_cast<size_t>(count) + 1);
        for (auto& v : h)
            v = {logMagnitude(random), phase(random)};
        const std::vector<cplx> given = h;
        ResponseKernels::Exp(h.data(), count);
        for (size_t k = 0; k < size_t(count); ++k) {
            SCOPED_TRACE(::testing::Message() << "count " << count << " point " << k << " = " << given[k]);
            const cplx expected = std::polar(std::exp(given[k].real()), given[k].imag());
            EXPECT_NEAR(h[k].real(), expected.real(), 1e-14 * std::abs(expected));
            EXPECT_NEAR(h[k].imag(), expected.imag(), 1e-14 * std::abs(expected));
        }
        EXPECT_EQ(h[size_t(count)], given[size_t(count)]);
    }
}

// Logarithms eight or four at a time and the rest one by one, in place or into another array:
// the C library's values to within their last bits, 0 to minus infinity (a silent sample's
// level), nothing written beyond the count.
TEST(ResponseKernels, Log10GivesTheLibraryValuesAtEveryPositionAndCount)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-300, 300);
    for (int count : {1, 3, 4, 7, 8, 9, 16, 29}) {
        std::vector<double> x(static_cast<size_t>(count) + 1);
        for (double& v : x)
            v = std::pow(10.0, exponent(random));
        x[size_t(count) / 2] = 0.0;
        std::vector<double> out(x.size(), 12345.0), inPlace = x;
        ResponseKernels::Log10(x.data(), count, out.data());
        ResponseKernels::Log10(inPlace.data(), count, inPlace.data());
        for (size_t k = 0; k < size_t(count); ++k) {
            SCOPED_TRACE(::testing::Message() << "count " << count << " point " << k << " = " << x[k]);
            const double expected = std::log10(x[k]);
            if (std::isinf(expected))
                EXPECT_EQ(out[k], expected);
            else
                EXPECT_NEAR(out[k], expected, 1e-13 * std::max(1.0, std::fabs(expected)));
            EXPECT_EQ(inPlace[k], out[k]);
        }
        EXPECT_EQ(out[size_t(count)], 12345.0);
        EXPECT_EQ(inPlace[size_t(count)], x[size_t(count)]);
    }
}
