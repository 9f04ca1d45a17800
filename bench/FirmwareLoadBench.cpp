// Loading a 1 MB firmware image into an emulated amplifier (the AmpEmulator program, in a process
// of its own) with the program's FirmwareLoader, against bare loops that send the very same
// frames and read the same replies:
// - over loopback TCP: the loader's LoadOverLan against a blocking-socket loop (goal: within
//   1.5 times);
// - over a pseudo-terminal paced at 115200 baud like a serial line: LoadOverSerial against the
//   wire time of the frames and replies, 10 bits a character (goal: within 1.2 times); a bare
//   loop over the same terminal shows what the line itself costs.
// Both loaders connect, load and close per iteration, and so do the bare loops; the program's
// loader itself is made once, as the firmware window keeps its own. The frames are
// the ones the loader sent to an amplifier of this process before the runs (set-up: it takes no
// QTA_BENCH_FAULTS, which the emulator's LAN and serial amplifiers get). Wall and CPU time
// (of this whole process, the loader's thread included) are reported; every load is a run of its
// own, the two sides of a comparison taking turns load by load, and the ratios are of the medians.
// check_and_frames_cpu_ms: the part of a LAN load's CPU that the bare loop has no part in (the
// container checked, every frame built with its CRC).
// QTA_FW_SERIAL_REPS sets the repetitions of the serial runs (default 3; a load takes ~95 s).
#include "ProgramLinkWait.h"
#include "AmpEmulatorProcess.h"
#include "BenchStats.h"

#include "platform/AppPaths.h"
#include "platform/DevicePort.h"
#include "platform/FirmwareLoader.h"
#include "platform/FirmwareWire.h"
#include "tools/emulator/EmulatorHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int ImageSize = 1024 * 1024;
constexpr int Baud = 115200;
constexpr int BitsPerCharacter = 10;
const QString SerialName = QStringLiteral("COM5");

struct Rig {
    QTemporaryDir folder;
    QString path;                          // the container
    AmpEmulatorProcess emulator;
    QString address;                       // of the LAN amplifier
    QString pty;                           // of the paced serial amplifier
    std::vector<QByteArray> lanFrames;     // what the loader sends, per link
    std::vector<QByteArray> serialFrames;
    double serialWireMs = 0;
    std::string error;

