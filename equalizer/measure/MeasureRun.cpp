/*
 * Runs a measurement or a microphone test from the start button to the put-back channel. Both
 * windows follow the same path: options are set up on load, the start prepares the channel and
 * then starts the engine, and a poll timer reads the engine until it finishes, fails or times out.
 * PreparedRun holds what they share, and its prepared_ flag decides whether EndRun still has a
 * channel to put back. running_ makes late timer ticks and repeated starts harmless. The outcome
 * goes to ModMeasure::EndMeasurement, and the window is reached only through its view.
 */
#include "equalizer/measure/MeasureRun.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQDevice.h"
#include "platform/Dialogs.h"
#include "platform/aeq/AeqSignal.h"

#include <cmath>

namespace {

namespace S = ModLanguageStrings;

constexpr int IrLengthMs = 1000;

void Warn(const QString& text, const QString& title)
{
    Dialogs::MsgBox(text, Dialogs::Exclamation, title);
}

std::span<const uint8_t> Image()
{
    return ModMain::AeqParamImage;
}

// The snapshot's amplifier: its model and whether its firmware has the dual-band limiter.
ChannelPrep::Amplifier SnapshotAmplifier()
{
    return {ModMain::AeqConnRecord.Model, ModAEQDevice::Firmware().dualBandLimiter};
}

} // namespace

std::optional<int> PeakDb(float peak)
{
    if (!(peak > 0.0f) || !std::isfinite(peak))
        return std::nullopt;
    return int(std::nearbyint(std::log(double(peak)) * 8.686));
}

// ---- preparation shared by both windows -----------------------------------------------------

PreparedRun::PreparedRun(ChannelPrep::Relay relay)
    : relay_(relay ? std::move(relay) : ChannelPrep::WindowRelay(ModMain::AeqDeviceIndex))
{
}

// The mode is kept because preparing and putting back must both be sent with the one the options
// were built for.
void PreparedRun::SetupOptions(int mode)
{
    mode_ = mode;
    options_ = ChannelPrep::SetupOptions(mode, ModMain::AeqChannel, Image());
}

void PreparedRun::ToggleOption(int k)
{
    // Options are locked while the channel is prepared: EndRun puts back according to the same
    // options, and a change in between would make the two steps differ.
    if (!prepared_)
        options_.Toggle(k);
}

void PreparedRun::PrepareChannel(const QString& title)
{
    // Set before anything is sent, so that a preparation that fails halfway is still put back by
    // EndRun.
    prepared_ = true;
    const QStringList failed = ChannelPrep::Prepare(options_, ModMain::AeqChannel, mode_, false, Image(),
                                                    SnapshotAmplifier(), relay_);
    if (!failed.isEmpty())
        Warn(ChannelPrep::FailureText(failed, false), title);
}

// Stops the engine first, so that the channel is not changed back under a playing sweep. It may be
// called again in the same run: prepared_ is cleared before the sending, so a second call only
// aborts the engine and gives no second warning.
void PreparedRun::EndRun(const QString& title)
{
    ModMeasure::Measure().Abort();
    if (!prepared_)
        return;
    prepared_ = false;
    const QStringList failed = ChannelPrep::Prepare(options_, ModMain::AeqChannel, mode_, true, Image(),
                                                    SnapshotAmplifier(), relay_);
    if (!failed.isEmpty())
        Warn(ChannelPrep::FailureText(failed, true), title);
}

QString PreparedRun::WithEngineReason(const QString& text)
{
    const QString why = ModMeasure::Measure().LastError();
    return why.isEmpty() ? text : text + QLatin1Char('\n') + why;
}

// Does nothing after a run that has already ended. Otherwise running is cleared first, so that a
// timer tick coming in during the warning returns at once.
void PreparedRun::Unload(bool& running, const QString& title)
{
    if (running || prepared_) {
        running = false;
        ModMeasure::EndMeasurement(false);
        EndRun(title);
    }
}

// ---- measurement window ---------------------------------------------------------------------

MeasureRun::MeasureRun(MeasureRunView& view, ChannelPrep::Relay relay) : PreparedRun(std::move(relay)), view_(view) {}

void MeasureRun::Form_Load()
{
    SetupOptions(ModMeasure::MeasureMode);
    view_.ShowOptions(options_);
    view_.ShowStartButton(0, true);
    view_.ShowMessage(false, S::strMisWin[4]);
    view_.ShowPeak(false, S::strMisWin[3]);
    view_.ShowProgress(false, 0);
    view_.ShowWait(false);
    view_.RunTimers(false);
}

void MeasureRun::Option_Click(int k)
{
    ToggleOption(k);
    view_.ShowOptions(options_);
}

