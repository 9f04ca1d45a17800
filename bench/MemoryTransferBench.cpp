// Reading the whole backup range of an emulated amplifier over loopback TCP in 384-byte pieces:
// the program's chunked read against a bare blocking-socket loop that makes the same exchanges
// (13-byte read-block frames, 389-byte replies) with the same amplifier. The ratio of the two
// is what the program's transfer path costs on top of the wire.
#include "control/device/DeviceFrame.h"
#include "control/device/DeviceLink.h"
#include "control/device/DeviceMemoryMap.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "tools/emulator/EmulatorHost.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int16_t Slot = 1;
constexpr int32_t Range = DeviceMemoryMap::BackupRange;
constexpr int32_t Piece = DeviceMemoryMap::ReadPiece;

struct Setup {
    Emulator::EmulatorHost host;
    std::shared_ptr<Emulator::Amplifier> amp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 35});
    TcpTransport tcp;
    SerialTransport serial;
    QString address;

    Setup()
    {
        for (int attempt = 0; attempt < 20 && address.isEmpty(); ++attempt) {
            const QString candidate = QStringLiteral("127.%1.%2.%3")
                                          .arg(QRandomGenerator::global()->bounded(1, 255))
                                          .arg(QRandomGenerator::global()->bounded(0, 256))
                                          .arg(QRandomGenerator::global()->bounded(1, 255));
            if (host.ServeTcp(amp, candidate) > 0)
                address = candidate;
        }
        tcp.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp, &serial);
        DeviceConnRecord& conn = ModVar::DeviceConn[Slot];
        conn.OnLine = -1;
        conn.Listed = -1;
        conn.LinkKind = 2;
        conn.IpAddress = address;
        ModRxTx::DeviceAddress[Slot] = 1;
        tcp.Connect(Slot, address, DeviceLink::TcpPort(), 2000);
    }
    ~Setup() { ModRxTx::SetLinks(nullptr, nullptr); }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void ProgramChunkedRead(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state) {
        QByteArray data = ModVar::ReadBlockChunked(Slot, 0, Range);
        benchmark::DoNotOptimize(data.data());
        if (ModDevice::LastDeviceResult != 0 || ModVar::DeviceConn[Slot].OnLine == 0) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Range);
    s.amp->Recorder().Clear();
}

bool ReadFully(int fd, char* buffer, int length)
{
    int got = 0;
    while (got < length) {
        const ssize_t n = ::recv(fd, buffer + got, size_t(length - got), 0);
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

void BareSocketLoop(benchmark::State& state)
{
    Setup& s = Shared();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(DeviceLink::TcpPort()));
    ::inet_pton(AF_INET, s.address.toLatin1().constData(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        state.SkipWithError("connect failed");
        ::close(fd);
        return;
    }
    char frame[DeviceFrame::ShortLength] = {char(DeviceFrame::Start), char(DeviceFrame::Family), 1, char(CmdReadBlock), 0, 0, 0,
                                            char(Piece >> 8), char(Piece & 0xFF), 0, 0, 0, char(DeviceFrame::End)};
    std::vector<char> reply(Piece + 5);
    QByteArray data(Range, '\0');
    for (auto _ : state) {
        for (int32_t offset = 0; offset < Range; offset += Piece) {
            frame[4] = char(offset >> 16);
            frame[5] = char(offset >> 8);
            frame[6] = char(offset);
            if (::send(fd, frame, sizeof frame, 0) != ssize_t(sizeof frame) || !ReadFully(fd, reply.data(), int(reply.size()))) {
                state.SkipWithError("exchange failed");
                break;
            }
            std::memcpy(data.data() + offset, reply.data() + 4, Piece);
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Range);
    ::close(fd);
    s.amp->Recorder().Clear();
}

// Other work on the machine moves single runs a lot; the medians of a few runs are compared.
BENCHMARK(BareSocketLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ProgramChunkedRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the ratio of the two medians after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                perIteration_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double program = Find("ProgramChunkedRead");
        const double bare = Find("BareSocketLoop");
        if (program > 0 && bare > 0)
            std::printf("median per backup read: program %.1f ms, bare socket loop %.1f ms, ratio %.3f\n", program, bare,
                        program / bare);
    }

private:
    double Find(const std::string& name) const
    {
        const auto it = perIteration_.find(name);
        return it != perIteration_.end() ? it->second : 0;
    }
    std::map<std::string, double> perIteration_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
