/*
 * Runs the equalizer computation on a worker thread and keeps its settings and results for the
 * thread that owns the engine. A setter writes its change into two copies of the parameters, one
 * for the caller to read back and one shared with the worker under the mutex, and marks the stages
 * to run again. The worker computes at the core rate, converts the results to the engine's rate
 * and posts them to the engine's own thread, which stores them and emits DataAvailable. The
 * synchronous helpers compute on the calling thread and leave the worker and the stored results
 * alone.
 */
#include "platform/aeq/AeqEngine.h"

#include "platform/aeq/AeqRate.h"
#include "platform/aeq/AeqSignal.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// The families of 'results' that the runs since the last delivery computed ('carried' holds
// their valid flags): what the user-interface side takes from a delivery; the others stay empty
// rather than be copied for nothing. They are moved out of 'results' (a long response's own
// families are tens of megabytes), all but the smoothed response, which a later run of the
// correction alone reads again; a family moved out is computed anew before it is delivered again.
Aeq::Results DeliveryOf(Aeq::Results& results, const Aeq::Results& carried)
{
    Aeq::Results d;
    if (carried.irValid) {
        d.ir = std::move(results.ir);
        d.irFreqLin = std::move(results.irFreqLin);
        d.irFreqLog = std::move(results.irFreqLog);
        d.irFreq = std::move(results.irFreq);
        d.irPeakIndex = results.irPeakIndex;
    }
    if (carried.irCValid) {
        d.irC = std::move(results.irC);
        d.designFreqLin = std::move(results.designFreqLin);
        d.designFreqLog = std::move(results.designFreqLog);
        d.irCFreq = std::move(results.irCFreq);
    }
    // The window goes along in every delivery; the receiver stores it only when the response or
    // its windowed form was computed.
    d.window = results.window;
    if (carried.irCsValid)
        d.irCsFreq = results.irCsFreq;
    if (carried.targetValid) {
        d.targetMagn = std::move(results.targetMagn);
        d.postEqMagn = std::move(results.postEqMagn);
        d.targetPostEqMagn = std::move(results.targetPostEqMagn);
    }
    if (carried.aeqValid || carried.aeqScaleMagnValid || carried.aeqScalePhaseValid) {
        d.aeq = std::move(results.aeq);
        d.irCEq = std::move(results.irCEq);
        d.aeqFreq = std::move(results.aeqFreq);
        d.irCEqFreq = std::move(results.irCEqFreq);
        d.irCsEqFreq = std::move(results.irCsEqFreq);
        d.aeqScaleMagn = std::move(results.aeqScaleMagn);
        d.aeqScalePhase = std::move(results.aeqScalePhase);
        d.firTaps = std::move(results.firTaps);
        d.iirFreq = std::move(results.iirFreq);
        d.iirGain = std::move(results.iirGain);
        d.iirQ = std::move(results.iirQ);
        d.firValue = results.firValue;
        d.firLatencyMs = results.firLatencyMs;
        d.magnitudeCorrection = std::move(results.magnitudeCorrection);
        d.phaseCorrection = std::move(results.phaseCorrection);
    }
    return d;
}

// The response's family of r: its nine arrays, each handed to share.
template <class R, class Share>
AeqEngine::ResponseFamily FamilyOf(R& r, Share share)
{
    // The arrays are matched to the members of ResponseFamily by position, so a change of order
    // here or there must be made in both.
    return {share(r.ir.time),         share(r.ir.linear),          share(r.ir.db),
            share(r.irFreqLin),       share(r.irFreqLog),          share(r.irFreq.magnitude),
            share(r.irFreq.phase),    share(r.irFreq.unwrapped),   share(r.irFreq.groupDelay)};
}

} // namespace

// Copies the arrays, so results stays whole, unlike with TakeResponse.
AeqEngine::ResponseFamily AeqEngine::ResponseOf(const Aeq::Results& results)
{
    return FamilyOf(results, [](const std::vector<double>& v) { return std::make_shared<const std::vector<double>>(v); });
}