void MeasureRun::UCBtnStart_Click()
{
    if (running_)
        return;
    const QString title = S::StrIRTitleFrame[1];
    PrepareChannel(title);
    int rate = 48000;
    const QString refused = ModMeasure::Measure().StartMeasure(ModAEQAsio::AsioDriverIndex, ModAEQAsio::AsioInputIndex,
                                                               ModAEQAsio::AsioOutputIndex, rate, IrLengthMs,
                                                               ModMeasure::SweepPath(), ModMeasure::InverseSweepPath());
    // The channel was prepared before the engine was asked, so a refusal has to put it back too.
    // running_ is still false here, and the timers were not started.
    if (!refused.isEmpty()) {
        Warn(refused, title);
        EndRun(title);
        ModMeasure::EndMeasurement(false);
        view_.CloseWindow();
        return;
    }
    running_ = true;
    view_.ShowStartButton(1, false);
    view_.ShowWait(true);
    messageText_ = S::strMisWin[5];
    messageShown_ = true;
    view_.ShowMessage(true, messageText_);
    view_.ShowProgress(true, 0);
    peakText_ = S::strMisWin[3] + QStringLiteral(" = --");
    peakShown_ = true;
    view_.ShowPeak(true, peakText_);
    view_.RunTimers(true);
}

// One poll step, chosen by the engine's state: 1 shows level and progress, 2 hides the level and
// changes the message, 3 ends the run. In any other state the run fails once the engine no longer
// runs; until then the tick does nothing.
void MeasureRun::MeasureTimer_Timer()
{
    if (!running_)
        return;
    ModMeasure::MeasureSource& engine = ModMeasure::Measure();
    const int state = engine.State();
    if (state == 1) {
        // silence at the start of a recording has no level yet: shown as "--", polling goes on
        const auto db = PeakDb(engine.Peak());
        const QString text = S::strMisWin[3] + QStringLiteral(" = ") + (db ? QString::number(*db) + " dB" : "--");
        // The text is sent to the window only when it differs from the last one, so a steady level
        // causes no redraw at every poll.
        if (text != peakText_ || !peakShown_) {
            peakText_ = text;
            peakShown_ = true;
            view_.ShowPeak(true, text);
        }
        view_.ShowProgress(true, engine.Progress());
    } else if (state == 2) {
        if (peakShown_) {
            peakShown_ = false;
            view_.ShowPeak(false, peakText_);
        }
        if (messageText_ != S::strMisWin[6]) {
            messageText_ = S::strMisWin[6];
            view_.ShowMessage(true, messageText_);
        }
        view_.ShowProgress(true, engine.Progress());
    } else if (state == 3) {
        Finish();
    } else if (!engine.Running()) {
        // the engine gave up on the way (sound card gone, stream stopped)
        Fail(QStringLiteral("timeout, error:0"), S::StrIRTitleFrame[1]);
    }
}

void MeasureRun::Finish()
{
    view_.RunTimers(false);
    view_.ShowPeak(false, peakText_);
    view_.ShowMessage(false, messageText_);
    const bool verify = ModMeasure::MeasureMode == 1;
    const QString title = verify ? S::StrPageBtn[3] : S::StrIRTitleFrame[1];
    // The channel is put back before the result is looked at, so this happens whether or not the
    // response can be used. As EndRun aborts the engine, ResultIr must still give the response
    // after an abort.
    EndRun(S::StrIRTitleFrame[1]);
    const std::vector<double> ir = ModMeasure::Measure().ResultIr();
    // Fail calls EndRun a second time, which by now only aborts again; the channel is not sent
    // twice.
    if (ir.size() < 2) {
        Fail(QStringLiteral("timeout, error:3"), S::StrIRTitleFrame[1]);
        return;
    }
    bool stored = true;
    if (ModMeasure::MeasureMode == 0) {
        const QString name = QStringLiteral("tmpIRMis");
        // Saving counts as successful only if the name comes back unchanged; any other answer
        // leaves the current response name as it was and ends the measurement as failed.
        stored = MeasurePage::SaveMyIr(name, ir) == name;
        if (stored) {
            ModMeasure::UseIrNamed(name);
            MeasurePage::ShowCurrentIrName(QStringLiteral(" *"));
        }
    } else if (verify) {
        const QString name = QStringLiteral("tmpIRVerify");
        // The raw response for the verify plots is replaced only after a successful save, so a
        // failed capture keeps the earlier one.
        stored = MeasurePage::SaveMyIrVerify(name, ir) == name;
        if (stored)
            ModMeasure::VerifyRawIr = ir;
    }
    running_ = false;
    view_.ShowStartButton(0, true);
    ModMeasure::EndMeasurement(stored);
    // a recording the engine refuses (silence: nothing came back through the microphone input)
    // says why
    if (!stored)
        Warn(MeasurePage::WithReason(QStringLiteral("Error"), QString::fromStdString(AeqSignal::ImpulseProblem(ir))), title);
    view_.CloseWindow();
}

// The shared way out for errors and the time-out. Timers and running_ go off before the warnings,
// so that no tick can start a second ending, and the engine's reason is added after EndRun, when
// the run is over.
void MeasureRun::Fail(const QString& text, const QString& title)
{
    view_.RunTimers(false);
    running_ = false;
    view_.ShowStartButton(0, true);
    EndRun(title);
    ModMeasure::EndMeasurement(false);
    Warn(WithEngineReason(text), title);
    view_.CloseWindow();
}

