// FIR design and analysis for the FIR windows, the crossover FIRs and start-up.
//
// Each object keeps its own state: the sample rate, the taps of its last design, the arrays of its
// last analysis and, once loaded, the system data (response grid, crossover slope codes, MIR
// design values). Start-up makes four of them: the analysis object, the crossover design object
// (48 kHz), the system data object that also designs MIR FIRs (48 kHz), and one at 96 kHz for the
// decimation and interpolation filter.
//
// Designs are windowed-sinc FIRs (the window method, as the usual tools design them): linear phase,
// unity gain at the middle of the pass band. The attenuation sets the two Kaiser windows, and a
// design is checked against it (and its window made stronger until it meets it); the other windows
// have the stop band of their own shape (see LastDesign).
#pragma once

#include "platform/SystemDataFile.h"

#include <QString>

#include <span>
#include <vector>

class FilterMath {
public:
    enum FilterType : int { LowPass = 0, HighPass = 1, BandPass = 2, Bypass = 3 };
    // Window codes, in the order of the design window list ("Rect" .. "Sine").
    enum Window : int {
        Rect = 0, Kaiser, Sinc, Hanning, Hamming, Blackman, BlackmanHarris, BlackmanNuttal, Nuttal, KaiserBessel, Sine,
        WindowCount
    };
    static constexpr int kMinDesignTaps = 8;
    static constexpr int kMaxDesignTaps = 512;
    static constexpr double kMinAttenuationDb = 21;
    static constexpr double kMaxAttenuationDb = 120;
    static constexpr int kMaxAnalysisLength = 1 << 22;

    // LoadSystemData results.
    enum LoadResult : int { Loaded = 0, FileMissing = 1, FileDamaged = 2 };

    int SampleRate() const { return sampleRate_; }
    void SetSampleRate(int hz);

    // Reads and checks the system data file; 0 when it is loaded. A missing or unreadable file
    // gives FileMissing, a damaged one FileDamaged; LastError() then says which and why, and the
    // data loaded before (if any) stays.
    int LoadSystemData(const QString& path);
    bool HasSystemData() const { return hasSystemData_; }
    const SystemDataFile::SystemData& SystemData() const { return systemData_; }
    // The response grid of the loaded file (empty before a load).
    std::span<const double> GridFrequencies() const { return systemData_.grid.frequencies; }

    // Designs a FIR of 'taps' taps; 0 when designed (GetCoefficients then holds it), non-zero
    // when an argument is out of range (LastError() says which) and the last design stays.
    // LowPass and HighPass take their cut-off as f1 (f2 is not used), BandPass its edges f1 < f2;
    // Bypass is a unit impulse at the middle tap. A high-pass of an even tap count is designed
    // with one tap less and a final 0 (a symmetric even FIR cannot pass the top of the band).
    // minimumPhase turns the design into the minimum-phase FIR of the same magnitude.
    int DesignFir(int taps, int type, double f1, double f2, int window, double attenuationDb, bool minimumPhase = false);

    // Designs the FIR that makes a crossover of IIR sections linear in phase: the high-pass and
    // low-pass sections are given by slope code (0 off), frequency and section factor (the Q of
    // the all-pass pairs). Returns the latency of the result in samples at sampleRate (the taps
    // in GetCoefficients), or 0 when no FIR was designed: both sections off, no system data,
    // or an argument out of range. lowLatency 1 halves the latency at the cost of correcting
    // less at low frequencies.
    int DesignMir(int taps, int hpCode, double hpFrequency, double hpFactor, int lpCode, double lpFrequency,
                  double lpFactor, int lowLatency, int sampleRate);

    // The taps of the last design (1.0 = unity gain).
    const std::vector<double>& GetCoefficients() const { return coefficients_; }

    // Analyses taps with an fftLength-point transform at sampleRate (the object's own rate when
    // 0): Frequencies() gets the fftLength / 2 + 1 bin frequencies, ResponseFirst() the phase in
    // radians (-pi..pi), ResponseSecond() the magnitude in dB. Non-zero (and empty arrays) when the
    // taps are empty or longer than fftLength, or fftLength is out of range.
    int AnalyzeFir(std::span<const double> taps, int fftLength, int sampleRate);
    const std::vector<double>& Frequencies() const { return frequencies_; }
    const std::vector<double>& ResponseFirst() const { return responseFirst_; }
    const std::vector<double>& ResponseSecond() const { return responseSecond_; }

    // The FIR mode of an analysed FIR: 0 when it passes the top of the band (from 19 kHz up, or
    // the top tenth of a lower band) within 10 dB of its peak, so the amplifier must run it full
    // band; 1 when it does not use that band. The channel's FIR mode bit is 1 - result.
    static int GetPeakIndex(std::span<const double> frequencies, std::span<const double> responseDb);

    QString LastError() const { return lastError_; }

    // What the last DesignFir reached: its stop band lies beyond half a transition from each
    // cut-off and is stopBandDb down (measured on the design; at least the asked attenuation for
    // the two Kaiser windows, the window's own for the others); beta is the Kaiser window's.
    struct DesignFigures {
        double stopBandDb = 0;
        double transitionHz = 0;
        double beta = 0;
    };
    const DesignFigures& LastDesign() const { return lastDesign_; }

private:
    int Refuse(const QString& why);

    int sampleRate_ = 48000;
    std::vector<double> coefficients_;
    DesignFigures lastDesign_;
    std::vector<double> frequencies_;
    std::vector<double> responseFirst_;
    std::vector<double> responseSecond_;
    SystemDataFile::SystemData systemData_;
    bool hasSystemData_ = false;
    QString lastError_;
};