// Moves the arrays into the shared family without copying them; those of results must not be read
// afterwards until they are filled again.
AeqEngine::ResponseFamily AeqEngine::TakeResponse(Aeq::Results& results)
{
    return FamilyOf(results, [](std::vector<double>& v) { return std::make_shared<const std::vector<double>>(std::move(v)); });
}

AeqEngine::AeqEngine(QObject* parent, Readiness readiness) : AeqEngine(AeqRate::CoreRate, parent, readiness) {}

// A rate of 0 or less falls back to the core rate. The factor is worked out from rate_, not from
// the argument, so rate_ must stay declared before factor_ in the class.
AeqEngine::AeqEngine(int rate, QObject* parent, Readiness readiness)
    : QObject(parent), rate_(rate > 0 ? rate : AeqRate::CoreRate), factor_(AeqRate::FactorOf(rate_)),
      readiness_(readiness)
{
    // The thread starts in the body, when all members are initialised, because Work uses them at
    // once.
    worker_ = std::thread([this] { Work(); });
}

// The worker must have ended before the members it uses are destroyed. Calls it has queued but the
// event loop has not run yet are dropped by Qt together with this object.
AeqEngine::~AeqEngine()
{
    Shutdown();
}

// Waits for a run in progress to finish, as nothing interrupts it; work still pending after that
// is not started. A second call finds no joinable thread and returns, so both Close and the
// destructor may come here.
void AeqEngine::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

// A family that was never delivered has null pointers; they read as one shared empty vector, so
// callers get a valid reference either way.
const std::vector<double>& AeqEngine::ValuesOf(const SharedValues& values)
{
    static const std::vector<double> none;
    return values ? *values : none;
}

// A delivery that is posted but not yet stored counts as busy too, so an idle engine has no
// results still on their way to r_.
bool AeqEngine::Busy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_ || deliveriesUnread_ > 0;
}

// The change is applied twice, so it must have the same effect each time and must not move its
// values out. uiParams_ is touched without the lock and belongs to the calling thread; params_ is
// what the worker copies.
void AeqEngine::Submit(unsigned stages, const std::function<void(Aeq::AeqParams&)>& change)
{
    change(uiParams_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        change(params_);
        // Stages add up until the worker takes them: a smoothing change and a target change made
        // in quick succession are served by one run with both stages.
        pending_ |= stages;
        // After Shutdown nobody would clear the flag again, so it is not set then.
        busy_ = !stop_;
    }
    wake_.notify_one();
}