void MeasureRun::TimerTimeOut_Timer()
{
    // A time-out arriving after the run has ended is ignored.
    if (running_)
        Fail(QStringLiteral("timeout"), S::StrIRTitleFrame[1]);
}

void MeasureRun::Form_QueryUnload()
{
    view_.RunTimers(false);
    Unload(running_, S::StrIRTitleFrame[1]);
}

// ---- microphone test ------------------------------------------------------------------------

MicTestRun::MicTestRun(View& view, ChannelPrep::Relay relay) : PreparedRun(std::move(relay)), view_(view) {}

void MicTestRun::Form_Load()
{
    ModMeasure::MeasureMode = 0;
    SetupOptions(0);
    view_.ShowOptions(options_);
    view_.ShowButtons(true, S::StrSTART, 0);
    view_.ShowLevel(false, 0, QStringLiteral("<-40 dBfs"));
    view_.ShowLevelText(false);
    view_.ShowMessage(false, S::strMicWin[3]);
    view_.ShowProgress(false, 0);
    view_.RunTimers(false);
}

void MicTestRun::Option_Click(int k)
{
    ToggleOption(k);
    view_.ShowOptions(options_);
}

void MicTestRun::UCBtn_Click(int index)
{
    if (index == 0) {
        view_.CloseWindow();
        return;
    }
    // Button 0 closes the window, even during a test; button 1 starts one, and only when none is
    // running.
    if (index != 1 || running_)
        return;
    const QString caption = S::strMicWin[7];
    view_.ShowButtons(true, caption, 1);
    PrepareChannel(caption);
    int rate = 48000;
    const QString refused = ModMeasure::Measure().StartMicTest(ModAEQAsio::AsioDriverIndex, ModAEQAsio::AsioInputIndex,
                                                               ModAEQAsio::AsioOutputIndex, rate, ModMeasure::SweepPath());
    if (!refused.isEmpty()) {
        Warn(refused, caption);
        view_.ShowButtons(true, caption, 0);
        EndRun(caption);
        view_.CloseWindow();
        return;
    }
    running_ = true;
    // An empty last text differs from every level text, so the first poll always draws the meter.
    levelText_.clear();
    view_.ShowLevel(false, 0, QStringLiteral("<-40 dBfs"));
    view_.ShowLevelText(true);
    view_.ShowButtons(false, caption, 1);
    view_.ShowMessage(true, S::strMicWin[3]);
    view_.ShowProgress(true, 0);
    view_.RunTimers(true);
}

// The bar has 15 twips for each tenth of a dB above -40: -6 dB gives (-60 + 400) * 15 = 5100 and 0
// dB gives 6000. At -40 or below the width would be zero or negative, so the bar is hidden.
void MicTestRun::ShowMicLevel(float db)
{
    const double r = std::nearbyint(double(db) * 10.0) / 10.0;
    if (r > -40.0) {
        const int twips = int(std::lround((r * 10.0 + 400.0) * 15.0));
        view_.ShowLevel(true, twips, QString::number(r) + QStringLiteral(" dBfs"));
    } else {
        view_.ShowLevel(false, 0, QStringLiteral("<-40 dBfs"));
    }
}

void MicTestRun::MeasureTimer_Timer()
{
    if (!running_)
        return;
    ModMeasure::MeasureSource& engine = ModMeasure::Measure();
    const auto db = PeakDb(engine.Peak());
    // silence (no level yet) reads as below the scale; polling goes on
    const QString text = db ? QString::number(*db) + QStringLiteral(" dBfs") : QStringLiteral("<-40 dBfs");
    // Silence and levels of -40 or less are drawn at every poll, even when unchanged. The -100
    // stands for silence; any value not above -40 would show the same.
    if (text != levelText_ || !db || *db <= -40) {
        levelText_ = text;
        ShowMicLevel(db ? float(*db) : -100.0f);
    }
    view_.ShowProgress(true, engine.Progress());
    if (engine.Running() != 0)
        return;
    // an engine that gave up (sound card gone) is a failed test, not a finished one
    const bool ok = engine.LastError().isEmpty();
    Stop(ok);
    if (!ok)
        Warn(WithEngineReason(QStringLiteral("timeout")), S::StrIRBtn[1]);
}

// Ends a test with the given result and makes the buttons usable again; closing the window is left
// to the caller, as the time-out does.
void MicTestRun::Stop(bool ok)
{
    view_.RunTimers(false);
    running_ = false;
    view_.ShowLevelText(false);
    view_.ShowMessage(false, S::strMicWin[3]);
    view_.ShowProgress(false, 0);
    EndRun(S::StrIRBtn[1]);
    view_.ShowButtons(true, S::strMicWin[7], 0);
    ModMeasure::EndMeasurement(ok);
}

void MicTestRun::TimerTimeOut_Timer()
{
    if (!running_)
        return;
    Stop(false);
    Warn(WithEngineReason(QStringLiteral("timeout")), S::StrIRBtn[1]);
    view_.CloseWindow();
}

void MicTestRun::Form_QueryUnload()
{
    view_.RunTimers(false);
    Unload(running_, S::StrIRBtn[1]);
}
