// The engine object: settings round trips, result arrays as the pages rely on them, the last
// settings winning under rapid calls, and the sound-card path on whatever the machine has.
#include "support/ResponseFiles.h"
#include "support/TestPaths.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AsioDeviceList.h"
#include "platform/aeq/MeasureEngine.h"
#include "platform/aeq/WavFile.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <limits>

namespace {

// A small room-like response: a peak, two reflections and a decaying tail.
void RoomIr(std::vector<double>& f, std::vector<double>& m, std::vector<double>& p, AeqEngine& engine)
{
    engine.StoreIr(SmallRoomSamples(), f, m, p, 48000);
}

bool WaitIdle(AeqEngine& engine, QSignalSpy& end)
{
    for (int i = 0; i < 200 && (engine.Busy() || end.isEmpty()); ++i)
        end.wait(50);
    QCoreApplication::processEvents();
    return !engine.Busy();
}

template <typename X, typename Y>
void ExpectPair(const X& x, const Y& y, const char* what)
{
    EXPECT_FALSE(x.empty()) << what;
    EXPECT_FALSE(y.empty()) << what;
    EXPECT_LE(y.size(), x.size()) << what;
}

} // namespace

TEST(AeqSettingsTest, GettersReturnWhatWasSetAndPointsAreShared)
{
    IrWindowSettings w;
    EXPECT_TRUE(w.AutoWindow());
    EXPECT_EQ(w.StartMode0(), -0.02);
    EXPECT_EQ(w.EndMode1(), 0.005);
    EXPECT_EQ(w.TaperPercent(), 25);
    w.SetAutoWindow(false);
    w.SetStartMode1(-0.0031);
    w.SetTaperPercent(38);
    EXPECT_FALSE(w.AutoWindow());
    EXPECT_EQ(w.StartMode1(), -0.0031);
    EXPECT_EQ(w.TaperPercent(), 38);

    CorrectionSettings c;
    EXPECT_TRUE(c.Enabled());
    EXPECT_TRUE(c.AutoRange());
    EXPECT_FALSE(c.AutoBands());
    EXPECT_EQ(c.MinFrequency(), 300);
    EXPECT_EQ(c.MaxFrequency(), 8000);
    c.SetAutoBands(true);
    EXPECT_TRUE(c.AutoBands());
    CorrectionBandSettings band;
    EXPECT_EQ(band.Frequency(), 1000);
    EXPECT_EQ(band.Amount(), 1.0);
    EXPECT_EQ(band.Bandwidth(), 0.333);
    c.AddBand(band);
    band.SetAmount(0.25);  // an edit after adding is seen by the correction
    EXPECT_EQ(c.Params().bands.at(0).amount, 0.25);
    EXPECT_EQ(c.BandLast(), 0);

    TargetSettings t;
    PeqPointSettings point;
    EXPECT_EQ(point.Q(), 0.5);
    t.AddPeqPoint(point);
    point.SetEnabled(true);
    point.SetGain(3.5);
    EXPECT_TRUE(t.Params().points.at(0).enabled);
    EXPECT_EQ(t.Params().points.at(0).gain, 3.5);
    const TargetSettings copy = t.Clone();
    point.SetGain(-1);
    EXPECT_EQ(copy.Params().points.at(0).gain, 3.5);

    FirSettings fir;
    EXPECT_EQ(fir.Taps(), 512);
    EXPECT_EQ(fir.Latency(), 5);
    EXPECT_TRUE(fir.AutoLatency() && fir.MinimizeLatency() && fir.MinimizeError());
    EXPECT_FALSE(fir.MinimumPhase() || fir.LinearPhase());
    EXPECT_EQ(fir.UpperFrequency(), 18000);
    IirSettings iir;
    EXPECT_EQ(iir.SampleRate(), 96000);
    EXPECT_EQ(iir.FilterCount(), 10);
    EXPECT_EQ(iir.MaxGain(), 15);
    EXPECT_EQ(iir.MinGain(), -15);

    AeqMainSettings main;
    EXPECT_EQ(main.MaxBoost(), 20);
    SmoothSettings smooth;
    smooth.SetSegmentStarts({0, 500});
    smooth.SetSegmentStops({500, 24000});
    smooth.SetSegmentWidths({0.5, 0.166});
    main.AttachMagnitudeSmoothing(smooth);
    main.SetCorrectionType(2);
    const auto p = main.Params();
    EXPECT_EQ(p.correctionType, 2);
    EXPECT_EQ(p.smoothMagnitude.widths, (std::vector<double>{0.5, 0.166}));
}