// The worker's loop. The mutex is held while waiting and while taking over the inputs, and
// released for computing and posting, so setters are not held up by a run. The processor and the
// results outlive a single run because a later run of a few stages builds on what earlier ones
// left.
void AeqEngine::Work()
{
    Aeq::Processor processor;
    Aeq::Results results;
    Aeq::Results carried;  // valid flags of runs not delivered yet
    bool announced = false;
    // Done before the lock is taken, so settings can be submitted meanwhile; the wait below checks
    // its condition first and finds them.
    Aeq::PrepareDesigns(readiness_ == Readiness::LongResponses);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || pending_ != 0; });
        if (stop_)
            return;
        const unsigned stages = pending_;
        pending_ = 0;
        // The run works on a copy, so setters may change params_ while it computes.
        const Aeq::AeqParams params = params_;
        const bool newIr = irPending_;
        std::vector<double> f, m, p;
        // Swapping with empty vectors takes the spectrum over without copying it under the lock.
        if (newIr) {
            f.swap(irFrequency_);
            m.swap(irMagnitude_);
            p.swap(irPhase_);
            irPending_ = false;
        }
        lock.unlock();

        // One StartProcessing covers a whole chain of runs: when newer settings overtake a run,
        // the flag stays set and the next run is not announced again. The call is queued so that
        // the signal is emitted in this object's thread.
        if (!announced) {
            QMetaObject::invokeMethod(this, [this] { emit StartProcessing(); }, Qt::QueuedConnection);
            announced = true;
        }
        // The processor works at the core rate, so the frequencies are scaled down first: with a
        // factor of 2, a point at 1000 Hz goes in as 500 Hz.
        if (newIr) {
            for (double& hz : f)
                hz /= factor_;
            processor.SetIr(f, m, p);
        }
        processor.Run(AeqRate::ToCore(params, factor_), stages, results);
        // The flags in results tell of this run, those in carried of all runs since the last
        // delivery. If a run that computed the response is overtaken by one for the correction
        // alone, irValid stays set here and the response still goes out with the second.
        carried.irValid |= results.irValid;
        carried.irCValid |= results.irCValid;
        carried.irCsValid |= results.irCsValid;
        carried.targetValid |= results.targetValid;
        carried.postEqValid |= results.postEqValid;
        carried.targetPostEqValid |= results.targetPostEqValid;
        carried.aeqValid |= results.aeqValid;
        carried.aeqScaleMagnValid |= results.aeqScaleMagnValid;
        carried.aeqScalePhaseValid |= results.aeqScalePhaseValid;

        lock.lock();
        // Goes back with the lock held, as the wait requires. After a stop the finished run is
        // still delivered.
        if (pending_ != 0 && !stop_)
            continue;  // newer settings came: the run for them delivers
        lock.unlock();
        Aeq::Results delivery = DeliveryOf(results, carried);
        AeqRate::FromCore(delivery, factor_);
        // DeliveryOf fills in no flags. They come from carried, since those in results would miss
        // the families of overtaken runs.
        delivery.irValid = carried.irValid;
        delivery.irCValid = carried.irCValid;
        delivery.irCsValid = carried.irCsValid;
        delivery.targetValid = carried.targetValid;
        delivery.postEqValid = carried.postEqValid;
        delivery.targetPostEqValid = carried.targetPostEqValid;
        delivery.aeqValid = carried.aeqValid;
        delivery.aeqScaleMagnValid = carried.aeqScaleMagnValid;
        delivery.aeqScalePhaseValid = carried.aeqScalePhaseValid;
        const bool any = delivery.irValid || delivery.irCValid || delivery.irCsValid || delivery.targetValid
                      || delivery.aeqValid;
        // Cleared whether or not anything is posted, so the next delivery names just what is
        // computed from here on.
        carried = Aeq::Results{};
        if (any) {
            {
                std::lock_guard<std::mutex> counting(mutex_);
                // Counted before the call is queued, because the receiving thread may run it, and
                // count down, at once.
                ++deliveriesUnread_;
            }
            // The call runs in this object's thread, the one place where r_ and response_ are
            // written, so they need no lock. The delivery is moved into the call, which is mutable
            // so that its arrays can be moved on from there.
            QMetaObject::invokeMethod(
                this,
                [this, d = std::move(delivery)]() mutable {
                    // every family keeps what an earlier delivery gave it until it is computed again
                    if (d.irValid) {
                        // Puts new shared arrays in place of the old ones; whoever still holds the
                        // earlier family keeps it unchanged.
                        response_ = TakeResponse(d);
                        r_.irPeakIndex = d.irPeakIndex;
                    }
                    if (d.irCValid) {
                        r_.irC = std::move(d.irC);
                        r_.designFreqLin = std::move(d.designFreqLin);
                        r_.designFreqLog = std::move(d.designFreqLog);
                        r_.irCFreq = std::move(d.irCFreq);
                    }
                    if (d.irValid || d.irCValid)
                        r_.window = d.window;
                    if (d.irCsValid)
                        r_.irCsFreq = std::move(d.irCsFreq);
                    if (d.targetValid) {
                        r_.targetMagn = std::move(d.targetMagn);
                        r_.postEqMagn = std::move(d.postEqMagn);
                        r_.targetPostEqMagn = std::move(d.targetPostEqMagn);
                    }
                    // The correction, its filters and the curves derived from it are replaced
                    // together, so they belong to the same run.
                    if (d.aeqValid) {
                        r_.aeq = std::move(d.aeq);
                        r_.irCEq = std::move(d.irCEq);
                        r_.aeqFreq = std::move(d.aeqFreq);
                        r_.irCEqFreq = std::move(d.irCEqFreq);
                        r_.irCsEqFreq = std::move(d.irCsEqFreq);
                        r_.aeqScaleMagn = std::move(d.aeqScaleMagn);
                        r_.aeqScalePhase = std::move(d.aeqScalePhase);
                        r_.firTaps = std::move(d.firTaps);
                        r_.iirFreq = std::move(d.iirFreq);
                        r_.iirGain = std::move(d.iirGain);
                        r_.iirQ = std::move(d.iirQ);
                        r_.firValue = d.firValue;
                        r_.firLatencyMs = d.firLatencyMs;
                        r_.magnitudeCorrection = std::move(d.magnitudeCorrection);
                        r_.phaseCorrection = std::move(d.phaseCorrection);
                    }
                    // The flags are overwritten, not added up: they tell which families this
                    // delivery renewed. A family whose flag is false here may still hold good
                    // values from an earlier delivery.
                    r_.irValid = d.irValid;
                    r_.irCValid = d.irCValid;
                    r_.irCsValid = d.irCsValid;
                    r_.targetValid = d.targetValid;
                    r_.postEqValid = d.postEqValid;
                    r_.targetPostEqValid = d.targetPostEqValid;
                    r_.aeqValid = d.aeqValid;
                    r_.aeqScaleMagnValid = d.aeqScaleMagnValid;
                    r_.aeqScalePhaseValid = d.aeqScalePhaseValid;
                    {
                        // Counted down before DataAvailable, so that a slot asking Busy no longer
                        // finds this delivery open. The lock must be gone by the emit, since a
                        // slot may call Busy or a setter, and both lock the same mutex.
                        std::lock_guard<std::mutex> counting(mutex_);
                        --deliveriesUnread_;
                    }
                    emit DataAvailable();
                },
                Qt::QueuedConnection);
        }
        // The chain of runs ends here; the next run announces itself again.
        announced = false;
        lock.lock();
        // idle only once the results are on their way (and no new settings came meanwhile), and
        // before the end is told, so that whoever it reaches finds the engine idle
        if (pending_ == 0)
            busy_ = false;
        lock.unlock();
        // Queued after the delivery to the same object, so EndProcessing arrives after its
        // DataAvailable.
        QMetaObject::invokeMethod(this, [this] { emit EndProcessing(); }, Qt::QueuedConnection);
        lock.lock();
    }
}

