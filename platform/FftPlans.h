// Real-to-complex FFTs on FFTW3 for the DSP platform (filter math, response and smoothing
// functions). Planning is slow and FFTW's planner is not re-entrant, so each transform size is
// planned once per thread, under one process-wide lock, and then reused with its own aligned
// buffers. A caller fills Real() or Spectrum(), runs the transform and reads the other side;
// nothing else may use the same size in between.
#pragma once

#include <complex>
#include <memory>

class RealFft {
public:
    // The transform of 'size' real points (size >= 2), planned on first use in this thread.
    static RealFft& Get(int size);
    // A transform of a size used once (a long sweep's inverse): planned now, freed with its
    // owner instead of being kept for the thread.
    static std::unique_ptr<RealFft> Once(int size);
    // The smallest even length from n on whose only prime factors are 2, 3 and 5: FFTW runs those
    // about as fast per point as powers of two, and they waste less padding.
    static long GoodSize(long n);

    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int Size() const { return size_; }
    int Bins() const { return size_ / 2 + 1; }
    double* Real() { return real_; }
    std::complex<double>* Spectrum() { return spectrum_; }

    void Forward();   // Real() -> Spectrum(), unnormalised
    void Inverse();   // Spectrum() -> Real(), unnormalised (a round trip multiplies by Size())

private:
    explicit RealFft(int size);

    int size_;
    double* real_ = nullptr;
    std::complex<double>* spectrum_ = nullptr;
    void* forward_ = nullptr;
    void* inverse_ = nullptr;
};
