/*
 * Keeps one AeqEngine in a function-local static and passes the design page's settings on to it.
 * The setters reach it through Engine(), which makes an engine when none is held, so a setter may
 * be the very first call; Tell runs only after the engine's method has returned. Use, Release and
 * Reset change the same holder, so a reference taken from Engine() must not be kept across them.
 */
#include "equalizer/design/DesignEngine.h"

#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"

#include <memory>

namespace DesignEngine {

namespace {

std::unique_ptr<AeqEngine>& Holder()
{
    static std::unique_ptr<AeqEngine> engine;
    return engine;
}

void Tell(Call call)
{
    // Calling an empty std::function throws, so a run without an observer depends on this check.
    if (Observer)
        Observer(call);
}

} // namespace

AeqEngine& Engine()
{
    auto& engine = Holder();
    // Tested at every call: after Release or Reset the next setter gets a new engine that knows
    // none of the earlier settings.
    if (!engine)
        engine = std::make_unique<AeqEngine>(nullptr, AeqEngine::Readiness::LongResponses);
    return *engine;
}

bool Exists()
{
    return Holder() != nullptr;
}

void Use(std::unique_ptr<AeqEngine> engine)
{
    Holder() = std::move(engine);
}

void Release()
{
    // Shutdown needs the object, so it comes before the reset.
    if (Holder())
        Holder()->Shutdown();
    Holder().reset();
}

void SetMainSettings(AeqMainSettings& settings)
{
    Engine().SetMainSettings(settings, 0);
    Tell(Call::SetMainSettings);
}

void SetIrWindow(IrWindowSettings& settings)
{
    Engine().SetIrWindow(settings);
    Tell(Call::SetIrWindow);
}

void SetMagnitudeSmoothing(SmoothSettings& settings)
{
    Engine().SetMagnitudeSmoothing(settings);
    Tell(Call::SetMagnitudeSmoothing);
}

void SetPhaseSmoothing(SmoothSettings& settings)
{
    Engine().SetPhaseSmoothing(settings);
    Tell(Call::SetPhaseSmoothing);
}

void SetTarget(TargetSettings& settings)
{
    Engine().SetTarget(settings);
    Tell(Call::SetTarget);
}

void SetPostTarget(PostTargetSettings& settings)
{
    Engine().SetPostTarget(settings);
    Tell(Call::SetPostTarget);
}

void SetMagnitudeCorrection(CorrectionSettings& settings)
{
    Engine().SetMagnitudeCorrection(settings);
    Tell(Call::SetMagnitudeCorrection);
}

void SetPhaseCorrection(CorrectionSettings& settings)
{
    Engine().SetPhaseCorrection(settings);
    Tell(Call::SetPhaseCorrection);
}

void SetFir(FirSettings& settings)
{
    Engine().SetFir(settings);
    Tell(Call::SetFir);
}

void SetIir(IirSettings& settings)
{
    Engine().SetIir(settings);
    Tell(Call::SetIir);
}

void SetAeqMode(int mode)
{
    Engine().SetAeqMode(mode);
    Tell(Call::AeqMode);
}

void SetCorrectionType(int type)
{
    Engine().SetCorrectionType(type);
    Tell(Call::CorrectionType);
}

void SetMaxBoost(double db)
{
    Engine().SetMaxBoost(db);
    Tell(Call::MaxBoost);
}

void Reset()
{
    Observer = nullptr;
    Holder().reset();
}

} // namespace DesignEngine

QTA_MODULE_RESET(DesignEngine);