// ---------------------------------------------------------------------------------------------
// Inputs

int AeqEngine::SetMainSettings(AeqMainSettings& settings, int)
{
    // Replaces the complete set, including mode, correction type and boost, which is why all
    // stages run again. The second argument is not used.
    const Aeq::AeqParams p = settings.Params();
    Submit(Aeq::AllStages, [&](Aeq::AeqParams& to) { to = p; });
    return 0;
}

int AeqEngine::SetIrWindow(IrWindowSettings& s)
{
    // The values are read once, before Submit, so both copies of the parameters get the same ones.
    const auto v = s.Params();
    Submit(Aeq::StageWindow, [&](Aeq::AeqParams& to) { to.window = v; });
    return 0;
}

int AeqEngine::SetMagnitudeSmoothing(SmoothSettings& s)
{
    const auto v = s.Params();
    Submit(Aeq::StageSmooth, [&](Aeq::AeqParams& to) { to.smoothMagnitude = v; });
    return 0;
}

int AeqEngine::SetPhaseSmoothing(SmoothSettings& s)
{
    const auto v = s.Params();
    Submit(Aeq::StageSmooth, [&](Aeq::AeqParams& to) { to.smoothPhase = v; });
    return 0;
}

int AeqEngine::SetTarget(TargetSettings& s)
{
    const auto v = s.Params();
    Submit(Aeq::StageTarget, [&](Aeq::AeqParams& to) { to.target = v; });
    return 0;
}

