// Speed of the correction design page, started for real (workspace, engine hand-over, grids,
// three 1300 x 330 design plots) with a measured response, FIR+IIR, 512 taps and 12 IIR filters:
//  - a grid edit: a band row edited in the grid, handed to the engine, the band cursors moved and
//    the three plots painted again (the engine's recompute runs on afterwards and is waited for
//    outside the timing); CPU time is the user-interface thread's;
//  - a full recompute: the same edit until the engine's results are in the three plots and
//    painted (the delivery taken in, the deferred plot update run, the plots painted by the event
//    loop); CPU time is the whole process's, so the engine's worker thread counts.
// The reference makes the same engine calls without the page: a second engine with the same
// settings and response, its band changed the same way, the edit handed over (first case) or
// handed over and waited for until its results are delivered (second case). Both sides run in
// turn in the same loop; wall time is the whole. Goals: grid edit under 16 ms, full recompute
// under 150 ms.
//
// The first design of a real response: this program started afresh with --first-load <response>
// sets the page up on a small response (a program showing its last one), finds a real response
// stored as a measurement or a loaded session leaves it (a 1 s, 5 s or 10 s room response, or the
// measured room shared/aeq/rs.pcm, stored by this benchmark beforehand), gives the program a
// second, and times the load: the stored response read and handed to the engine until its
// results are in the three plots and painted,
// wall and CPU of the process, and its resident memory then and at most; then the same load
// three times again, warm (their median). Goals: under 200 ms for 5 s, under 300 ms for the
// measured room, under 200 MB resident with the longest response.
//
// A long response right after Eqorra starts: the control program started for real with one
// amplifier (RealProgram.h), its channel window open and its AEQ launch, which starts this
// program afresh as Eqorra: Eqorra's own start-up (EqorraStartup::Start, as its main runs it: the
// snapshot, the window, the bridge to the control program, its default response designed and drawn
// as at a first start),
// then its "Import IR" clicked and an exported response (5 s, 10 s, the measured room) chosen
// in the file dialog: timed until its results are in the plots and painted. The reference is the
// same import again, warm (the median of three): the ratio first / warm, per fresh program.
// Also Eqorra's start-up (wall and CPU) and its own resident memory once started, after the
// first long design and at most. Goals: first design at most 1.5 times the warm one, under
// 150 ms on a 2-core machine.
#include "BenchStats.h"
#include "ChildRun.h"
#include "ProcessMemory.h"
#include "RealProgram.h"
#include "RoomResponses.h"

#include "control/app/ModInterproc.h"
#include "equalizer/EqorraStartup.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WindowTexts.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/WorkspaceRecords.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include "equalizer/app/ModMain.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/aeq/AeqEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;

// A room-like response on the engine's grid (Hz, dB, degrees).
void Response(std::vector<double>& f, std::vector<double>& db, std::vector<double>& deg)
{
    const int n = 4097;
    f.resize(n);
    db.resize(n);
    deg.resize(n);
    for (int i = 0; i < n; ++i) {
        f[size_t(i)] = 24000.0 * i / (n - 1);
        const double oct = std::log2(std::max(f[size_t(i)], 1.0) / 1000);
        db[size_t(i)] = 7 * std::exp(-std::pow(oct + 3.6, 2) / 0.4) - 5 * std::exp(-std::pow(oct - 1.6, 2) / 0.2)
                        + 2 * std::sin(oct * 9);
        deg[size_t(i)] = std::remainder(-360 * f[size_t(i)] * 0.0004, 360.0);
    }
}

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the event loop (sleeping between events) until engine has delivered a result after
// 'after' and is idle, and (plotsToo) the page's deferred plot update has run.
void AwaitResults(AeqEngine& engine, const int& delivered, int after, bool plotsToo = false)
{
    const auto done = [&] { return delivered > after && !engine.Busy() && !(plotsToo && MeasureResults::UpdatePending()); };
    if (done())
        return;
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QTimer tick;   // Busy() may end without a signal of its own
    QObject::connect(&tick, &QTimer::timeout, &loop, check);
    QObject::connect(&engine, &AeqEngine::DataAvailable, &loop, check, Qt::QueuedConnection);
    QObject::connect(&engine, &AeqEngine::EndProcessing, &loop, check, Qt::QueuedConnection);
    tick.start(1);
    QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });
    if (loop.exec() != 0)
        throw std::runtime_error("the engine delivered nothing");
}