TEST(AeqEngineTest, ResultArraysKeepTheirInvariants)
{
    AeqEngine engine;
    QSignalSpy start(&engine, &AeqEngine::StartProcessing);
    QSignalSpy data(&engine, &AeqEngine::DataAvailable);
    QSignalSpy end(&engine, &AeqEngine::EndProcessing);
    AeqMainSettings main;
    CorrectionSettings magnitude;
    main.AttachMagnitudeCorrection(magnitude);
    main.SetCorrectionType(2);
    engine.SetMainSettings(main, 0);
    std::vector<double> f(1), m(1), p(1);
    RoomIr(f, m, p, engine);
    ASSERT_EQ(f.size(), m.size());
    ASSERT_EQ(f.size(), p.size());
    engine.SetIr(f, m, p);
    ASSERT_TRUE(WaitIdle(engine, end));
    ASSERT_GE(data.count(), 1);
    EXPECT_GE(start.count(), 1);
    EXPECT_TRUE(engine.IrValid() && engine.IrCValid() && engine.IrCsValid() && engine.TargetValid() && engine.AeqValid());
    ExpectPair(engine.IrTime(), engine.IrTimeLin(), "IrTimeLin");
    ExpectPair(engine.IrTime(), engine.IrTimeDb(), "IrTimeDb");
    for (const auto* y : {&engine.IrMagn(), &engine.IrPhase(), &engine.IrPhaseUnWr(), &engine.IrGroupDly()})
        ExpectPair(engine.IrFreqLin(), *y, "IR frequency family");
    EXPECT_EQ(engine.IrFreqLin().size(), engine.IrFreqLog().size());
    ExpectPair(engine.IrCTime(), engine.IrCTimeLin(), "IrCTimeLin");
    for (const auto* y : {&engine.IrCMagn(), &engine.IrCPhase(), &engine.IrCPhaseUnWr(), &engine.IrCGroupDly(),
                          &engine.IrCsMagn(), &engine.IrCsPhase(), &engine.IrCsPhaseUnWr(), &engine.IrCsGroupDly()})
        ExpectPair(engine.IrCFreqLin(), *y, "IR-C frequency family");
    for (const auto* y : {&engine.TargetMagn(), &engine.PostEqMagn(), &engine.TargetPostEqMagn(), &engine.AeqMagn(),
                          &engine.AeqPhase(), &engine.AeqPhaseUnWr(), &engine.AeqGroupDly(), &engine.IrCEqMagn(),
                          &engine.IrCEqPhase(), &engine.IrCsEqMagn(), &engine.IrCsEqGroupDly(), &engine.AeqScaleMagn()})
        ExpectPair(engine.DesignFreqLin(), *y, "design family");
    ExpectPair(engine.AeqTime(), engine.AeqTimeDb(), "AeqTimeDb");
    ExpectPair(engine.IrCEqTime(), engine.IrCEqTimeLin(), "IrCEqTimeLin");
    EXPECT_EQ(engine.FirTaps().size(), 512u);
    EXPECT_FALSE(engine.IirFreq().empty());
    EXPECT_EQ(engine.IirFreq().size(), engine.IirGain().size());
    EXPECT_EQ(engine.IirFreq().size(), engine.IirQ().size());
    EXPECT_EQ(engine.IrPeakIndex(), 0);  // stored responses keep the peak at time 0
    EXPECT_NEAR(engine.IrTime()[size_t(-engine.IrTime()[0] * 48000)], 0.0, 1e-12);

    // the window result: automatic windows of both modes around the peak
    const IrWindowSettings w = engine.IrWindowResult();
    EXPECT_LT(w.AutoStartMode0(), 0);
    EXPECT_GT(w.AutoEndMode0(), 0.04);
    EXPECT_LT(w.AutoStartMode1(), 0);
    EXPECT_GT(w.AutoEndMode1(), 0.002);
    // proposals: a range inside the audio band and 1 .. 10 bands
    const CorrectionSettings proposal = engine.MagnCorrectionResult();
    EXPECT_GE(proposal.AutoMinFrequency(), 20);
    EXPECT_LE(proposal.AutoMaxFrequency(), 20000);
    EXPECT_GE(proposal.BandLast(), 0);
    EXPECT_LE(proposal.BandLast(), 9);
    const CorrectionSettings phaseProposal = engine.PhaseCorrectionResult();
    EXPECT_GE(phaseProposal.AutoMinFrequency(), 20);
    EXPECT_LE(phaseProposal.AutoMaxFrequency(), 20000);
    EXPECT_GE(phaseProposal.BandLast(), 0);
    EXPECT_LE(phaseProposal.BandLast(), 9);

    // a target change recomputes target and correction, not the IR families, which keep what the
    // first delivery gave them
    const std::vector<double> irMagn = engine.IrMagn(), irCsMagn = engine.IrCsMagn(), irTimeDb = engine.IrTimeDb();
    const std::vector<double> taps = engine.FirTaps();
    data.clear();
    end.clear();
    TargetSettings target;
    target.SetLevel(-3);
    engine.SetTarget(target);
    ASSERT_TRUE(WaitIdle(engine, end));
    ASSERT_EQ(data.count(), 1);
    EXPECT_FALSE(engine.IrValid());
    EXPECT_FALSE(engine.IrCValid());
    EXPECT_TRUE(engine.TargetValid());
    EXPECT_TRUE(engine.AeqValid());
    EXPECT_EQ(engine.IrMagn(), irMagn);
    EXPECT_EQ(engine.IrCsMagn(), irCsMagn);
    EXPECT_EQ(engine.IrTimeDb(), irTimeDb);
    EXPECT_EQ(engine.FirTaps().size(), taps.size());
    EXPECT_NE(engine.FirTaps(), taps);
}

