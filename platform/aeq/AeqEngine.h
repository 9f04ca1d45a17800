// The auto-equalizer's engine object: takes the impulse response and one settings object per
// stage, computes on its own worker thread, and tells the user-interface thread through three
// signals: StartProcessing when it starts working, DataAvailable when a new set of results can be
// read (the result accessors below, read in the handler), EndProcessing when it has nothing left
// to do. A Set call never waits: it hands the values over and the worker recomputes from the
// first stage they touch. Calls that come while it works are gathered, so the results delivered
// last always belong to the settings given last; results of settings already replaced are not
// delivered.
//
// Every result array is 0-based with at least one element, and no y array is longer than its x
// array. Phases are in radians, group delays in ms, times in s, magnitudes in dB; frequency
// arrays come in pairs, Hz (…Lin) and log10 Hz (…Log). A family keeps its values until a run
// computes it again; its valid flag tells whether the last delivery carried it.
#pragma once

#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSettings.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AeqEngine : public QObject {
    Q_OBJECT
public:
    // What the worker makes ready as it starts (Aeq::PrepareDesigns): for responses of about a
    // second, or (LongResponses: the design page's engine, which takes measured rooms and loaded
    // sessions of up to 10 seconds) for stored responses of 2^19 points as well.
    enum class Readiness { Short, LongResponses };
    explicit AeqEngine(QObject* parent = nullptr, Readiness readiness = Readiness::Short);
    ~AeqEngine() override;
    // The rate the engine's responses are sampled at: settings, results and the helpers below
    // are in real Hz, s and ms at this rate (48000 here; the calibration engine's 96000).
    int Rate() const { return rate_; }

    // ----- inputs (each returns 0, SetIr -1 for what it refuses) -----
    // A manual correction range that holds no frequency is taken as it stands: its kind corrects
    // nothing (Aeq::RangeHoldsFrequencies).
    int SetMainSettings(AeqMainSettings& settings, int reserved = 0);
    int SetIrWindow(IrWindowSettings& settings);
    int SetMagnitudeSmoothing(SmoothSettings& settings);
    int SetPhaseSmoothing(SmoothSettings& settings);
    int SetTarget(TargetSettings& settings);
    int SetPostTarget(PostTargetSettings& settings);
    int SetMagnitudeCorrection(CorrectionSettings& settings);
    int SetPhaseCorrection(CorrectionSettings& settings);
    int SetFir(FirSettings& settings);
    int SetIir(IirSettings& settings);
    void SetAeqMode(int mode);
    int AeqMode() const;
    void SetCorrectionType(int type);
    int CorrectionType() const;
    void SetMaxBoost(double db);
    double MaxBoost() const;
    // The response to design for: frequency (Hz), magnitude (dB), phase (degrees), equal lengths.
    // A response that cannot be designed for (AeqSignal::SpectrumProblem) is refused with -1, and
    // the one in use stays.
    int SetIr(const std::vector<double>& frequency, const std::vector<double>& magnitudeDb,
              const std::vector<double>& phaseDeg);

    // ----- synchronous helpers -----
    // A measured impulse response (at 'rate', brought to 48 kHz) as the stored response that
    // SetIr takes: its peak at time 0, points 0 .. 24000 Hz. A response that cannot be designed
    // for (AeqSignal::ImpulseProblem, or a stored form with a SpectrumProblem) gives -1 and three
    // empty arrays.
    int StoreIr(const std::vector<double>& samples, std::vector<double>& frequency, std::vector<double>& magnitudeDb,
                std::vector<double>& phaseDeg, int rate);
    // The cut (IR-C) and cut-and-smoothed (IR-CS) responses of a verification capture, with the
    // window and smoothing given; the window object gets the capture's automatic windows.
    int ComputeVerify(const std::vector<double>& samples, int& mode, IrWindowSettings& window, SmoothSettings& smoothMagnitude,
                      SmoothSettings& smoothPhase, std::vector<double>& irCTimeLin, std::vector<double>& irCTimeDb,
                      std::vector<double>& freqLin, std::vector<double>& freqLog, std::vector<double>& irCMagn,
                      std::vector<double>& irCPhase, std::vector<double>& irCPhaseUnWr, std::vector<double>& irCGroupDly,
                      std::vector<double>& irCsMagn, std::vector<double>& irCsPhase, std::vector<double>& irCsPhaseUnWr,
                      std::vector<double>& irCsGroupDly, int rate);
    // out = the level of 'in' in dB (0 dB at its largest value); sized to 'in'.
    int ComputeTimeDb(const std::vector<double>& in, std::vector<double>& out);
    // out (as sized by the caller, at least one point) = the engine's time axis from firstTime.
    int ComputeTimeAxis(std::vector<double>& out, double& firstTime);
    // The engine's frequency grid of linear.size() points, in Hz and log10 Hz.
    int ComputeFrequencyAxes(std::vector<double>& linear, std::vector<double>& logarithmic);
    int ComputeUnwrappedPhase(const std::vector<double>& phase, std::vector<double>& unwrapped);
    int ComputeGroupDelay(const std::vector<double>& frequency, const std::vector<double>& unwrapped,
                          std::vector<double>& groupDelay);

    // ----- results: read them on the user-interface thread, in or after DataAvailable -----
    bool IrValid() const { return r_.irValid; }
    bool IrCValid() const { return r_.irCValid; }
    bool IrCsValid() const { return r_.irCsValid; }
    bool TargetValid() const { return r_.targetValid; }
    bool PostEqValid() const { return r_.postEqValid; }
    bool TargetPostEqValid() const { return r_.targetPostEqValid; }
    bool AeqValid() const { return r_.aeqValid; }
    bool AeqScaleMagnValid() const { return r_.aeqScaleMagnValid; }
    bool AeqScalePhaseValid() const { return r_.aeqScalePhaseValid; }

    // The response's own family (its time response and its spectrum on every bin), held once and
    // shared: a long response's runs to tens of megabytes, and whoever keeps it (the trace data)
    // takes these instead of copying them.
    using SharedValues = std::shared_ptr<const std::vector<double>>;
    struct ResponseFamily {
        SharedValues time, linear, db, frequencyLin, frequencyLog, magnitude, phase, unwrapped, groupDelay;
    };
    const ResponseFamily& Response() const { return response_; }
    // The response's family of a set of results, shared: copied from them, or (TakeResponse)
    // moved out of them (their other families stay as they are).
    static ResponseFamily ResponseOf(const Aeq::Results& results);
    static ResponseFamily TakeResponse(Aeq::Results& results);
    // A shared family's values; none when it holds none.
    static const std::vector<double>& ValuesOf(const SharedValues& values);
    const std::vector<double>& IrTime() const { return ValuesOf(response_.time); }
    const std::vector<double>& IrTimeLin() const { return ValuesOf(response_.linear); }
    const std::vector<double>& IrTimeDb() const { return ValuesOf(response_.db); }
    const std::vector<double>& IrFreqLin() const { return ValuesOf(response_.frequencyLin); }
    const std::vector<double>& IrFreqLog() const { return ValuesOf(response_.frequencyLog); }
    const std::vector<double>& IrMagn() const { return ValuesOf(response_.magnitude); }
    const std::vector<double>& IrPhase() const { return ValuesOf(response_.phase); }
    const std::vector<double>& IrPhaseUnWr() const { return ValuesOf(response_.unwrapped); }
    const std::vector<double>& IrGroupDly() const { return ValuesOf(response_.groupDelay); }

    const std::vector<double>& IrCTime() const { return r_.irC.time; }
    const std::vector<double>& IrCTimeLin() const { return r_.irC.linear; }
    const std::vector<double>& IrCTimeDb() const { return r_.irC.db; }
    const std::vector<double>& DesignFreqLin() const { return r_.designFreqLin; }
    const std::vector<double>& DesignFreqLog() const { return r_.designFreqLog; }
    const std::vector<double>& IrCFreqLin() const { return r_.designFreqLin; }
    const std::vector<double>& IrCFreqLog() const { return r_.designFreqLog; }
    const std::vector<double>& IrCMagn() const { return r_.irCFreq.magnitude; }
    const std::vector<double>& IrCPhase() const { return r_.irCFreq.phase; }
    const std::vector<double>& IrCPhaseUnWr() const { return r_.irCFreq.unwrapped; }
    const std::vector<double>& IrCGroupDly() const { return r_.irCFreq.groupDelay; }
    const std::vector<double>& IrCsMagn() const { return r_.irCsFreq.magnitude; }
    const std::vector<double>& IrCsPhase() const { return r_.irCsFreq.phase; }
    const std::vector<double>& IrCsPhaseUnWr() const { return r_.irCsFreq.unwrapped; }
    const std::vector<double>& IrCsGroupDly() const { return r_.irCsFreq.groupDelay; }

    const std::vector<double>& TargetMagn() const { return r_.targetMagn; }
    const std::vector<double>& PostEqMagn() const { return r_.postEqMagn; }
    const std::vector<double>& TargetPostEqMagn() const { return r_.targetPostEqMagn; }

    const std::vector<double>& AeqTime() const { return r_.aeq.time; }
    const std::vector<double>& AeqTimeLin() const { return r_.aeq.linear; }
    const std::vector<double>& AeqTimeDb() const { return r_.aeq.db; }
    const std::vector<double>& AeqMagn() const { return r_.aeqFreq.magnitude; }
    const std::vector<double>& AeqPhase() const { return r_.aeqFreq.phase; }
    const std::vector<double>& AeqPhaseUnWr() const { return r_.aeqFreq.unwrapped; }
    const std::vector<double>& AeqGroupDly() const { return r_.aeqFreq.groupDelay; }
    const std::vector<double>& IrCEqTime() const { return r_.irCEq.time; }
    const std::vector<double>& IrCEqTimeLin() const { return r_.irCEq.linear; }
    const std::vector<double>& IrCEqTimeDb() const { return r_.irCEq.db; }
    const std::vector<double>& IrCEqMagn() const { return r_.irCEqFreq.magnitude; }
    const std::vector<double>& IrCEqPhase() const { return r_.irCEqFreq.phase; }
    const std::vector<double>& IrCEqPhaseUnWr() const { return r_.irCEqFreq.unwrapped; }
    const std::vector<double>& IrCEqGroupDly() const { return r_.irCEqFreq.groupDelay; }
    const std::vector<double>& IrCsEqMagn() const { return r_.irCsEqFreq.magnitude; }
    const std::vector<double>& IrCsEqPhase() const { return r_.irCsEqFreq.phase; }
    const std::vector<double>& IrCsEqPhaseUnWr() const { return r_.irCsEqFreq.unwrapped; }
    const std::vector<double>& IrCsEqGroupDly() const { return r_.irCsEqFreq.groupDelay; }
    const std::vector<double>& AeqScaleMagn() const { return r_.aeqScaleMagn; }  // 0 .. 1 on the design grid
    const std::vector<double>& AeqScalePhase() const { return r_.aeqScalePhase; }
    const std::vector<double>& FirTaps() const { return r_.firTaps; }              // 1.0 = unity
    const std::vector<int>& IirFreq() const { return r_.iirFreq; }                 // Hz
    const std::vector<int>& IirGain() const { return r_.iirGain; }                 // gain codes 0 .. 60
    const std::vector<int>& IirQ() const { return r_.iirQ; }                       // Q codes 0 .. 100
    int IrPeakIndex() const { return r_.irPeakIndex; }  // samples at Rate() on the IR time axis
    int FirValue() const { return r_.firValue; }        // FIR latency, samples at Rate()
    double FirLatency() const { return r_.firLatencyMs; }
    // The window in force with the automatic windows of both modes.
    IrWindowSettings IrWindowResult() const;
    // The proposed range and bands (Band(0) .. Band(BandLast()), BandLast() 0 .. 9).
    CorrectionSettings MagnCorrectionResult() const { return CorrectionResultOf(r_.magnitudeCorrection); }
    CorrectionSettings PhaseCorrectionResult() const { return CorrectionResultOf(r_.phaseCorrection); }
    // Every result of the last delivery at once (what the accessors above read), but for the
    // response's own family (Response()).
    const Aeq::Results& Delivered() const { return r_; }

    // True from a Set call until the results of the last settings were delivered, that is taken in
    // on the user-interface thread and readable above (or nothing is left to compute).
    bool Busy() const;
    // Stops the worker (the program's end); later Set calls are kept but not computed.
    void Shutdown();

