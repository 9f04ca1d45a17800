// Real-to-complex FFTs on FFTW3 for the DSP platform (filter math, response and smoothing
// functions). Planning is slow and FFTW's planner is not re-entrant, so each transform size and
// direction is planned once per process, on first use, under one process-wide lock; every thread
// runs the shared plans on aligned buffers of its own. A caller fills Real() or Spectrum(), runs
// the transform and reads the other side; nothing else in the same thread may use the same size
// in between.
#pragma once

#include <complex>
#include <initializer_list>
#include <memory>

class RealFft {
public:
    // This thread's transform of 'size' real points (size >= 2).
    static RealFft& Get(int size);
    // A transform of a size used once (a long sweep's inverse): its own plans and buffers, freed
    // with their owner instead of being kept for the process and the thread.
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
    // Spectrum() -> Output(), a second buffer of Size() points made on first use, leaving Real()
    // as it was: a caller that refills only part of Real() keeps the rest from call to call.
    void InverseToOutput();
    const double* Output() const { return output_; }
    // Spectrum() holds ln |H| on the bins (real parts): it becomes ln |H| + j phase of the
    // minimum-phase response with that magnitude, through the real cepstrum folded onto its causal
    // half (an inverse and a forward transform; Real() is left holding the folded cepstrum).
    void MinimumPhaseLog();

    // Makes ready now what the first transforms of these sizes on this thread would: the plans
    // (once per process) and this thread's buffers.
    static void Prepare(std::initializer_list<int> sizes);
    // The same for the inverse transforms alone (what a long stored response's impulse takes).
    static void PrepareInverse(std::initializer_list<int> sizes);

private:
    explicit RealFft(int size);

    int size_;
    double* real_ = nullptr;
    std::complex<double>* spectrum_ = nullptr;
    double* output_ = nullptr;
    void* forward_ = nullptr;   // the process's plans, once this thread has fetched them
    void* inverse_ = nullptr;
    bool ownPlans_ = false;     // Once: the plans are this object's
};