TEST(AeqEngineTest, LastSettingsWinUnderRapidCalls)
{
    AeqEngine engine;
    QSignalSpy data(&engine, &AeqEngine::DataAvailable);
    QSignalSpy end(&engine, &AeqEngine::EndProcessing);
    AeqMainSettings main;
    main.SetCorrectionType(1);
    engine.SetMainSettings(main, 0);
    std::vector<double> f(1), m(1), p(1);
    RoomIr(f, m, p, engine);
    engine.SetIr(f, m, p);
    IirSettings iir;
    for (int count = 1; count <= 8; ++count) {
        iir.SetFilterCount(count);
        engine.SetIir(iir);
    }
    ASSERT_TRUE(WaitIdle(engine, end));
    ASSERT_GE(data.count(), 1);
    EXPECT_LE(data.count(), 8);
    EXPECT_EQ(engine.IirFreq().size(), 8u);
    // the families of the first run (the new IR) were carried into the delivery
    EXPECT_TRUE(engine.IrValid());
}

// Busy() holds until the results can be read: a caller that waits for the engine to be idle and
// then reads must find the new results, even when the user-interface thread has not taken any
// event in the meantime (the delivery is only taken then).
TEST(AeqEngineTest, IdleOnlyOnceTheResultsCanBeRead)
{
    AeqEngine engine;
    QSignalSpy end(&engine, &AeqEngine::EndProcessing);
    AeqMainSettings main;
    main.SetCorrectionType(1);
    engine.SetMainSettings(main, 0);
    std::vector<double> f(1), m(1), p(1);
    RoomIr(f, m, p, engine);
    engine.SetIr(f, m, p);
    // no event taken: long enough for the worker to finish (a design takes well under a second)
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (engine.Busy() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!engine.Busy())
        EXPECT_TRUE(engine.IrValid() && engine.AeqValid()) << "idle with nothing readable";
    ASSERT_TRUE(WaitIdle(engine, end));
    EXPECT_TRUE(engine.IrValid() && engine.AeqValid());
}

