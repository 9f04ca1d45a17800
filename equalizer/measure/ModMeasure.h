// What the impulse-response page and its two measurement windows share: the measurement's mode
// and outcome, the last verify capture, the name of the response in use, the verify flags, and
// the two engines (the sound-card measurement and the equalizer engine that designs from the
// response). Module-level data for the whole run.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class AeqEngine;
class MeasureEngine;

namespace ModMeasure {

inline int16_t MeasureMode = 0;          // 0 IR measurement, 1 verify capture
inline bool MeasureOk = false;           // the last measurement window succeeded
inline std::vector<double> VerifyRawIr;  // samples of the last verify capture
inline QString CurrentIrName;            // the response in use
inline int16_t VerifyPlotShown = 0;      // 1: the verify plots are shown
inline int16_t IrDialogFilterIndex = 0;  // filter of the IR file dialogs

// The measurement window is about to run in mode (0 IR, 1 verify): no outcome yet.
void StartMeasurement(int16_t mode);
// The measurement window's run ended, with or without a stored result.
void EndMeasurement(bool ok);
// The response named name (measured, imported, loaded or the default) is now the one in use.
void UseIrNamed(const QString& name);
// The verify plots shown in place of the listen plots, or the listen plots back.
void ShowVerifyPlots(bool shown);

// What the windows use of the sound-card measurement (MeasureEngine; tests put in their own).
class MeasureSource {
public:
    virtual ~MeasureSource() = default;
    virtual QString StartMeasure(int driver, int input, int output, int& rate, int irLengthMs, const QString& sweep,
                                 const QString& inverse) = 0;
    virtual QString StartMicTest(int driver, int input, int output, int& rate, const QString& sweep) = 0;
    virtual int State() const = 0;
    virtual float Peak() const = 0;
    virtual int Progress() const = 0;
    virtual int Running() const = 0;
    virtual std::vector<double> ResultIr() const = 0;
    virtual QString LastError() const = 0;
    virtual void Abort() = 0;
};

// The program's measurement engine, made at first use; a test may put its own in its place
// (nullptr: back to the program's).
MeasureSource& Measure();
void UseMeasure(MeasureSource* source);
// The real engine behind Measure(), for read-outs beyond the windows' calls.
MeasureEngine& Engine();

// The equalizer engine the page hands its responses to (the program's one; nullptr: none yet).
AeqEngine* Aeq();
void UseAeq(AeqEngine* engine);

// The sweep files under the application root.
QString SweepPath();
QString InverseSweepPath();

void Reset();

} // namespace ModMeasure
