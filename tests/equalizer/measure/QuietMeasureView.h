// A measurement window's face that shows nothing and only records that the logic closed it.
#pragma once

#include "equalizer/measure/MeasureRun.h"

class QuietMeasureView : public MeasureRunView {
public:
    void ShowOptions(const ChannelPrep::Options&) override {}
    void ShowStartButton(int, bool) override {}
    void ShowPeak(bool, const QString&) override {}
    void ShowMessage(bool, const QString&) override {}
    void ShowProgress(bool, int) override {}
    void ShowWait(bool) override {}
    void RunTimers(bool) override {}
    void CloseWindow() override { closed = true; }
    bool closed = false;
};