// A silent or broken response is refused, not designed for as if it were fine: an impulse
// response that is silent or holds a sample that is not finite (or one whose stored form
// overflows) gives -1 and no stored response; a stored response that is silent, not finite, too
// loud or too short gives -1 and leaves the response in use, and its design, as they were.
TEST(AeqEngineTest, RefusesResponsesThatCannotBeDesignedFor)
{
    AeqEngine engine;
    QSignalSpy end(&engine, &AeqEngine::EndProcessing);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> impulses = {
        {}, std::vector<double>(4800, 0.0), {0.0, 1.0, nan, 0.5}, {0.0, 1.0, -inf}, {1e308, 1e308, 1e308},
    };
    for (const auto& ir : impulses) {
        std::vector<double> f(1), m(1), p(1);
        EXPECT_EQ(engine.StoreIr(ir, f, m, p, 48000), -1) << ir.size() << " samples";
        EXPECT_TRUE(f.empty() && m.empty() && p.empty());
    }

    std::vector<double> f(1), m(1), p(1);
    RoomIr(f, m, p, engine);
    ASSERT_GT(f.size(), 100u);
    ASSERT_EQ(engine.SetIr(f, m, p), 0);
    ASSERT_TRUE(WaitIdle(engine, end));
    const std::vector<double> taps = engine.FirTaps(), magnitude = engine.IrMagn();
    struct Broken {
        const char* what;
        std::vector<double> f, m, p;
    };
    auto with = [&](std::vector<double> v, size_t i, double x) {
        v[i] = x;
        return v;
    };
    const Broken broken[] = {
        {"a magnitude not a number", f, with(m, 40, nan), p},
        {"a frequency not a number", with(f, 3, nan), m, p},
        {"an infinite phase", f, m, with(p, 7, inf)},
        {"silent", f, std::vector<double>(m.size(), -200.0), p},
        {"overflowing", f, with(m, 10, 6000.0), p},
        {"one point", {1000.0}, {0.0}, {0.0}},
        {"arrays of other lengths", f, std::vector<double>(m.begin(), m.end() - 1), p},
    };
    for (const Broken& b : broken) {
        EXPECT_EQ(engine.SetIr(b.f, b.m, b.p), -1) << b.what;
        EXPECT_FALSE(engine.Busy()) << b.what << ": nothing to compute";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.FirTaps(), taps);
    EXPECT_EQ(engine.IrMagn(), magnitude);
}

// A manual correction range that holds no frequency (its ends equal or reversed, or an end that is
// no number) is taken as it stands and corrects nothing of its kind: one neutral proposal, no
// weight, nothing of it in the taps or the bands; never the automatic range in its place. With
// both kinds so the correction is flat, by taps and by bands alike, and ranges with width design
// again.
TEST(AeqEngineTest, AManualRangeThatHoldsNoFrequencyCorrectsNothingOfItsKind)
{
    AeqEngine engine;
    QSignalSpy end(&engine, &AeqEngine::EndProcessing);
    std::vector<double> f(1), m(1), p(1);
    RoomIr(f, m, p, engine);
    ASSERT_EQ(engine.SetIr(f, m, p), 0);
    ASSERT_TRUE(WaitIdle(engine, end));
    const auto zero = [](const std::vector<double>& w) {
        return !w.empty() && std::all_of(w.begin(), w.end(), [](double v) { return v == 0; });
    };
    const auto neutral = [](const CorrectionSettings& proposed) {
        return proposed.BandLast() == 0 && proposed.Band(0).Amount() == 1;
    };
    // the engine object takes such a range like any other and designs for it
    CorrectionSettings magnitude;
    magnitude.SetAutoRange(false);
    magnitude.SetMinFrequency(1000);
    magnitude.SetMaxFrequency(1000);
    EXPECT_EQ(engine.SetMagnitudeCorrection(magnitude), 0);
    ASSERT_TRUE(WaitIdle(engine, end));
    EXPECT_TRUE(engine.AeqValid());
    EXPECT_TRUE(zero(engine.AeqScaleMagn()));
    EXPECT_TRUE(neutral(engine.MagnCorrectionResult()));
    EXPECT_FALSE(zero(engine.AeqScalePhase()));

    Aeq::Processor processor;
    processor.SetIr(f, m, p);
    Aeq::AeqParams wide;
    wide.magnitude.autoRange = wide.phase.autoRange = false;
    wide.magnitude.minFrequency = wide.phase.minFrequency = 200;
    wide.magnitude.maxFrequency = 2000;
    wide.phase.maxFrequency = 1000;
    const auto run = [&](const Aeq::AeqParams& params) {
        Aeq::Results r;
        EXPECT_EQ(processor.Run(params, Aeq::AllStages, r), unsigned(Aeq::AllStages));
        EXPECT_TRUE(r.targetValid && r.aeqValid);
        return r;
    };
    const Aeq::Results designed = run(wide);
    ASSERT_FALSE(zero(designed.aeqScaleMagn));
    ASSERT_FALSE(zero(designed.aeqScalePhase));

    const double nan = std::nan("");
    const std::pair<double, double> empty[] = {{20000, 20000}, {1000, 1000}, {2000, 200}, {nan, 2000}, {200, nan}};
    for (const auto& [low, high] : empty)
        for (bool phase : {false, true}) {
            SCOPED_TRACE(std::to_string(low) + " .. " + std::to_string(high) + (phase ? " phase" : " magnitude"));
            Aeq::AeqParams params = wide;
            Aeq::CorrectionParams& kind = phase ? params.phase : params.magnitude;
            kind.minFrequency = low;
            kind.maxFrequency = high;
            EXPECT_FALSE(Aeq::RangeHoldsFrequencies(kind));
            const Aeq::Results r = run(params);
            const auto& proposed = phase ? r.phaseCorrection.bands : r.magnitudeCorrection.bands;
            ASSERT_EQ(proposed.size(), 1u);
            EXPECT_EQ(proposed[0].amount, 1);
            EXPECT_TRUE(zero(phase ? r.aeqScalePhase : r.aeqScaleMagn));
            // the other kind is designed as before
            EXPECT_EQ(phase ? r.aeqScaleMagn : r.aeqScalePhase, phase ? designed.aeqScaleMagn : designed.aeqScalePhase);
            // switched to the automatic range, the same ends hold frequencies
            kind.autoRange = true;
            EXPECT_TRUE(Aeq::RangeHoldsFrequencies(kind));
        }

    // both kinds empty: nothing corrected, by the taps or the bands
    for (int type : {Aeq::FirOnly, Aeq::IirOnly, Aeq::FirAndIir}) {
        SCOPED_TRACE(type);
        Aeq::AeqParams params = wide;
        params.correctionType = type;
        params.magnitude.minFrequency = params.magnitude.maxFrequency = 1000;
        params.phase.minFrequency = params.phase.maxFrequency = 1000;
        const Aeq::Results r = run(params);
        EXPECT_EQ(r.iirGain, std::vector<int>{30});
        ASSERT_FALSE(r.aeqFreq.magnitude.empty());
        for (double db : r.aeqFreq.magnitude)
            ASSERT_NEAR(db, 0, 0.05);
    }
    // a range with width designs again
    const Aeq::Results again = run(wide);
    EXPECT_EQ(again.aeqScaleMagn, designed.aeqScaleMagn);
    EXPECT_EQ(again.firTaps, designed.firTaps);
}

