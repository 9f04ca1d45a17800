// A measurement engine the tests script: what it answers is set field by field, and it counts
// starts and aborts.
#pragma once

#include "equalizer/measure/ModMeasure.h"

#include <QString>
#include <vector>

// A start runs only while refuse is empty, and otherwise hands that text back. State, progress,
// peak, result and error never move by themselves, so a test sets them between calls.
class ScriptedEngine : public ModMeasure::MeasureSource {
public:
    QString StartMeasure(int, int, int, int& rate, int, const QString&, const QString&) override
    {
        rate = 48000;
        ++starts;
        // A refused start has already been counted and has set the rate to 48000; only running
        // stays false.
        running = refuse.isEmpty();
        return refuse;
    }
    QString StartMicTest(int d, int i, int o, int& rate, const QString& s) override { return StartMeasure(d, i, o, rate, 0, s, s); }
    int State() const override { return state; }
    float Peak() const override { return peak; }
    int Progress() const override { return progress; }
    int Running() const override { return running ? 1 : 0; }
    std::vector<double> ResultIr() const override { return result; }
    QString LastError() const override { return error; }
    void Abort() override
    {
        // Counts even with nothing running, and leaves state and progress untouched.
        ++aborts;
        running = false;
    }

    QString refuse, error;
    int state = 0, progress = 0, starts = 0, aborts = 0;
    float peak = 0;
    bool running = false;
    std::vector<double> result;
};