int AeqEngine::SetPostTarget(PostTargetSettings& s)
{
    // The post-target points belong to the target stage, so they rerun the same stage as the
    // target itself.
    const auto v = s.Params();
    Submit(Aeq::StageTarget, [&](Aeq::AeqParams& to) { to.postPoints = v; });
    return 0;
}

int AeqEngine::SetMagnitudeCorrection(CorrectionSettings& s)
{
    const auto v = s.Params();
    // the range and its automatic choice also set where the target's level is taken
    Submit(Aeq::StageTarget, [&](Aeq::AeqParams& to) { to.magnitude = v; });
    return 0;
}

int AeqEngine::SetPhaseCorrection(CorrectionSettings& s)
{
    // Unlike the magnitude's correction range, the phase's does not affect the target, so the
    // correction stage is enough.
    const auto v = s.Params();
    Submit(Aeq::StageCorrection, [&](Aeq::AeqParams& to) { to.phase = v; });
    return 0;
}

int AeqEngine::SetFir(FirSettings& s)
{
    const auto v = s.Params();
    Submit(Aeq::StageCorrection, [&](Aeq::AeqParams& to) { to.fir = v; });
    return 0;
}

int AeqEngine::SetIir(IirSettings& s)
{
    const auto v = s.Params();
    Submit(Aeq::StageCorrection, [&](Aeq::AeqParams& to) { to.iir = v; });
    return 0;
}

void AeqEngine::SetAeqMode(int mode)
{
    // A change of mode reaches back to the window stage; the spectrum given to SetIr is kept and
    // need not be set again.
    Submit(Aeq::StageWindow, [&](Aeq::AeqParams& to) { to.mode = mode; });
}

int AeqEngine::AeqMode() const
{
    // Answers from the caller's own copy: a mode just set is returned at once, even if the worker
    // has not run with it yet. Without a lock, this must be called on the thread that calls the
    // setters.
    return uiParams_.mode;
}

void AeqEngine::SetCorrectionType(int type)
{
    Submit(Aeq::StageCorrection, [&](Aeq::AeqParams& to) { to.correctionType = type; });
}

int AeqEngine::CorrectionType() const
{
    return uiParams_.correctionType;
}

void AeqEngine::SetMaxBoost(double db)
{
    Submit(Aeq::StageCorrection, [&](Aeq::AeqParams& to) { to.maxBoost = db; });
}

double AeqEngine::MaxBoost() const
{
    return uiParams_.maxBoost;
}

int AeqEngine::SetIr(const std::vector<double>& frequency, const std::vector<double>& magnitudeDb,
                     const std::vector<double>& phaseDeg)
{
    // A refused spectrum changes nothing: the one set before stays in use and no run is started.
    if (!AeqSignal::SpectrumProblem(frequency, magnitudeDb, phaseDeg).empty())
        return -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        irFrequency_ = frequency;
        irMagnitude_ = magnitudeDb;
        irPhase_ = phaseDeg;
        // A second spectrum set before the worker takes the first simply replaces it.
        irPending_ = true;
    }
    // No parameter changes, so the change is empty and just the stage is marked. The arrays are
    // stored first, so the run for this stage finds them.
    Submit(Aeq::StageIr, [](Aeq::AeqParams&) {});
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Synchronous helpers