    Rig()
    {
        AppPaths::SetAppFolder(folder.path());
        QByteArray image(ImageSize, '\0');
        for (char& b : image)
            b = char(QRandomGenerator::global()->bounded(256));
        path = folder.filePath(QStringLiteral("bench.fwz"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(FirmwareWire::BuildContainer(37, 1, 0, image)) < 0) {
            error = "cannot write the container";
            return;
        }
        file.close();
        if (!RecordFrames())
            return;
        if (!emulator.Start(1, 37, error, {QStringLiteral("--usb"), QStringLiteral("model=37"), QStringLiteral("--paced")}))
            return;
        address = emulator.Address(1);
        pty = emulator.PtyPath(0);
        MapSerialPort(pty);
        for (const QByteArray& frame : serialFrames)
            serialWireMs += double(frame.size() + ReplyLength(frame)) * BitsPerCharacter * 1000.0 / Baud;
    }

    // The reply the loader gives to a frame: the status byte, the hello's facts besides.
    static int ReplyLength(const QByteArray& frame)
    {
        const bool hello = uint8_t(frame[3]) == FirmwareWire::Hello;
        return FirmwareWire::FrameHeader + FirmwareWire::FrameTrailer + (hello ? FirmwareWire::HelloReplySize : 1);
    }

    void MapSerialPort(const QString& device)
    {
        QFile config(folder.filePath(QStringLiteral("SerialPorts.cfg")));
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write((SerialName + QLatin1Char('=') + device + QLatin1Char('\n')).toUtf8());
    }

    // One load per link into an amplifier of this process, whose recorder keeps the frames.
    bool RecordFrames()
    {
        Emulator::EmulatorHost host;
        auto lanAmp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
        auto usbAmp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
        const QString local = host.ServeTcpOnLoopback(lanAmp);
        MapSerialPort(host.ServePty(usbAmp));
        FirmwareLoader loader;
        if (local.isEmpty() || loader.LoadOverLan(path, local) != 0 || loader.LoadOverSerial(path, SerialName, Baud) != 0) {
            error = "the recording loads failed";
            return false;
        }
        lanFrames = lanAmp->Frames();
        serialFrames = usbAmp->Frames();
        return true;
    }
};

Rig& Shared()
{
    static Rig rig;
    return rig;
}

// The waits between progress events seen by a loader's caller (from the call to the first
// event and from the last one to the return included), per benchmark.
std::map<std::string, std::vector<double>> progressGapsMs;

// One loader for every load, as the firmware window keeps one for its life: its thread has
// started before a load, not with it. Released with the application.
std::unique_ptr<FirmwareLoader> keptLoader;

FirmwareLoader& KeptLoader()
{
    if (!keptLoader) {
        keptLoader = std::make_unique<FirmwareLoader>();
        keptLoader->SetFrameStart(0xF0);
        qAddPostRoutine([] { keptLoader.reset(); });
    }
    return *keptLoader;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What a LAN load does that the bare loop, replaying frames made before, does not: the container
// read and checked (its CRC over the whole image) and every frame built with its CRC, here on
// this thread without a link, the median of a few. That work cannot go: the file is checked
// before anything is sent, and the amplifier checks every frame's CRC.
double CheckAndFramesCpuMs()
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        const double start = ThreadCpuMs();
        QFile file(Shared().path);
        FirmwareWire::Header header;
        std::vector<uint32_t> pieceCrcs;
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!FirmwareWire::CheckContainer(bytes, header, &pieceCrcs))
            return 0;
        QByteArray frame;
        for (qint64 offset = 0, i = 0; offset < header.imageSize; offset += FirmwareWire::MaxData, ++i)
            FirmwareWire::EncodeDataFrame(frame, 0xF0, uint8_t(i), uint32_t(offset),
                                          bytes.constData() + FirmwareWire::HeaderSize + offset,
                                          int(std::min<qint64>(FirmwareWire::MaxData, header.imageSize - offset)),
                                          &pieceCrcs[size_t(i)]);
        benchmark::DoNotOptimize(frame.constData());
        runs.push_back(ThreadCpuMs() - start);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void LoadWith(benchmark::State& state, const std::string& name, const std::function<int(FirmwareLoader&)>& load)
{
    Rig& rig = Shared();
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    FirmwareLoader& loader = KeptLoader();
    QElapsedTimer sinceEvent;
    std::vector<double>& gaps = progressGapsMs[name];
    const QMetaObject::Connection heard = QObject::connect(&loader, &FirmwareLoader::FwLoadProgress, [&] {
        gaps.push_back(sinceEvent.nsecsElapsed() / 1e6);
        sinceEvent.start();
    });
    for (auto _ : state) {
        sinceEvent.start();
        if (load(loader) != 0) {
            state.SkipWithError("the load failed");
            break;
        }
        gaps.push_back(sinceEvent.nsecsElapsed() / 1e6);
    }
    QObject::disconnect(heard);
    state.SetBytesProcessed(int64_t(state.iterations()) * ImageSize);
}

void ProgramLanLoad(benchmark::State& state)
{
    LoadWith(state, "ProgramLanLoad", [](FirmwareLoader& loader) { return loader.LoadOverLan(Shared().path, Shared().address); });
    state.counters["check_and_frames_cpu_ms"] = CheckAndFramesCpuMs();
}

void ProgramSerialLoad(benchmark::State& state)
{
    LoadWith(state, "ProgramSerialLoad", [](FirmwareLoader& loader) { return loader.LoadOverSerial(Shared().path, SerialName, Baud); });
    state.counters["wire_ms"] = Shared().serialWireMs;
}

bool ReadFully(int fd, char* buffer, int length, bool serial)
{
    int got = 0;
    while (got < length) {
        if (serial) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
        }
        const ssize_t n = ::read(fd, buffer + got, size_t(length - got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// Sends every frame and reads its whole reply, as the loader does.
bool Replay(int fd, const std::vector<QByteArray>& frames, bool serial)
{
    char reply[FirmwareWire::FrameHeader + FirmwareWire::MaxPayload + FirmwareWire::FrameTrailer];
    for (const QByteArray& frame : frames) {
        if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
            return false;
        if (!ReadFully(fd, reply, FirmwareWire::FrameHeader, serial))
            return false;
        const int length = FirmwareWire::FrameLength(reply);
        if (length < 0 || !ReadFully(fd, reply + FirmwareWire::FrameHeader, length - FirmwareWire::FrameHeader, serial)
            || uint8_t(reply[FirmwareWire::FrameHeader]) != FirmwareWire::Ok)
            return false;
    }
    return true;
}

void BareLanLoop(benchmark::State& state)
{
    Rig& rig = Shared();
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(DeviceLink::TcpPort()));
    ::inet_pton(AF_INET, rig.address.toLatin1().constData(), &to.sin_addr);
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && Replay(fd, rig.lanFrames, false);
        ::close(fd);
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ImageSize);
}

void BareSerialLoop(benchmark::State& state)
{
    Rig& rig = Shared();
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) {
        const int fd = ::open(rig.pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios settings{};
        bool ok = fd >= 0 && ::tcgetattr(fd, &settings) == 0;
        if (ok) {
            ::cfmakeraw(&settings);
            ::cfsetspeed(&settings, B115200);
            ok = ::tcsetattr(fd, TCSANOW, &settings) == 0 && Replay(fd, rig.serialFrames, true);
        }
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * ImageSize);
}

int SerialRepetitions()
{
    const int n = qEnvironmentVariableIntValue("QTA_FW_SERIAL_REPS");
    return n > 0 ? n : 3;
}

// Other work on the machine stalls single loads now and then: the two sides of each comparison
// take turns load by load (bare then program, program then bare, and so on), every load a run of
// its own, and the medians of many are compared.
void RegisterInTurn(const char* bareName, void (*bare)(benchmark::State&), const char* programName,
                    void (*program)(benchmark::State&), int loads)
{
    for (int i = 0; i < loads; ++i)
        for (int side = 0; side < 2; ++side) {
            const bool isBare = (side == 0) == (i % 2 == 0);
            benchmark::RegisterBenchmark(isBare ? bareName : programName, isBare ? bare : program)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
}

// Prints the medians, their ratios and the longest progress gaps after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                Loads& loads = loads_[run.run_name.function_name];
                loads.wall.push_back(run.GetAdjustedRealTime());
                loads.cpu.push_back(run.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto lan = Find("ProgramLanLoad"), bare = Find("BareLanLoop");
        std::printf("Medians of single loads; ratios unrounded.\n");
        if (lan.wall > 0 && bare.wall > 0)
            std::printf("LAN, median per 1 MB load: program %.3f ms wall / %.3f ms CPU, bare socket loop %.3f ms wall / %.3f ms CPU;"
                        " ratio wall %.17g, CPU %.17g\n",
                        lan.wall, lan.cpu, bare.wall, bare.cpu, lan.wall / bare.wall, lan.cpu / bare.cpu);
        const auto serial = Find("ProgramSerialLoad"), bareSerial = Find("BareSerialLoop");
        const double wire = Shared().serialWireMs;
        if (serial.wall > 0 && wire > 0)
            std::printf("Serial at %d baud, median per 1 MB load: program %.3f ms wall / %.3f ms CPU, wire time %.3f ms;"
                        " ratio to the wire %.17g\n",
                        Baud, serial.wall, serial.cpu, wire, serial.wall / wire);
        if (serial.wall > 0 && bareSerial.wall > 0)
            std::printf("Serial bare loop %.3f ms wall / %.3f ms CPU (ratio to the wire %.17g); program to bare loop: wall %.17g\n",
                        bareSerial.wall, bareSerial.cpu, bareSerial.wall / wire, serial.wall / bareSerial.wall);
        for (auto [name, gaps] : progressGapsMs) {
            if (gaps.empty())
                continue;
            std::sort(gaps.begin(), gaps.end());
            const auto over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 100; });
            std::printf("%s: waits between progress events: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms;"
                        " %lld of %zu over 100 ms\n",
                        name.c_str(), gaps[gaps.size() / 2], gaps[gaps.size() * 99 / 100], gaps.back(),
                        static_cast<long long>(over), gaps.size());
        }
    }

private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    struct Loads {
        std::vector<double> wall, cpu;
    };
    Times Find(const std::string& name) const
    {
        const auto it = loads_.find(name);
        return it != loads_.end() ? Times{Median(it->second.wall), Median(it->second.cpu)} : Times{};
    }
    std::map<std::string, Loads> loads_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    RegisterInTurn("BareLanLoop", BareLanLoop, "ProgramLanLoad", ProgramLanLoad, 41);
    RegisterInTurn("BareSerialLoop", BareSerialLoop, "ProgramSerialLoad", ProgramSerialLoad, SerialRepetitions());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