// The page's window as far as the timing needs it: the three design plots.
struct PlotsWindow : DesignPage::View {
    std::array<std::unique_ptr<UCPlotCalcolate>, 3> plots;
    CalcPlotControl* PlotLogic(int k) override { return &plots[size_t(k)]->Logic(); }
    ViewRegistration<DesignPage::View> registration{DesignPage::Window, this};
};

struct Scene {
    explicit Scene(bool withReference = true);
    QTemporaryDir root;
    PlotsWindow window;
    std::array<std::unique_ptr<UCPlotCalcolate>, 3>& plots = window.plots;
    int pageResults = 0, referenceResults = 0;
    // the reference: the same settings and response on an engine of its own
    AeqEngine reference;
    AeqMainSettings refMain;
    CorrectionSettings refMagn;
    std::array<CorrectionBandSettings, 10> refBands;
    int step = 0;

    void Start(bool withReference)
    {
        ModMain::SetAppRoot(root.path());
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        std::vector<double> f, db, deg;
        Response(f, db, deg);
        ModAEQProject::SaveIrTmp(QStringLiteral("Bench"), f, db, deg);
        ModAEQPlotCalcolate::InitTraceTables();
        for (int k = 0; k < 3; ++k) {
            plots[size_t(k)] = std::make_unique<UCPlotCalcolate>();
            plots[size_t(k)]->resize(1300 + 45, 330 + 45);
            plots[size_t(k)]->show();
        }
        QCoreApplication::processEvents();
        DP::LoadWorkspace();
        QObject::connect(&DesignEngine::Engine(), &AeqEngine::DataAvailable, [this] { ++pageResults; });
        QObject::connect(&reference, &AeqEngine::DataAvailable, [this] { ++referenceResults; });
        // FIR and IIR, 512 taps, 12 filters (an input's limit), the magnitude correction shown
        DP::MainSettings.SetCorrectionType(2);
        DesignEngine::SetCorrectionType(2);
        CO::Fir.SetTaps(512);
        DesignEngine::SetFir(CO::Fir);
        CO::Iir.SetFilterCount(12);
        DesignEngine::SetIir(CO::Iir);
        CB::UCLabelShow_Click(0);
        MeasurePage::ReloadWorkspaceIr();
        AwaitResults(DesignEngine::Engine(), pageResults, 0);
        if (!withReference)
            return;

        refMain.SetCorrectionType(2);
        refMain.SetMaxBoost(DP::MainSettings.MaxBoost());
        FirSettings fir = CO::Fir.Clone();
        IirSettings iir = CO::Iir.Clone();
        refMagn = CB::MagnCorrection.Clone();
        for (size_t i = 0; i < refBands.size(); ++i)
            refBands[i] = refMagn.Band(int(i));
        refMain.AttachMagnitudeCorrection(refMagn);
        refMain.AttachPhaseCorrection(CB::PhaseCorrection.Clone());
        refMain.AttachFir(fir);
        refMain.AttachIir(iir);
        refMain.AttachTarget(TP::Target.Clone());
        refMain.AttachPostTarget(TP::PostTarget.Clone());
        refMain.AttachIrWindow(SP::IrWindow.Clone());
        refMain.AttachMagnitudeSmoothing(SP::MagnSmoothing.Clone());
        refMain.AttachPhaseSmoothing(SP::PhaseSmoothing.Clone());
        reference.SetMainSettings(refMain, 0);
        reference.SetIr(f, db, deg);
        AwaitResults(reference, referenceResults, 0);
    }

    // The frequency of the next edit: back and forth, never the same twice in a row.
    double NextFrequency() { return (step++ % 2) ? 1000 : 1250; }