signals:
    void StartProcessing();
    void DataAvailable();
    void EndProcessing();

protected:
    // An engine for responses sampled at 'rate' on the same core (AeqRate.h).
    AeqEngine(int rate, QObject* parent, Readiness readiness = Readiness::Short);

private:
    void Submit(unsigned stages, const std::function<void(Aeq::AeqParams&)>& change);
    void Work();
    static CorrectionSettings CorrectionResultOf(const Aeq::CorrectionResult& result);

    const int rate_;
    const double factor_;   // rate_ / the core's rate
    const Readiness readiness_;

    // worker side, under mutex_
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Aeq::AeqParams params_;
    unsigned pending_ = 0;
    bool irPending_ = false;
    std::vector<double> irFrequency_, irMagnitude_, irPhase_;
    bool stop_ = false;
    bool busy_ = false;
    int deliveriesUnread_ = 0;   // deliveries on their way to the user-interface thread
    std::thread worker_;

    // user-interface side: the settings as last handed over, the results as last delivered
    Aeq::AeqParams uiParams_;
    Aeq::Results r_;
    ResponseFamily response_;
};

// The audio engine of the auto-equalizer: owns its equalizer engine for the whole run.
class AudioEngine {
public:
    AudioEngine();
    ~AudioEngine();
    ::AeqEngine* AeqEngine() { return aeq_.get(); }
    // Stops the engine's work; the program's end calls it.
    void Close();

private:
    std::unique_ptr<::AeqEngine> aeq_;
};