TEST(AeqEngineTest, SynchronousHelpers)
{
    AeqEngine engine;
    std::vector<double> lin(300), log;
    engine.ComputeFrequencyAxes(lin, log);
    ASSERT_EQ(log.size(), 300u);
    EXPECT_NEAR(std::pow(10, log[17]), lin[17], 1e-9);
    std::vector<double> time(5);
    double first = -0.01;
    engine.ComputeTimeAxis(time, first);
    EXPECT_DOUBLE_EQ(time[0], -0.01);
    EXPECT_NEAR(time[4], -0.01 + 4 / 48000.0, 1e-15);
    std::vector<double> db;
    engine.ComputeTimeDb({0.5, -1.0, 0.0}, db);
    EXPECT_NEAR(db[0], -6.0206, 1e-3);
    EXPECT_EQ(db[1], 0);
    EXPECT_EQ(db[2], -150);

    // verify: the IR-C and IR-CS of a capture with the given window, twelve filled arrays
    std::vector<double> capture(9600, 0.0);
    capture[2000] = 1;
    capture[2100] = 0.2;
    int mode = 1;
    IrWindowSettings window;
    SmoothSettings sm, sp;
    std::vector<double> a1(1), a2(1), a3(1), a4(1), a5(1), a6(1), a7(1), a8(1), a9(1), a10(1), a11(1), a12(1);
    engine.ComputeVerify(capture, mode, window, sm, sp, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, 48000);
    EXPECT_EQ(a1.size(), a2.size());
    EXPECT_GT(a1.size(), 1u);
    for (const auto* y : {&a5, &a6, &a7, &a8, &a9, &a10, &a11, &a12})
        EXPECT_EQ(y->size(), a3.size());
    EXPECT_EQ(a4.size(), a3.size());
}

TEST(MeasureEngineTest, MissingDeviceAndWhateverTheMachineHas)
{
    MeasureEngine engine;
    int rate = 0;
    const QString sweep = TestPaths::Binary("TS/SW.wav");
    const QString inverse = TestPaths::Binary("TS/ISW.wav");
    // missing files and impossible channels give a message at once
    EXPECT_FALSE(engine.StartMeasure(0, 0, 0, rate, 1000, "/nonexistent/SW.wav", inverse).isEmpty());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine.StartMeasure(999, 0, 0, rate, 1000, sweep, inverse).isEmpty());
    EXPECT_FALSE(engine.StartMicTest(0, 99999, 99999, rate, sweep).isEmpty());
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(engine.Running(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));

    // whatever device exists: a start either refuses with a text or runs until aborted
    AsioDeviceList list;
    const QStringList drivers = list.DriverNames();
    for (int d = 0; d < drivers.size(); ++d) {
        if (list.ChannelCountA(d) == 0 || list.ChannelCountB(d) == 0)
            continue;
        EXPECT_FALSE(list.DriverDetails(d).isEmpty());
        const QString why = engine.StartMicTest(d, 0, 0, rate, sweep);
        if (why.isEmpty()) {
            QTest::qWait(200);
            engine.Abort();
            EXPECT_EQ(engine.Running(), 0);
        }
        break;
    }
    EXPECT_EQ(list.ShowControlPanel(-1), -1);
    EXPECT_FALSE(list.OpenDriver(-1));
}

