/*
 * Holds the state of the current measurement and decides which source the measuring code talks to.
 * Measure returns the replacement set by UseMeasure or, without one, a wrapper around the
 * program's own MeasureEngine. StartMeasurement and EndMeasurement frame a run through MeasureMode
 * and MeasureOk.
 */
#include "equalizer/measure/ModMeasure.h"

#include "equalizer/app/ModMain.h"
#include "platform/AppPaths.h"
#include "platform/ModuleState.h"
#include "platform/aeq/MeasureEngine.h"

namespace ModMeasure {

namespace {

// Passes each call straight on to the engine it owns, so that callers depend on the MeasureSource
// interface alone.
class EngineSource : public MeasureSource {
public:
    QString StartMeasure(int driver, int input, int output, int& rate, int irLengthMs, const QString& sweep,
                         const QString& inverse) override
    {
        return engine.StartMeasure(driver, input, output, rate, irLengthMs, sweep, inverse);
    }
    QString StartMicTest(int driver, int input, int output, int& rate, const QString& sweep) override
    {
        return engine.StartMicTest(driver, input, output, rate, sweep);
    }
    int State() const override { return engine.State(); }
    float Peak() const override { return engine.Peak(); }
    int Progress() const override { return engine.Progress(); }
    int Running() const override { return engine.Running(); }
    std::vector<double> ResultIr() const override { return engine.ResultIr(); }
    QString LastError() const override { return engine.LastError(); }
    void Abort() override { engine.Abort(); }

    MeasureEngine engine;
};

EngineSource& Own()
{
    // Built on the first call, so a program that sets a replacement and never asks for the engine
    // does not create it.
    static EngineSource source;
    return source;
}

// Both pointers are borrowed: the objects belong to the caller and must live until they are
// replaced or Reset clears them.
MeasureSource* used = nullptr;
AeqEngine* aeq = nullptr;

} // namespace

MeasureSource& Measure()
{
    return used ? *used : Own();
}

void UseMeasure(MeasureSource* source)
{
    used = source;
}

// Gives the program's own engine even while a replacement is in use, so it may not be the one
// Measure is polling.
MeasureEngine& Engine()
{
    return Own().engine;
}

AeqEngine* Aeq()
{
    return aeq;
}

void UseAeq(AeqEngine* engine)
{
    aeq = engine;
}

QString SweepPath()
{
    return AppPaths::ResolveFrom(ModMain::AppRoot, QStringLiteral("\\TS\\SW.wav"));
}

QString InverseSweepPath()
{
    return AppPaths::ResolveFrom(ModMain::AppRoot, QStringLiteral("\\TS\\ISW.wav"));
}

void StartMeasurement(int16_t mode)
{
    MeasureMode = mode;
    // The result counts as failed until EndMeasurement reports otherwise, so a run that is broken
    // off leaves no old success behind.
    MeasureOk = false;
}

void EndMeasurement(bool ok) { MeasureOk = ok; }
void UseIrNamed(const QString& name) { CurrentIrName = name; }
void ShowVerifyPlots(bool shown) { VerifyPlotShown = shown ? 1 : 0; }

void Reset()
{
    MeasureMode = 0;
    MeasureOk = false;
    VerifyRawIr.clear();
    CurrentIrName.clear();
    VerifyPlotShown = 0;
    IrDialogFilterIndex = 0;
    // Returns Measure to the program's own source; the engine itself, if already built, is neither
    // stopped nor renewed here.
    used = nullptr;
    aeq = nullptr;
}

} // namespace ModMeasure

QTA_MODULE_RESET(ModMeasure);