    void PageEdit(double hz)
    {
        CB::BandCurveChanged(false, 0, QString::number(hz), QStringLiteral("1/3"), QStringLiteral("80"));
        for (auto& plot : plots)
            benchmark::DoNotOptimize(plot->Snapshot().constBits());
    }
    void ReferenceEdit(double hz)
    {
        refBands[0].SetFrequency(hz);
        refBands[0].SetBandwidth(0.333);
        refBands[0].SetAmount(0.8);
        reference.SetMagnitudeCorrection(refMagn);
    }
};

Scene::Scene(bool withReference)
{
    Start(withReference);
}

// The scene lives while the application does: main() ends it before the application goes.
std::unique_ptr<Scene>& SceneHolder()
{
    static std::unique_ptr<Scene> scene;
    return scene;
}

Scene& TheScene()
{
    if (!SceneHolder())
        SceneHolder() = std::make_unique<Scene>();
    return *SceneHolder();
}

// Times fn into side: wall, and the CPU time of this thread or (processCpu) of the process.
template <class Fn>
void Time(SideTimes& side, bool processCpu, Fn&& fn)
{
    QElapsedTimer wall;
    const auto cpu = processCpu ? ProcessCpuSeconds : ThreadCpuSeconds;
    const double cpu0 = cpu();
    wall.start();
    fn();
    side.wall.push_back(double(wall.nsecsElapsed()) * 1e-9);
    side.cpu.push_back(cpu() - cpu0);
}

int TracePaints(const Scene& s)
{
    int n = 0;
    for (const auto& plot : s.plots)
        n += plot->TracePaints();
    return n;
}

void BM_DesignPage_GridEdit(benchmark::State& state)
{
    Scene& s = TheScene();
    SideTimes page, reference;
    for (auto _ : state) {
        const double hz = s.NextFrequency();
        int before = s.pageResults;
        Time(page, false, [&] { s.PageEdit(hz); });
        AwaitResults(DesignEngine::Engine(), s.pageResults, before, true);   // not timed: the recompute
        before = s.referenceResults;
        Time(reference, false, [&] { s.ReferenceEdit(hz); });
        AwaitResults(s.reference, s.referenceResults, before);
    }
    ReportSides(state, "grid edit to painted plots, CPU of the window thread", "page", page, "engine_call", reference, "page_over_engine_call", 1e3,
                "ms");
}

void BM_DesignPage_FullRecompute(benchmark::State& state)
{
    Scene& s = TheScene();
    SideTimes page, reference;
    const int pageBefore = s.pageResults, referenceBefore = s.referenceResults;
    const int paintsBefore = TracePaints(s);
    for (auto _ : state) {
        const double hz = s.NextFrequency();
        Time(page, true, [&] {
            const int before = s.pageResults;
            DP::CorrectionBands::BandCurveChanged(false, 0, QString::number(hz), QStringLiteral("1/3"), QStringLiteral("80"));
            AwaitResults(DesignEngine::Engine(), s.pageResults, before, true);
            QCoreApplication::processEvents();   // the paint the update asked for
            for (auto& plot : s.plots)
                benchmark::DoNotOptimize(plot->Snapshot().constBits());
        });
        Time(reference, true, [&] {
            const int before = s.referenceResults;
            s.ReferenceEdit(hz);
            AwaitResults(s.reference, s.referenceResults, before);
        });
    }
    // deliveries per edit: 1.0 when each edit was computed once on each side
    state.counters["page_results_per_edit"] = double(s.pageResults - pageBefore) / double(state.iterations());
    state.counters["engine_results_per_edit"] = double(s.referenceResults - referenceBefore) / double(state.iterations());
    // drawings of the traces per plot and edit: 1.0 when each result was drawn once
    state.counters["trace_paints_per_plot_edit"] = double(TracePaints(s) - paintsBefore) / double(state.iterations()) / 3;
    ReportSides(state, "edit to painted plots, CPU of the process (engine thread counted)", "page", page, "engine", reference, "page_over_engine",
                1e3, "ms");
}

// ----- the first design of a real response -----

const char* const kResponses[] = {"1s", "5s", "room", "10s"};

