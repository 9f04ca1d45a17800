/*
 * Rebuilds the curve table of a calculation plot from the engine's current results. The old table
 * is cleared first, then the time plot, the magnitude plot and the three phase-like plots are
 * filled in turn. Engine vectors are copied into shared read-only storage, so the curves stay
 * unchanged when the engine computes again. A result that is empty leaves its slot without a
 * curve, which Present() reports as false.
 */
#include "equalizer/plot/CalcPlotTraces.h"

#include "platform/aeq/AeqEngine.h"

#include <cmath>
#include <numbers>

namespace {

using Shared = std::shared_ptr<const std::vector<double>>;

// Scales each value by 180/pi, so pi/2 becomes 90; values beyond one turn are not wrapped, and
// empty input gives empty output.
std::vector<double> Degrees(const std::vector<double>& radians)
{
    std::vector<double> out(radians.size());
    for (size_t i = 0; i < radians.size(); ++i)
        out[i] = radians[i] * (180.0 / std::numbers::pi);
    return out;
}

} // namespace

void CalcPlotTraces::TakeEngineResults(const AeqEngine& e, bool withResponse)
{
    // Clearing everything keeps a result that is now empty from leaving its old curve behind. It
    // also empties slot 0 when withResponse is false, so a caller must put its shared response
    // curves in after this call.
    for (auto& type : curves)
        for (CalcPlotCurve& c : type)
            c = CalcPlotCurve{};
    magnCorrection = phaseCorrection = CalcPlotCurve{};
    const auto share = [](const std::vector<double>& v) { return std::make_shared<const std::vector<double>>(v); };

    // time plot: IR, IR-C, (window), AEQ, IR-C Equalized
    const auto time = [&](int slot, const std::vector<double>& t, const std::vector<double>& lin,
                          const std::vector<double>& db) {
        if (t.empty() || db.empty())
            return;
        curves[0][size_t(slot)] = CalcPlotCurve{share(t), nullptr, db, lin};
    };
    if (e.IrValid() && withResponse)
        time(0, e.IrTime(), e.IrTimeLin(), e.IrTimeDb());
    time(1, e.IrCTime(), e.IrCTimeLin(), e.IrCTimeDb());
    time(3, e.AeqTime(), e.AeqTimeLin(), e.AeqTimeDb());
    time(4, e.IrCEqTime(), e.IrCEqTimeLin(), e.IrCEqTimeDb());

    // Each axis is copied once here and then shared by the curves on that grid; the response has
    // its own grid, apart from the design one.
    const Shared irLog = withResponse ? share(e.IrFreqLog()) : nullptr, irLin = withResponse ? share(e.IrFreqLin()) : nullptr;
    const Shared log = share(e.DesignFreqLog()), lin = share(e.DesignFreqLin());
    const auto freq = [&](int type, int slot, bool ir, const std::vector<double>& y) {
        if (!y.empty() && (withResponse || !ir))
            curves[size_t(type)][size_t(slot)] = CalcPlotCurve{ir ? irLog : log, ir ? irLin : lin, y, {}};
    };
    freq(1, 0, true, e.IrMagn());
    freq(1, 1, false, e.IrCMagn());
    freq(1, 3, false, e.IrCsMagn());
    // Slots differ between plot types: AEQ is slot 5 here but slot 4 in the phase-like types.
    freq(1, 4, false, e.TargetMagn());
    freq(1, 5, false, e.AeqMagn());
    freq(1, 6, false, e.IrCEqMagn());
    freq(1, 7, false, e.PostEqMagn());
    freq(1, 8, false, e.TargetPostEqMagn());
    freq(1, 9, false, e.IrCsEqMagn());
    if (!e.AeqScaleMagn().empty())
        magnCorrection = CalcPlotCurve{log, lin, e.AeqScaleMagn(), {}};
    if (!e.AeqScalePhase().empty())
        phaseCorrection = CalcPlotCurve{log, lin, e.AeqScalePhase(), {}};

    // the phase-like types share their slots: IR, IR-C, IR-S, IR-CS, AEQ, IR-C Eq., IR-CS Eq.
    struct Family {
        const std::vector<double>& (AeqEngine::*ir)() const;
        const std::vector<double>& (AeqEngine::*irC)() const;
        const std::vector<double>& (AeqEngine::*irCs)() const;
        const std::vector<double>& (AeqEngine::*aeq)() const;
        const std::vector<double>& (AeqEngine::*irCEq)() const;
        const std::vector<double>& (AeqEngine::*irCsEq)() const;
        bool radians;
    };
    const Family families[] = {
        {&AeqEngine::IrPhase, &AeqEngine::IrCPhase, &AeqEngine::IrCsPhase, &AeqEngine::AeqPhase, &AeqEngine::IrCEqPhase,
         &AeqEngine::IrCsEqPhase, true},
        {&AeqEngine::IrPhaseUnWr, &AeqEngine::IrCPhaseUnWr, &AeqEngine::IrCsPhaseUnWr, &AeqEngine::AeqPhaseUnWr,
         &AeqEngine::IrCEqPhaseUnWr, &AeqEngine::IrCsEqPhaseUnWr, true},
        {&AeqEngine::IrGroupDly, &AeqEngine::IrCGroupDly, &AeqEngine::IrCsGroupDly, &AeqEngine::AeqGroupDly,
         &AeqEngine::IrCEqGroupDly, &AeqEngine::IrCsEqGroupDly, false},
    };
    for (int f = 0; f < 3; ++f) {
        const Family& fam = families[f];
        const auto y = [&](auto member) { return fam.radians ? Degrees((e.*member)()) : (e.*member)(); };
        // The order of the families array decides the plot type: entry 0 fills type 2, and entry
        // 2, the group delay left unconverted, fills type 4.
        const int type = 2 + f;
        if (withResponse)
            freq(type, 0, true, y(fam.ir));
        freq(type, 1, false, y(fam.irC));
        freq(type, 3, false, y(fam.irCs));
        freq(type, 4, false, y(fam.aeq));
        freq(type, 5, false, y(fam.irCEq));
        freq(type, 6, false, y(fam.irCsEq));
    }
}