// A sweep that cannot end within the measurement window's wait is refused at once, with its
// length and the limit, by a measurement and a microphone test alike, whatever sound card the
// machine has; a sweep of the longest length allowed is not refused for its length.
TEST(MeasureEngineTest, SweepLongerThanTheWindowWaitsIsRefusedAtTheStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const QString& name, double seconds) {
        WavFile::Audio audio;
        audio.samples.assign(size_t(seconds * 48000), 0.0);
        audio.samples[1000] = 0.5;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WavFile::WriteFloat(path.toStdString(), audio));
        return path;
    };
    const QString inverse = file("ISW.wav", 1);
    const QString longest = file("longest.wav", MeasureEngine::kMaxSweepSeconds);
    const QString tooLong = file("long.wav", MeasureEngine::kMaxSweepSeconds + 0.5);
    MeasureEngine engine;
    int rate = 0;
    const QString limit = QString("so a sweep lasts at most %1 s").arg(MeasureEngine::kMaxSweepSeconds);
    const QString measured = engine.StartMeasure(0, 0, 0, rate, 1000, tooLong, inverse);
    EXPECT_TRUE(measured.contains("(45.5 s)") && measured.contains(limit)) << measured.toStdString();
    EXPECT_TRUE(engine.StartMicTest(0, 0, 0, rate, tooLong).contains(limit));
    EXPECT_EQ(engine.Running(), 0);
    const QString why = engine.StartMeasure(0, 0, 0, rate, 1000, longest, inverse);
    EXPECT_FALSE(why.contains("too long")) << why.toStdString();
    engine.Abort();
    static_assert(MeasureEngine::kMaxSweepSeconds + 1 < MeasureEngine::kWindowWaitSeconds);
}

// The response's family of a set of results: each of the nine arrays in its own place, copied
// (the results keep theirs) or taken (moved out, the other families left as they were).
TEST(AeqEngineTest, TheResponseFamilyIsTheNineResultArraysCopiedOrTaken)
{
    Aeq::Results r;
    const std::vector<std::vector<double>*> nine = {&r.ir.time,           &r.ir.linear,        &r.ir.db,
                                                    &r.irFreqLin,         &r.irFreqLog,        &r.irFreq.magnitude,
                                                    &r.irFreq.phase,      &r.irFreq.unwrapped, &r.irFreq.groupDelay};
    for (size_t k = 0; k < nine.size(); ++k)
        *nine[k] = {double(k), double(k) + 0.5};
    r.irC.time = {7};
    const auto inOrder = [](const AeqEngine::ResponseFamily& f) {
        return std::vector<std::vector<double>>{AeqEngine::ValuesOf(f.time),         AeqEngine::ValuesOf(f.linear),
                                                AeqEngine::ValuesOf(f.db),           AeqEngine::ValuesOf(f.frequencyLin),
                                                AeqEngine::ValuesOf(f.frequencyLog), AeqEngine::ValuesOf(f.magnitude),
                                                AeqEngine::ValuesOf(f.phase),        AeqEngine::ValuesOf(f.unwrapped),
                                                AeqEngine::ValuesOf(f.groupDelay)};
    };
    std::vector<std::vector<double>> expected;
    for (size_t k = 0; k < nine.size(); ++k)
        expected.push_back({double(k), double(k) + 0.5});

    EXPECT_EQ(inOrder(AeqEngine::ResponseOf(r)), expected);
    EXPECT_EQ(*nine[8], expected[8]);
    EXPECT_EQ(inOrder(AeqEngine::TakeResponse(r)), expected);
    for (const auto* v : nine)
        EXPECT_TRUE(v->empty());
    EXPECT_EQ(r.irC.time, std::vector<double>{7});
    EXPECT_TRUE(AeqEngine::ValuesOf(nullptr).empty());
}
