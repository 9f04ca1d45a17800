// Reading the whole backup range of an emulated amplifier over loopback TCP in 384-byte pieces:
// the program's chunked read against a bare blocking-socket loop that makes the same exchanges
// (13-byte read-block frames, 389-byte replies) with the same amplifier, served by the emulator
// in a process of its own so that only this side is counted. The two sides run in turn, one
// whole read each, Batches times; the median read of each side is compared, wall time and the
// CPU time of the thread that reads (the program's main thread). The ratios are what the
// program's transfer path costs on top of the wire.
#include "ProgramLinkWait.h"
#include "amp/DeviceFrame.h"
#include "amp/DeviceLink.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include "AmpEmulatorProcess.h"
#include "BenchStats.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int16_t Slot = 1;
constexpr int32_t Range = DeviceMemoryMap::BackupRange;
constexpr int32_t Piece = DeviceMemoryMap::ReadPiece;

constexpr int Batches = 11;

struct Setup {
    AmpEmulatorProcess emulator;
    TcpTransport tcp;
    SerialTransport serial;
    QString address;
    std::string error;

    Setup()
    {
        if (!emulator.Start(1, 35, error))
            return;
        address = emulator.Address(1);
        tcp.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp, &serial);
        DeviceConnRecord& conn = ModVar::DeviceConn[Slot];
        conn.OnLine = -1;
        conn.Listed = -1;
        conn.LinkKind = 2;
        conn.IpAddress = address;
        ModRxTx::DeviceAddress[Slot] = 1;
        if (tcp.Connect(Slot, address, DeviceLink::TcpPort(), 2000) != 0)
            error = "cannot connect to the emulator";
    }
    ~Setup() { ModRxTx::SetLinks(nullptr, nullptr); }
};

// One whole read through the program: the chunked read of the device transaction.
bool ProgramRead()
{
    int16_t result = -1;
    QByteArray data = ModVar::ReadBlockChunked(Slot, 0, Range, &result);
    benchmark::DoNotOptimize(data.data());
    return result == 0 && ModVar::DeviceConn[Slot].OnLine != 0 && data.size() == Range;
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

// The same exchanges on a blocking socket of its own, with nothing else around them.
class BareLoop {
public:
    explicit BareLoop(const QString& address)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(DeviceLink::TcpPort()));
        ::inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~BareLoop() { ::close(fd_); }
    bool Connected() const { return connected_; }

    bool Read()
    {
        char frame[DeviceFrame::ShortLength] = {char(DeviceFrame::Start), char(DeviceFrame::Family), 1, char(CmdReadBlock), 0, 0, 0,
                                                char(Piece >> 8), char(Piece & 0xFF), 0, 0, 0, char(DeviceFrame::End)};
        for (int32_t offset = 0; offset < Range; offset += Piece) {
            frame[4] = char(offset >> 16);
            frame[5] = char(offset >> 8);
            frame[6] = char(offset);
            if (::send(fd_, frame, sizeof frame, 0) != ssize_t(sizeof frame) || !ReadFully(fd_, reply_.data(), int(reply_.size())))
                return false;
            std::memcpy(data_.data() + offset, reply_.data() + 4, Piece);
        }
        benchmark::DoNotOptimize(data_.data());
        return true;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::vector<char> reply_ = std::vector<char>(Piece + 5);
    QByteArray data_ = QByteArray(Range, '\0');
};

// Times one read into the side's times; false when it failed.
template <typename Read>
bool Timed(SideTimes& side, Read read)
{
    const auto t = std::chrono::steady_clock::now();
    const double c = ThreadCpuSeconds();
    if (!read())
        return false;
    side.cpu.push_back(ThreadCpuSeconds() - c);
    side.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
    return true;
}

// Both sides in turn, the side that goes first changing from batch to batch. The benchmark's own
// time is the program's median read (wall).
void BM_BackupReadProgramAgainstBareLoop(benchmark::State& state)
{
    Setup s;
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    BareLoop bare(s.address);
    if (!bare.Connected()) {
        state.SkipWithError("the bare loop cannot connect");
        return;
    }
    SideTimes program, loop;
    for (auto _ : state) {
        if (!ProgramRead() || !bare.Read()) {   // first reads (connection warm-up) not counted
            state.SkipWithError("a read failed");
            return;
        }
        for (int b = 0; b < Batches; ++b) {
            const bool programFirst = b % 2 == 0;
            const auto bareRead = [&] { return bare.Read(); };
            if (!(programFirst ? Timed(program, ProgramRead) : Timed(loop, bareRead))
                || !(programFirst ? Timed(loop, bareRead) : Timed(program, ProgramRead))) {
                state.SkipWithError("a read failed");
                return;
            }
        }
        state.SetIterationTime(Median(program.wall));
    }
    ReportSides(state,
                "backup read (" + std::to_string(Range) + " bytes in " + std::to_string(Piece) +
                    "-byte pieces; CPU: the reading thread's, the program's main thread)",
                "program", program, "bare", loop, "ratio", 1e3, "ms");
}
BENCHMARK(BM_BackupReadProgramAgainstBareLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