int AeqEngine::StoreIr(const std::vector<double>& samples, std::vector<double>& frequency, std::vector<double>& magnitudeDb,
                       std::vector<double>& phaseDeg, int rate)
{
    // Clears all three outputs, so a caller that overlooks the -1 does not go on with values from
    // an earlier call.
    const auto refuse = [&] {
        frequency.clear();
        magnitudeDb.clear();
        phaseDeg.clear();
        return -1;
    };
    if (!AeqSignal::ImpulseProblem(samples).empty())
        return refuse();
    // A rate of 0 or less means the samples are already at the engine's rate.
    const auto atRate = AeqSignal::Resample(samples, rate > 0 ? rate : rate_, rate_);
    auto s = AeqSignal::ImpulseToSpectrum(atRate);
    // Samples that pass the first check can still give an unusable spectrum, so it has to pass the
    // same check as in SetIr. The outputs are written only after that.
    if (!AeqSignal::SpectrumProblem(s.frequency, s.magnitudeDb, s.phaseDeg).empty())
        return refuse();
    // The spectrum is computed without being told a rate, so its frequencies are brought to the
    // engine's rate here, the counterpart of the division in Work.
    AeqRate::ScaleFrequencies(s.frequency, factor_);
    frequency = std::move(s.frequency);
    magnitudeDb = std::move(s.magnitudeDb);
    phaseDeg = std::move(s.phaseDeg);
    return 0;
}

int AeqEngine::ComputeVerify(const std::vector<double>& samples, int& mode, IrWindowSettings& window,
                             SmoothSettings& smoothMagnitude, SmoothSettings& smoothPhase, std::vector<double>& irCTimeLin,
                             std::vector<double>& irCTimeDb, std::vector<double>& freqLin, std::vector<double>& freqLog,
                             std::vector<double>& irCMagn, std::vector<double>& irCPhase, std::vector<double>& irCPhaseUnWr,
                             std::vector<double>& irCGroupDly, std::vector<double>& irCsMagn, std::vector<double>& irCsPhase,
                             std::vector<double>& irCsPhaseUnWr, std::vector<double>& irCsGroupDly, int rate)
{
    const auto atRate = AeqSignal::Resample(samples, rate > 0 ? rate : rate_, rate_);
    // ToCore takes a complete parameter set, so the three groups needed here are put into one that
    // is otherwise left at its defaults.
    Aeq::AeqParams core;
    core.window = window.Params();
    core.smoothMagnitude = smoothMagnitude.Params();
    core.smoothPhase = smoothPhase.Params();
    core = AeqRate::ToCore(core, factor_);
    // Without samples, a single zero sample is analysed in their place, so the computation has at
    // least one value to work on.
    auto v = Aeq::ComputeVerify(atRate.empty() ? std::vector<double>{0.0} : atRate, mode, core.window,
                                core.smoothMagnitude, core.smoothPhase);
    AeqRate::FromCore(v, factor_);
    irCTimeLin = std::move(v.irC.linear);
    irCTimeDb = std::move(v.irC.db);
    freqLin = std::move(v.freqLin);
    freqLog = std::move(v.freqLog);
    irCMagn = std::move(v.irCFreq.magnitude);
    irCPhase = std::move(v.irCFreq.phase);
    irCPhaseUnWr = std::move(v.irCFreq.unwrapped);
    irCGroupDly = std::move(v.irCFreq.groupDelay);
    irCsMagn = std::move(v.irCsFreq.magnitude);
    irCsPhase = std::move(v.irCsFreq.phase);
    irCsPhaseUnWr = std::move(v.irCsFreq.unwrapped);
    irCsGroupDly = std::move(v.irCsFreq.groupDelay);
    // The automatic limits go back into the caller's window settings. They are read after
    // FromCore, so they are on the engine's scale like the curves.
    window.SetAutoStartMode0(v.window.autoStart[0]);
    window.SetAutoEndMode0(v.window.autoEnd[0]);
    window.SetAutoStartMode1(v.window.autoStart[1]);
    window.SetAutoEndMode1(v.window.autoEnd[1]);
    window.SetAutoTaper(v.window.autoTaper);
    return 0;
}

int AeqEngine::ComputeTimeDb(const std::vector<double>& in, std::vector<double>& out)
{
    // There is at least one output value, even for an empty input. The -150 goes only into
    // elements that resize adds; those already there keep their value until TimeDb writes them.
    out.resize(std::max<size_t>(in.size(), 1), -150.0);
    AeqSignal::TimeDb(in, out);
    return 0;
}

