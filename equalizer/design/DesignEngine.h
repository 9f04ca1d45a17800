// The design page's hand-over to the correction engine: one call per settings object, made the
// moment an edit is accepted. The page asks for nothing back and never waits; the results come
// through the engine's DataAvailable signal. Each hand-over is also told to Observer (tests and
// the benchmark count and check what reached the engine, and in which order).
#pragma once

#include "platform/aeq/AeqSettings.h"

#include <functional>
#include <memory>

class AeqEngine;

namespace DesignEngine {

enum class Call {
    SetMainSettings, SetIrWindow, SetMagnitudeSmoothing, SetPhaseSmoothing, SetTarget, SetPostTarget,
    SetMagnitudeCorrection, SetPhaseCorrection, SetFir, SetIir, AeqMode, CorrectionType, MaxBoost
};

inline std::function<void(Call)> Observer;

// The window's engine, made on first use and kept for the run.
AeqEngine& Engine();
// True once the engine exists.
bool Exists();
// The window's engine from now on: a build that makes its own (the control program's
// calibration engine) hands it over before the page loads. Release ends it and drops it.
void Use(std::unique_ptr<AeqEngine> engine);
void Release();

void SetMainSettings(AeqMainSettings& settings);
void SetIrWindow(IrWindowSettings& settings);
void SetMagnitudeSmoothing(SmoothSettings& settings);
void SetPhaseSmoothing(SmoothSettings& settings);
void SetTarget(TargetSettings& settings);
void SetPostTarget(PostTargetSettings& settings);
void SetMagnitudeCorrection(CorrectionSettings& settings);
void SetPhaseCorrection(CorrectionSettings& settings);
void SetFir(FirSettings& settings);
void SetIir(IirSettings& settings);
void SetAeqMode(int mode);
void SetCorrectionType(int type);
void SetMaxBoost(double db);

// Ends the engine's worker and drops it (the next use makes a new one).
void Reset();

} // namespace DesignEngine
