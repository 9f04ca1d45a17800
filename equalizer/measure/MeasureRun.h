// The logic of the two measurement windows: the measurement window (an IR measurement or a
// verify capture: prepares the channel, starts the engine, polls it every 150 ms with a 50 s
// time-out, stores the result) and the microphone test (the recorded level while the sweep
// plays). Both prepare the amplifier channel through the bridge before the sound starts, and
// every way out of a run (its end, the time-out, an error, the window's close button) stops
// the engine and puts the channel back, with one warning naming what the amplifier did not
// take back.
#pragma once

#include "equalizer/measure/ChannelPrep.h"

#include <QString>
#include <cstdint>
#include <optional>

// What the logic shows in its window.
class MeasureRunView {
public:
    virtual ~MeasureRunView() = default;
    virtual void ShowOptions(const ChannelPrep::Options& options) = 0;
    // The start button: 1 pressed look.
    virtual void ShowStartButton(int status, bool enabled) = 0;
    virtual void ShowPeak(bool visible, const QString& text) = 0;
    virtual void ShowMessage(bool visible, const QString& text) = 0;
    virtual void ShowProgress(bool visible, int value) = 0;
    virtual void ShowWait(bool visible) = 0;
    // The poll (150 ms) and the time-out (50 s) timers, both on or both off.
    virtual void RunTimers(bool on) = 0;
    virtual void CloseWindow() = 0;
};

// The peak level in whole dB full scale (halves to even), or nothing for a peak of 0 or less.
std::optional<int> PeakDb(float peak);

// Options, preparation and putting back, shared by both windows.
class PreparedRun {
public:
    explicit PreparedRun(ChannelPrep::Relay relay = {});
    virtual ~PreparedRun() = default;

    const ChannelPrep::Options& Options() const { return options_; }
    bool Prepared() const { return prepared_; }

protected:
    void SetupOptions(int mode);
    void ToggleOption(int k);
    // Sends the preparation; a failure is told once (the run goes on).
    void PrepareChannel(const QString& title);
    // Stops the engine and puts the channel back when it was prepared; one warning on failures.
    void EndRun(const QString& title);
    // The window closes: a run still going counts as failed and ends as above.
    void Unload(bool& running, const QString& title);
    // text, and on a line of its own why the engine's run ended, read once the run is over
    // (an engine that had to leave a run that did not stop says so only then).
    static QString WithEngineReason(const QString& text);

    ChannelPrep::Options options_;
    ChannelPrep::Relay relay_;
    bool prepared_ = false;
    int mode_ = 0;
};

class MeasureRun : public PreparedRun {
public:
    explicit MeasureRun(MeasureRunView& view, ChannelPrep::Relay relay = {});

    void Form_Load();
    void UCBtnStart_Click();
    void MeasureTimer_Timer();
    void TimerTimeOut_Timer();
    // The window's close button: a running measurement is stopped and the channel put back.
    void Form_QueryUnload();
    void Option_Click(int k);
    bool Running() const { return running_; }

private:
    void Fail(const QString& text, const QString& title);
    void Finish();

    MeasureRunView& view_;
    bool running_ = false;
    QString peakText_, messageText_;
    bool peakShown_ = false, messageShown_ = false;
};

class MicTestRun : public PreparedRun {
public:
    // The microphone window's own parts beyond the shared view: the two buttons and the meter.
    class View : public MeasureRunView {
    public:
        virtual void ShowButtons(bool enabled, const QString& startCaption, int startStatus) = 0;
        // Bar width in twips (hidden when not above -40 dB) and the level text.
        virtual void ShowLevel(bool barVisible, int barTwips, const QString& text) = 0;
        // The level text is read only while a test runs.
        virtual void ShowLevelText(bool visible) = 0;
    };
    explicit MicTestRun(View& view, ChannelPrep::Relay relay = {});

    void Form_Load();
    void UCBtn_Click(int index);
    void MeasureTimer_Timer();
    void TimerTimeOut_Timer();
    void Form_QueryUnload();
    void Option_Click(int k);
    bool Running() const { return running_; }
    // The level shown for dB (rounded to a tenth): bar and text.
    void ShowMicLevel(float db);

private:
    void Stop(bool ok);

    View& view_;
    bool running_ = false;
    QString levelText_;
};