// The stored response (Hz, dB, degrees) of a response named in kResponses, as the engine stores it.
bool StoredResponse(const std::string& name, std::vector<double>& f, std::vector<double>& db, std::vector<double>& deg)
{
    std::vector<double> samples = name == "room" ? MeasuredRoom() : RoomImpulse(std::atof(name.c_str()));
    if (samples.empty())
        return false;
    const auto stored = AeqSignal::ImpulseToSpectrum(samples);
    f = stored.frequency;
    db = stored.magnitudeDb;
    deg = stored.phaseDeg;
    return true;
}

// A stored response (Hz, dB, degrees) in a file of its own: the point count, then the three arrays.
void WriteStored(const std::string& path, const std::vector<double>& f, const std::vector<double>& db,
                 const std::vector<double>& deg)
{
    std::ofstream out(path, std::ios::binary);
    const uint64_t n = f.size();
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    for (const auto* v : {&f, &db, &deg})
        out.write(reinterpret_cast<const char*>(v->data()), std::streamsize(n * sizeof(double)));
}

bool ReadStored(const std::string& path, std::vector<double>& f, std::vector<double>& db, std::vector<double>& deg)
{
    std::ifstream in(path, std::ios::binary);
    uint64_t n = 0;
    if (!in.read(reinterpret_cast<char*>(&n), sizeof n) || n == 0 || n > (1u << 21))
        return false;
    for (auto* v : {&f, &db, &deg}) {
        v->resize(size_t(n));
        if (!in.read(reinterpret_cast<char*>(v->data()), std::streamsize(n * sizeof(double))))
            return false;
    }
    return true;
}

// A response's load timed until engine's results are in the plots and painted (paint): the
// first time, with the resident memory then and at most, and then three times again, warm; the
// figures on stderr as ChildReport reads them.
void TimeFirstAndWarm(AeqEngine& engine, const int& delivered, const std::function<void()>& load,
                      const std::function<void()>& paint)
{
    SideTimes first, warm;
    const auto timed = [&](SideTimes& side) {
        Time(side, true, [&] {
            const int before = delivered;
            load();
            AwaitResults(engine, delivered, before, true);
            paint();
        });
    };
    timed(first);
    const double rss = StatusMb("VmRSS:"), peak = StatusMb("VmHWM:");
    for (int again = 0; again < 3; ++again)
        timed(warm);
    std::fprintf(stderr, "design %.3f ms, design CPU %.3f ms, rss %.1f MB, peak %.1f MB\n", first.wall[0] * 1e3,
                 first.cpu[0] * 1e3, rss, peak);
    std::fprintf(stderr, "warm %.3f ms, warm CPU %.3f ms\n", Median(warm.wall) * 1e3, Median(warm.cpu) * 1e3);
}

// --first-load <stored response file>: the child's part. The response comes stored, as a
// measurement or a session leaves it (the program made it before, not this run).
int FirstLoad(const std::string& path)
{
    Scene s(false);
    {
        std::vector<double> f, db, deg;
        if (!ReadStored(path, f, db, deg)) {
            std::fprintf(stderr, "no stored response in %s\n", path.c_str());
            return 1;
        }
        ModAEQProject::SaveIrTmp(QStringLiteral("Measured"), f, db, deg);
    }
    {
        // the program's start, then a measurement or a session loaded: a second of idling (its
        // events served as they come, not polled for)
        QEventLoop idle;
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
    }
    TimeFirstAndWarm(DesignEngine::Engine(), s.pageResults, [] { MeasurePage::ReloadWorkspaceIr(); }, [&] {
        QCoreApplication::processEvents();   // the paint the update asked for
        for (auto& plot : s.plots)
            benchmark::DoNotOptimize(plot->Snapshot().constBits());
    });
    return 0;
}

