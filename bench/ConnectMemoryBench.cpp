// Resident memory of the control program with 32 amplifiers connected, its windows open on the
// offscreen platform: the real program (start-up wiring, main window, 32 device windows; see
// RealProgram.h), the amplifiers played by the AmpEmulator program in a process of its own so
// that only the program is counted. Once all are on-line (every channel total of every
// amplifier computed by the connect), the channel window is opened on amplifier 1 as its device
// window's edit button opens it (its band and crossover curves computed and drawn), and the
// all-channels view beside it with every channel shown and an input added to every output; last
// both windows are maximised on the screen, a full-HD one (the offscreen platform's own screen is
// smaller than the main window).
//
// Reported (MiB of this process, VmRSS): after start-up with no amplifier, once all are
// connected, with the channel window open, with the all-channels view open, with both maximised,
// and the peak (VmHWM). Goal: under 150 MB.
#include "OffscreenBenchMain.h"
#include "ProcessMemory.h"
#include "RealProgram.h"

#include "control/plots/FrmViewGraph.h"
#include "control/response/ResponseCurves.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int Amplifiers = 32;
constexpr int Model = 35;   // eight inputs and eight outputs: the most curves

// QTA_MEMORY_MAP set: the mappings holding the most resident memory, on stderr (where it goes).
void PrintLargestMappings()
{
    if (qEnvironmentVariableIsEmpty("QTA_MEMORY_MAP"))
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    std::vector<std::pair<double, QByteArray>> mappings;
    QByteArray name;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && !line.endsWith(':'))
            name = parts.size() >= 6 ? parts[5] : QByteArray("[anonymous]");
        else if (parts.size() >= 2 && parts[0] == "Rss:")
            mappings.emplace_back(parts[1].toDouble() / 1024.0, name);
    }
    std::map<QByteArray, double> byName;
    for (const auto& [mb, n] : mappings)
        byName[n] += mb;
    std::vector<std::pair<double, QByteArray>> sorted;
    for (const auto& [n, mb] : byName)
        sorted.emplace_back(mb, n);
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < std::min<size_t>(sorted.size(), 12); ++i)
        std::fprintf(stderr, "  %8.2f MB  %s\n", sorted[i].first, sorted[i].second.constData());
}

// QTA_MEMORY_MAP set: how many curves of each kind hold points, and in how many storages (curves
// that hold the same result share one).
void PrintCurveCounts()
{
    if (qEnvironmentVariableIsEmpty("QTA_MEMORY_MAP"))
        return;
    const float* none = Curve().Data();
    std::set<const float*> storages;
    auto count = [none, &storages](const auto& table) {
        int n = 0;
        for (const auto& row : table)
            for (const Curve& c : row)
                if (c.Data() != none) {
                    ++n;
                    storages.insert(c.Data());
                }
        return n;
    };
    std::fprintf(stderr, "curves with points: band %d+%d, crossover %d+%d, FIR %d+%d, channel total %d+%d",
                 count(ResponseCurves::BandMagnitude), count(ResponseCurves::BandPhase),
                 count(ResponseCurves::XoverMagnitude), count(ResponseCurves::XoverPhase),
                 count(ResponseCurves::FirMagnitude), count(ResponseCurves::FirPhase),
                 count(ResponseCurves::ChannelMagnitude), count(ResponseCurves::ChannelPhase));
    std::fprintf(stderr, " in %zu storages of %zu bytes\n", storages.size(), ResponseGrid::PointCount * sizeof(float));
}

void BM_ResidentMemory32AmplifiersWindowsOpen(benchmark::State& state)
{
    for (auto _ : state) {
        const double bare = StatusMb("VmRSS:");
        RealProgram program;
        std::string error;
        if (!program.Start(Amplifiers, Model, {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double connected = StatusMb("VmRSS:");

        ModDevice::CurrentDevice = 1;
        ModDevice::OpenChannelEditor(1);
        DeliverEvents();
        const double channelWindow = StatusMb("VmRSS:");

        auto all = std::make_unique<FrmViewGraph>(program.Main());
        all->show();
        for (int ch = 0; ch < 16; ++ch)
            all->ChannelClicked(ch);
        for (int output = 0; output < 8; ++output)
            all->InputClicked(output, output);
        DeliverEvents();
        const double allChannels = StatusMb("VmRSS:");

        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("FrmQTA8") && w->isVisible())
                w->showMaximized();
        all->showMaximized();
        DeliverEvents();
        const double maximised = StatusMb("VmRSS:");

        state.counters["rss_before_program_MB"] = bare;
        state.counters["rss_connected_MB"] = connected;
        state.counters["rss_channel_window_MB"] = channelWindow;
        state.counters["rss_all_channels_MB"] = allChannels;
        state.counters["rss_maximised_MB"] = maximised;
        state.counters["rss_peak_MB"] = StatusMb("VmHWM:");
        std::fprintf(stderr,
                     "resident memory (MB): %.2f before the program, %.2f with %d amplifiers connected, %.2f with the "
                     "channel window open, %.2f with the all-channels view open, %.2f with both maximised (%dx%d); peak %.2f\n",
                     bare, connected, Amplifiers, channelWindow, allChannels, maximised, all->width(), all->height(),
                     StatusMb("VmHWM:"));
        PrintLargestMappings();
        PrintCurveCounts();
        all.reset();
    }
}
BENCHMARK(BM_ResidentMemory32AmplifiersWindowsOpen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // One full-HD screen for the maximised windows.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    return RunOffscreenBenchmarks(argc, argv, "offscreen:configfile=" + screens.fileName().toLocal8Bit());
}