int AeqEngine::ComputeTimeAxis(std::vector<double>& out, double& firstTime)
{
    // The caller chooses the number of points by the size of out; an empty one becomes a single
    // point.
    if (out.empty())
        out.resize(1);
    // The first time is taken to the core's scale, the axis built there and then scaled back: with
    // a factor of 2, a first time of 5 is handed on as 10. The caller's firstTime itself is not
    // changed.
    AeqSignal::TimeAxis(out, firstTime * factor_);
    AeqRate::ScaleTimes(out, factor_);
    return 0;
}

int AeqEngine::ComputeFrequencyAxes(std::vector<double>& linear, std::vector<double>& logarithmic)
{
    if (linear.empty())
        linear.resize(1);
    // The size of linear sets the number of points for both axes, so the two can be read with one
    // index.
    logarithmic.resize(linear.size());
    AeqSignal::FrequencyAxes(linear, logarithmic);
    AeqRate::ScaleFrequencies(linear, factor_);
    AeqRate::ScaleLogFrequencies(logarithmic, factor_);
    return 0;
}

int AeqEngine::ComputeUnwrappedPhase(const std::vector<double>& phase, std::vector<double>& unwrapped)
{
    // One value at least, as in ComputeTimeDb, with 0 in the elements that are added.
    unwrapped.resize(std::max<size_t>(phase.size(), 1), 0.0);
    AeqSignal::UnwrapPhase(phase, unwrapped);
    return 0;
}

int AeqEngine::ComputeGroupDelay(const std::vector<double>& frequency, const std::vector<double>& unwrapped,
                                 std::vector<double>& groupDelay)
{
    // The shorter input sets the length: 5 frequencies and 3 phases give 3 values. Old contents
    // are wiped by assign, and the frequencies are used as given, without the factor.
    groupDelay.assign(std::max<size_t>(std::min(frequency.size(), unwrapped.size()), 1), 0.0);
    AeqSignal::GroupDelayMs(frequency, unwrapped, groupDelay);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Result objects

IrWindowSettings AeqEngine::IrWindowResult() const
{
    IrWindowSettings w;
    // The user's choices come from the caller's copy of the settings, the automatic limits from
    // the last stored delivery. Right after a setter the two can therefore belong to different
    // runs, until DataAvailable.
    const auto& p = uiParams_.window;
    w.SetAutoWindow(p.autoWindow);
    w.SetStartMode0(p.startMode0);
    w.SetEndMode0(p.endMode0);
    w.SetStartMode1(p.startMode1);
    w.SetEndMode1(p.endMode1);
    w.SetTaperPercent(p.taperPercent);
    w.SetAutoStartMode0(r_.window.autoStart[0]);
    w.SetAutoEndMode0(r_.window.autoEnd[0]);
    w.SetAutoStartMode1(r_.window.autoStart[1]);
    w.SetAutoEndMode1(r_.window.autoEnd[1]);
    w.SetAutoTaper(r_.window.autoTaper);
    return w;
}

CorrectionSettings AeqEngine::CorrectionResultOf(const Aeq::CorrectionResult& result)
{
    CorrectionSettings c;
    c.SetAutoMinFrequency(result.autoMinFrequency);
    c.SetAutoMaxFrequency(result.autoMaxFrequency);
    // A result without bands is shown as one default band, so the object has at least one.
    const auto bands = result.bands.empty() ? std::vector<Aeq::CorrectionBandParams>{{}} : result.bands;
    // Takes the first 10 bands at most; of 12, the last two are left out.
    for (size_t i = 0; i < bands.size() && i < 10; ++i)
        c.AddBand(CorrectionBandSettings(bands[i]));
    return c;
}

// ---------------------------------------------------------------------------------------------

AudioEngine::AudioEngine() : aeq_(std::make_unique<::AeqEngine>()) {}

// Destroying aeq_ ends the worker too, so Close need not have been called.
AudioEngine::~AudioEngine() = default;

void AudioEngine::Close()
{
    // Ends the worker but keeps the engine, so the last results can still be read; a setter called
    // later stores its value and starts no run.
    aeq_->Shutdown();
}