// The fresh programs' figures: the first design (load_...) and the warm one (warm_...), wall and
// CPU, median and 75th percentile; their ratio per program (first_over_warm_...); resident memory.
void ReportFirstAndWarm(benchmark::State& state, const std::string& what, const std::vector<ChildRun>& runs)
{
    SideTimes load, warm;
    std::vector<double> wallRatio, cpuRatio, rss, peak;
    for (const ChildRun& run : runs) {
        load.wall.push_back(run.designWall);
        load.cpu.push_back(run.designCpu);
        warm.wall.push_back(run.warmWall);
        warm.cpu.push_back(run.warmCpu);
        wallRatio.push_back(run.designWall / run.warmWall);
        cpuRatio.push_back(run.designCpu / run.warmCpu);
        rss.push_back(run.rssMb);
        peak.push_back(run.peakMb);
    }
    const auto put = [&](const std::string& key, const std::vector<double>& v, double scale) {
        state.counters[key] = Median(v) * scale;
        state.counters[key + "_p75"] = Quantile(v, 0.75) * scale;
    };
    put("load_wall_ms", load.wall, 1e3);
    put("load_cpu_ms", load.cpu, 1e3);
    put("warm_wall_ms", warm.wall, 1e3);
    put("warm_cpu_ms", warm.cpu, 1e3);
    put("first_over_warm_wall", wallRatio, 1);
    put("first_over_warm_cpu", cpuRatio, 1);
    state.counters["rss_MB"] = Median(rss);
    state.counters["rss_peak_MB"] = Median(peak);
    std::fprintf(stderr, "%s to painted plots, %zu fresh programs: wall median %.1f ms (p75 %.1f), CPU median %.1f ms "
                 "(p75 %.1f); warm again wall %.1f ms (p75 %.1f), CPU %.1f ms (p75 %.1f); first / warm per program: wall",
                 what.c_str(), runs.size(), Median(load.wall) * 1e3, Quantile(load.wall, 0.75) * 1e3,
                 Median(load.cpu) * 1e3, Quantile(load.cpu, 0.75) * 1e3, Median(warm.wall) * 1e3,
                 Quantile(warm.wall, 0.75) * 1e3, Median(warm.cpu) * 1e3, Quantile(warm.cpu, 0.75) * 1e3);
    for (double r : wallRatio)
        std::fprintf(stderr, " %.4g", r);
    std::fprintf(stderr, ", CPU");
    for (double r : cpuRatio)
        std::fprintf(stderr, " %.4g", r);
    std::fprintf(stderr, "; resident %.1f MB, at most %.1f MB\n", Median(rss), Median(peak));
}

// The case's response (named as in kResponses) as the engine stores it, and the case's label;
// false, the case skipped, when there is none.
bool CaseResponse(benchmark::State& state, const std::string& name, std::vector<double>& f, std::vector<double>& db,
                  std::vector<double>& deg)
{
    state.SetLabel(name == "room" ? "the measured room" : name + " room response");
    if (name == "room" && !std::filesystem::exists(BenchPaths::MeasuredRoom())) {
        state.SkipWithError(("no measured room at " + BenchPaths::MeasuredRoom().string()).c_str());
        return false;
    }
    if (!StoredResponse(name, f, db, deg)) {
        state.SkipWithError(("no response " + name).c_str());
        return false;
    }
    return true;
}

void BM_DesignPage_FirstLoad(benchmark::State& state)
{
    const std::string name = kResponses[state.range(0)];
    std::vector<double> f, db, deg;
    if (!CaseResponse(state, name, f, db, deg))
        return;
    const std::string stored =
        (std::filesystem::temp_directory_path() / ("DesignPageBench-" + std::to_string(getpid()) + "-" + name)).string();
    WriteStored(stored, f, db, deg);
    const std::vector<std::string> words = {std::filesystem::read_symlink("/proc/self/exe").string(), "--first-load",
                                            stored};
    std::vector<ChildRun> runs;
    for (auto _ : state) {
        runs.push_back(RunChild(words));
        state.SetIterationTime(runs.back().designWall);
    }
    std::filesystem::remove(stored);
    ReportFirstAndWarm(state, "first load of " + name, runs);
}
BENCHMARK(BM_DesignPage_FirstLoad)->DenseRange(0, 3)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();

// ----- a long response right after Eqorra starts -----

const char* const kLongResponses[] = {"5s", "room", "10s"};

