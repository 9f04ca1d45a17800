// The listen page's plots and the plot settings window: a listen plot showing a stored
// correction (measured, designed and equalized responses), the verify plot with the responses
// before and after the correction, and the plot settings window with a colour changed and not
// yet applied. The responses are made here: a room-like response and its correction.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/sessions/FrmAEQSettings.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/verify_plot/UCPlotVerify.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ControlLook.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

using S = GalleryScene;
using Trace = std::vector<double>;

constexpr int Points = 1024;

// A room: a bass bump, a presence dip and the top falling off (dB at f Hz), with a short
// delay's phase; the correction is the room's level mirrored about 0 dB below 10 kHz.
double RoomDb(double f)
{
    const double oct = std::log2(f / 1000);
    return 7 * std::exp(-std::pow(oct + 3.6, 2) / 0.4) - 5 * std::exp(-std::pow(oct - 1.6, 2) / 0.2) -
           (oct > 3.5 ? 6 * (oct - 3.5) : 0);
}

double CorrectionDb(double f)
{
    return f < 10000 ? -0.9 * RoomDb(f) : 0;
}

// The stored correction's responses as the listen page reads them; the verify capture a little
// off the prediction, as a room measured again is.
void FillResponses()
{
    ListenPlotData::ListenTraces& d = ListenTraceData;
    d.Clear();
    Trace lin(Points), log(Points);
    for (int i = 0; i < Points; ++i) {
        lin[size_t(i)] = 10 * std::pow(2200.0, double(i) / (Points - 1));
        log[size_t(i)] = std::log10(lin[size_t(i)]);
    }
    d.FreqALin = d.FreqBLin = lin;
    d.FreqALog = d.FreqBLog = log;
    const auto make = [&](auto f) {
        Trace y(Points);
        for (int i = 0; i < Points; ++i)
            y[size_t(i)] = f(lin[size_t(i)], i);
        return y;
    };
    const auto ripple = [](double f, int i) { return 0.6 * std::sin(i * 0.12) * std::min(1.0, f / 300); };
    d.Magn[0] = make([&](double f, int i) { return RoomDb(f) + ripple(f, i); });             // IR-C
    d.Magn[1] = make([&](double f, int) { return RoomDb(f); });                               // IR-CS
    d.Magn[2] = make([](double f, int) { return f > 10000 ? -2 * std::log2(f / 10000) : 0.0; });
    d.Magn[3] = make([&](double f, int) { return CorrectionDb(f); });                         // AEQ
    d.Magn[4] = make([&](double f, int i) { return RoomDb(f) + CorrectionDb(f) + ripple(f, i); });
    d.Magn[7] = make([&](double f, int) { return RoomDb(f) + CorrectionDb(f); });             // IR-CS Eq.
    for (int t = 0; t < ListenPlotData::PhaseTraces; ++t) {
        d.Phase[size_t(t)] = make([t](double f, int) { return std::remainder(-360 * f * 0.0004 * (1 + 0.1 * t), 360.0); });
        d.PhaseUnWr[size_t(t)] = make([t](double f, int) { return -360 * f * 0.0004 * (1 + 0.1 * t) / 100; });
        d.GroupDly[size_t(t)] = make([t](double f, int) { return 0.4 + 0.1 * t + 3 * std::exp(-f / 80); });
    }
    const int n = 960;
    for (int t = 0; t < ListenPlotData::TimeTraces; ++t) {
        Trace axis(n), db(n), amp(n);
        for (int i = 0; i < n; ++i) {
            axis[size_t(i)] = -0.002 + i / 48000.0;
            const double k = i - 96;
            amp[size_t(i)] = k < 0 ? 0 : std::exp(-k / (40.0 + 20 * t)) * std::cos(k * 0.3);
            db[size_t(i)] = 20 * std::log10(std::max(std::abs(amp[size_t(i)]), 1e-10));
        }
        d.TimeAxis[size_t(t)] = axis;
        d.TimeDb[size_t(t)] = db;
        d.TimeLin[size_t(t)] = amp;
    }
    ListenTimeSpan::Start = -0.002;
    ListenTimeSpan::End = -0.002 + (n - 1) / 48000.0;

    using namespace VerifyTraces;
    VerFreqLin = lin;
    VerFreqLog = log;
    VerIrCMagn = make([&](double f, int i) { return RoomDb(f) + CorrectionDb(f) * 0.8 + 1.2 * ripple(f, i); });
    VerIrCsMagn = make([&](double f, int) { return RoomDb(f) + CorrectionDb(f) * 0.8; });
    VerIrCTime = d.TimeAxis[2];
    VerIrCTimeDb = d.TimeDb[2];
    VerIrCTimeLin = d.TimeLin[2];
}

template <typename Plot>
QImage PlotPicture(int plotType, const std::vector<int>& shown)
{
    ModAEQPlotCalcolate::InitTraceTables();
    ListenAxisRanges::Reset();
    VerifyPlotRanges::Reset();
    FillResponses();
    QWidget window;
    ControlLook::SetBackground(&window, 0x202020);
    window.resize(1069, 331);
    auto* plot = new Plot(&window);
    plot->resize(1069, 331);
    window.show();
    S::Settle(20);
    constexpr bool listen = std::is_same_v<Plot, UCPlotListen>;
    plot->setUcPlotIdx(0);
    if constexpr (listen)
        plot->InitCurve(2, 7, 4, 4, 4);
    else
        plot->InitCurve(2, 5, 5, 5, 5);
    plot->InitPlot(0, plotType, false);
    auto& list = plot->TraceModel().TraceList(plotType);
    if (!shown.empty())
        for (size_t slot = 0; slot < list.size(); ++slot)
            list[slot].Visible = std::find(shown.begin(), shown.end(), int(slot)) != shown.end() ? -1 : 0;
    for (int type = 0; type < 5; ++type)
        for (int ix = 0; ix < 8; ++ix) {
            if constexpr (listen)
                plot->AddCurve_Listen(ix, type);
            else
                plot->AddCurve_Verify(ix, type);
        }
    plot->Logic().ShowLinLogState();
    plot->setUcPlotEnabled(true);
    plot->ReInitUndo();
    plot->Logic().ImageAdapt_MouseDown();
    plot->Logic().ImageAdapt_MouseUp();
    plot->RangeBox(0)->clearFocus();
    QImage shot = S::Picture(*plot);   // the control alone, as the other controls' pictures
    ListenTraceData.Clear();
    VerifyTraces::Reset();
    return shot;
}

const std::vector<GalleryEntry> Entries = {
    {"UCPlotListen-magnitude", [](S&) { return PlotPicture<UCPlotListen>(1, {1, 3, 7}); }},
    {"UCPlotListen-time", [](S&) { return PlotPicture<UCPlotListen>(0, {}); }},
    {"UCPlotVerify-magnitude", [](S&) { return PlotPicture<UCPlotVerify>(1, {0, 1, 2, 3, 5}); }},
    {"FrmAEQSettings-changed", [](S&) {
         ModAEQPlotCalcolate::InitTraceTables();
         FrmAEQSettings window;
         Dialogs::Scripted colours;
         colours.colours.push_back(0x30C0FF);
         window.LabelColor_Click(3);
         window.TimerBlink_Timer();
         window.show();
         S::Settle(20);
         return S::Picture(window);
     }},
};

} // namespace

const std::vector<GalleryEntry>& ListenEntries()
{
    return Entries;
}