// A click of the left button on the middle of w, as the user gives it.
void Click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0), global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// --after-start-up <program folder> <device> <port> <response file>: the child's part, Eqorra as
// the control program launched it. Its start-up, then the response imported through the file
// dialog (answered with the file) and designed, first and warm.
int AfterStartUp(const QStringList& words, const QString& programFolder, const QString& response)
{
    Dialogs::Scripted boxes;
    const double cpu0 = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    EqorraStartup::Started started = EqorraStartup::Start(words, programFolder);
    if (!started.window) {
        std::fprintf(stderr, "Eqorra did not start: %s\n", qPrintable(started.why));
        return 1;
    }
    AeqEngine& engine = *ModMeasure::Aeq();
    int delivered = 0;
    QObject::connect(&engine, &AeqEngine::DataAvailable, [&delivered] { ++delivered; });
    // started: the window shown and its response (a first start's default) designed and drawn
    AwaitResults(engine, delivered, 0, true);
    DeliverEvents();
    std::fprintf(stderr, "start-up %.3f ms, start-up CPU %.3f ms, rss %.1f MB\n", double(clock.nsecsElapsed()) * 1e-6,
                 (ProcessCpuSeconds() - cpu0) * 1e3, StatusMb("VmRSS:"));
    std::fprintf(stderr, "Eqorra designs with correction type %d (0 FIR, 1 IIR, 2 both), %d FIR taps, %d IIR filters\n",
                 DP::MainSettings.CorrectionType(), CO::Fir.Taps(), CO::Iir.FilterCount());
    QWidget* import = started.window->CaptionWidget(CaptionTarget::ImageBtnIr0);
    const Dialogs::FileChoice file{response, QFileInfo(response).fileName()};
    TimeFirstAndWarm(engine, delivered, [&] {
        boxes.files.push_back(file);
        Click(import);
    }, [] { DeliverEvents(); });
    const bool quiet = boxes.shown.empty() && boxes.files.empty();
    if (!quiet)
        std::fprintf(stderr, "Eqorra said: %s\n", qPrintable(boxes.texts().join(QStringLiteral(" | "))));
    started.window.reset();
    BridgeLink::ReleaseClient();
    WindowLifecycle::Reset();
    MeasureResults::Reset();
    DesignEngine::Release();
    return quiet ? 0 : 1;
}

// The control program the launches come from, started once for every case: one amplifier, its
// channel window open, Eqorra where an install puts it; its launch starts this program as Eqorra
// with the response file of the case, and the control program serves the bridge meanwhile.
struct LaunchingProgram {
    RealProgram program;
    std::string error;   // why it could not start
    QProcess child;
    QString response;

    LaunchingProgram()
    {
        if (!program.Start(1, 37, {}, error))
            return;
        ModDevice::CurrentDevice = 1;
        ModDevice::OpenChannelEditor(1);
        DeliverEvents();
        const QDir app(AppPaths::AppFolder());
        app.mkpath(QStringLiteral("Bin"));
        QFile placeholder(app.filePath(QStringLiteral("Bin/Eqorra")));
        placeholder.open(QIODevice::WriteOnly);
        placeholder.close();
        placeholder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QString::fromStdString(BenchPaths::SourceFile("equalizer/app/TavoLanguagesAeq.ini").string()),
                    app.filePath(QStringLiteral("TavoLanguagesAeq.ini")));
        ModInterproc::SetLauncher([this](const QString&, const QStringList& words, const QString& folder) {
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.setStandardOutputFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--after-start-up"),
                        folder + QStringLiteral("/Bin"), words.value(0), words.value(1), response});
            return child.waitForStarted();
        });
    }
    ~LaunchingProgram() { ModInterproc::SetLauncher({}); }
};

// Like the scene, it lives while the application does: main() ends it before the application goes.
std::unique_ptr<LaunchingProgram>& LaunchingHolder()
{
    static std::unique_ptr<LaunchingProgram> control;
    return control;
}

LaunchingProgram* TheLaunchingProgram()
{
    if (!LaunchingHolder())
        LaunchingHolder() = std::make_unique<LaunchingProgram>();
    return LaunchingHolder().get();
}

void BM_DesignPage_FirstDesignAfterStart(benchmark::State& state)
{
    const std::string name = kLongResponses[state.range(0)];
    std::vector<double> f, db, deg;
    if (!CaseResponse(state, name, f, db, deg))
        return;
    LaunchingProgram* control = TheLaunchingProgram();
    if (!control->error.empty()) {
        state.SkipWithError(control->error.c_str());
        return;
    }
    // the response as Eqorra exports it
    const QString response = QDir(AppPaths::AppFolder()).filePath(QStringLiteral("Measured.air"));
    {
        QFile out(response);
        out.open(QIODevice::WriteOnly);
        out.write(WorkspaceRecords::Encode(WorkspaceRecords::IrImage{f, db, deg, QStringLiteral("Measured")}));
    }
    QProcess& child = control->child;
    control->response = response;
    std::vector<ChildRun> runs;
    std::vector<double> startWall, startCpu, startedRss;
    const QString lastResponse = QDir(AppPaths::AppFolder()).filePath(QStringLiteral("AEQ/Tmp/Ir.tmp"));
    for (auto _ : state) {
        // every start alike, with no response of its own (the one of the run before would be the
        // last response it designs as it starts)
        QFile::remove(lastResponse);
        if (ModInterproc::LaunchEqualizer(1, 9) != 0) {
            state.SkipWithError("the AEQ launch failed");
            break;
        }
        {
            // the control program serves the bridge meanwhile, waiting for its events as it does
            // in use (a loop polling for them would take the CPUs Eqorra is timed on)
            QEventLoop serving;
            QObject::connect(&child, &QProcess::finished, &serving, &QEventLoop::quit);
            QTimer::singleShot(120000, &serving, &QEventLoop::quit);
            if (child.state() != QProcess::NotRunning)
                serving.exec();
        }
        child.waitForFinished(1000);
        const std::string err = child.readAllStandardError().toStdString();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError(("Eqorra failed: " + err).c_str());
            break;
        }
        if (runs.empty())   // what it designed, once
            if (const size_t at = err.find("Eqorra designs"); at != std::string::npos)
                std::fprintf(stderr, "%s\n", err.substr(at, err.find('\n', at) - at).c_str());
        runs.push_back(ChildReport(err, "Eqorra"));
        startWall.push_back(runs.back().startWall);
        startCpu.push_back(runs.back().startCpu);
        startedRss.push_back(runs.back().startedRssMb);
        state.SetIterationTime(runs.back().designWall);
        DeliverEvents();   // the control program sees the bridge go
    }
    if (runs.empty())
        return;
    state.counters["startup_wall_ms"] = Median(startWall) * 1e3;
    state.counters["startup_wall_ms_p75"] = Quantile(startWall, 0.75) * 1e3;
    state.counters["startup_cpu_ms"] = Median(startCpu) * 1e3;
    state.counters["startup_cpu_ms_p75"] = Quantile(startCpu, 0.75) * 1e3;
    state.counters["rss_started_MB"] = Median(startedRss);
    std::fprintf(stderr, "Eqorra started (window, its default response designed and drawn): wall median %.1f ms (p75 %.1f), "
                 "CPU median %.1f ms (p75 %.1f); resident %.1f MB\n", Median(startWall) * 1e3,
                 Quantile(startWall, 0.75) * 1e3, Median(startCpu) * 1e3, Quantile(startCpu, 0.75) * 1e3,
                 Median(startedRss));
    ReportFirstAndWarm(state, "Eqorra just started, import of " + name, runs);
    // what a first design could need beyond a warm one is made ready by the start-up, and counted there
    std::fprintf(stderr, "made ready in the start-up (counted in it): the engine's heap touched and its long "
                 "transforms planned as its worker starts; nothing is left for the first design to make\n");
}
BENCHMARK(BM_DesignPage_FirstDesignAfterStart)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK(BM_DesignPage_GridEdit)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();
BENCHMARK(BM_DesignPage_FullRecompute)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 6 && std::string(argv[1]) == "--after-start-up")
        return AfterStartUp({argv[3], argv[4]}, argv[2], argv[5]);
    if (argc == 3 && std::string(argv[1]) == "--first-load") {
        const int result = FirstLoad(argv[2]);
        DesignEngine::Reset();
        return result;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LaunchingHolder().reset();
    SceneHolder().reset();
    DesignEngine::Reset();
    return 0;
}
