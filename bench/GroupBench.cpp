// Two goals of the channel groups, measured against amplifiers the AmpEmulator program plays in a
// process of its own (so only the control program's side is counted):
//
// 1. One group gain step pushed to a group of 64 member inputs on 16 amplifiers, against a bare
//    loop that sends the same 64 gain frames on blocking sockets of its own (one per amplifier)
//    and reads each reply, as the backup read's benchmark does. Both sides run in one benchmark,
//    in turn step by step (the side that goes first changing), the same frames each time; the
//    median step of each side is compared, wall time and the CPU time of the sending thread (the
//    program's transport works on its calling thread only). Goal: the group step within 1.2 x
//    the bare loop (CPU and wall). A third side shows what of the difference cannot go: the bare
//    loop on sockets of its own with the program's two guards, a look for bytes no request
//    asked for before each request (one read that does not wait: a reply the link repeats is
//    never taken for the next one's answer) and waits for a reply bounded in time (a silent
//    amplifier cannot hold the program); ratio_guarded_* is the group step against it. The
//    program's side runs as the program's start-up wires it, its link-wait presenter installed.
//    A step of the program counts only when no command failed and every amplifier is still
//    on-line, and each round only when the emulator received every side's gain frames (it
//    counts them): otherwise the benchmark fails, since a dropped link would look fast.
// 2. The group window with 256 member rows fed by the 100 ms tick's meter readers: one tick
//    feeds all 256 meters (every level changes) and the window repaints what changed, drawing
//    included. Goal: under 3 ms CPU per tick.
#include "ProgramLinkWait.h"
#include "AmpEmulatorProcess.h"
#include "BenchStats.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceFrame.h"
#include "amp/DeviceLink.h"
#include "platform/LinkWait.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Amplifiers = 16;
constexpr int InputsUsed = 4;   // 16 x 4 = 64 members

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Rig {
public:
    bool Start(std::string& error)
    {
        if (!emulator_.Start(Amplifiers, 35, error))
            return false;
        tcp_.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp_, &serial_);
        for (int16_t d = 1; d <= Amplifiers; ++d) {
            DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
            conn.IpAddress = emulator_.Address(d);
            conn.LinkKind = 2;
            conn.Listed = -1;
            conn.OnLine = -1;
            conn.Model = 35;
            conn.SlotIndex = d;
            ModVar::InitDeviceDefaults(d);
            ModRxTx::DeviceAddress[size_t(d)] = 1;
            if (tcp_.Connect(d, conn.IpAddress, DeviceLink::TcpPort(), 2000) != 0) {
                error = "cannot connect to " + conn.IpAddress.toStdString();
                return false;
            }
        }
        return true;
    }
    ~Rig()
    {
        ModRxTx::SetLinks(nullptr, nullptr);
        for (int d = 1; d <= Amplifiers; ++d)
            tcp_.Disconnect(d);
    }

    QString Address(int16_t d) const { return emulator_.Address(d); }
    // The gain frames each amplifier has received (index d - 1); empty without an answer.
    std::vector<uint64_t> GainFrames() { return emulator_.FramesReceived(CmdGain); }

private:
    AmpEmulatorProcess emulator_;
    TcpTransport tcp_;
    SerialTransport serial_;
};

// The same gain frames on blocking sockets of its own, one per amplifier, each reply read whole:
// the wire's cost with nothing of the program around it. Guarded, it also takes the program's
// guards: the look before each request and waits of LinkWait::QuickMs at most, one after another.
class BareGainLoop {
public:
    explicit BareGainLoop(const Rig& rig, bool guarded = false) : guarded_(guarded)
    {
        for (int16_t d = 1; d <= Amplifiers; ++d) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            fds_[size_t(d - 1)] = fd;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const timeval quick{0, LinkWait::QuickMs * 1000};
            if (guarded)
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &quick, sizeof quick);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(uint16_t(DeviceLink::TcpPort()));
            ::inet_pton(AF_INET, rig.Address(d).toLatin1().constData(), &to.sin_addr);
            connected_ = connected_ && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        }
        for (uint8_t code : {uint8_t(130), uint8_t(131)})
            for (int c = 0; c < InputsUsed; ++c)
                frames_[code - 130][size_t(c)] = DeviceFrame::Build(1, CmdGain, {4, uint8_t(c), code, 0, 0, 0, 0, 0});
    }
    ~BareGainLoop()
    {
        for (int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }
    bool Connected() const { return connected_; }

    // Every member's gain frame with this code, each answered before the next is sent.
    bool Send(uint8_t code)
    {
        const auto& frames = frames_[code - 130];
        for (int fd : fds_)
            for (const QByteArray& frame : frames) {
                if (guarded_ && ::recv(fd, reply_.data(), reply_.size(), MSG_DONTWAIT) >= 0)
                    return false;   // nothing waits before a request here
                if (::send(fd, frame.constData(), size_t(frame.size()), 0) != ssize_t(frame.size()) || !ReadReply(fd))
                    return false;
            }
        return true;
    }

private:
    bool ReadReply(int fd)
    {
        int got = 0;
        while (got < ReplyLength) {
            const ssize_t n = ::recv(fd, reply_.data() + got, size_t(ReplyLength - got), 0);
            if (n < 0 && guarded_ && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return false;
            got += int(n);
        }
        return true;
    }

    static constexpr int ReplyLength = DeviceReply(CmdGain).length;
    std::array<int, Amplifiers> fds_{};
    std::array<std::array<QByteArray, InputsUsed>, 2> frames_;
    std::array<char, ReplyLength> reply_{};
    bool guarded_;
    bool connected_ = true;
};

void BM_GroupGainStep64Members(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BareGainLoop bare(rig), guarded(rig, true);
    if (!bare.Connected() || !guarded.Connected()) {
        state.SkipWithError("the bare loop cannot connect");
        return;
    }
    GroupRecord& group = ModGroup::Groups[0];
    group.Used = -1;
    for (int16_t d = 1; d <= Amplifiers; ++d)
        for (int c = 0; c < InputsUsed; ++c)
            group.Member[size_t((d - 1) * 8 + c)] = -1;

    // The group step: every member differs from the group by one code. A step counts only when
    // every member's gain frame was answered (no command failed, every amplifier still on-line)
    // and, after each round of the three sides, when every amplifier has received the gain frames
    // of all three: a dropped link, or a frame the program left unsent, would otherwise look fast.
    uint8_t code = 130;
    const auto groupStep = [&] {
        code = code == 130 ? 131 : 130;
        ModEditGroup::Editors[0].gainSlider = ModEditGroup::GainSliderMax - code;
        const uint32_t failedBefore = ModRxTx::FailedCommandCount();
        ModEditGroup::ApplyGroupGain(0);
        bool online = true;
        for (int16_t d = 1; d <= Amplifiers; ++d)
            online = online && ModVar::DeviceConn[size_t(d)].OnLine != 0;
        return online && ModRxTx::FailedCommandCount() == failedBefore;
    };
    const auto bareStep = [&] { return bare.Send(code); };
    const auto guardedStep = [&] { return guarded.Send(code); };
    const auto timed = [](SideTimes& side, const auto& step) {
        const auto t = std::chrono::steady_clock::now();
        const double c = ThreadCpuSeconds();
        const bool ok = step();
        side.cpu.push_back(ThreadCpuSeconds() - c);
        side.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        return ok;
    };
    // First exchanges (connections warming up) not counted; the group step twice, since the
    // members may hold the first step's code already (a step then sends them nothing).
    if (!groupStep() || !groupStep() || !bareStep() || !guardedStep()) {
        state.SkipWithError("a step failed");
        return;
    }
    // Every amplifier's gain frames since the last look: each of the three sides sends it
    // InputsUsed a round. Untimed, between the rounds.
    std::vector<uint64_t> framesBefore = rig.GainFrames();
    if (framesBefore.size() != size_t(Amplifiers)) {
        state.SkipWithError("the emulator does not tell the frames it received");
        return;
    }
    std::string fault;
    const auto allArrived = [&] {
        const std::vector<uint64_t> frames = rig.GainFrames();
        if (frames.size() != size_t(Amplifiers)) {
            fault = "the emulator does not tell the frames it received";
            return false;
        }
        for (size_t a = 0; a < frames.size(); ++a)
            if (frames[a] - framesBefore[a] != uint64_t(3 * InputsUsed)) {
                fault = "amplifier " + std::to_string(a + 1) + " received " + std::to_string(frames[a] - framesBefore[a]) +
                        " gain frames of a round's " + std::to_string(3 * InputsUsed);
                return false;
            }
        framesBefore = frames;
        return true;
    };
    SideTimes program, loop, guards;
    int steps = 0;
    for (auto _ : state) {
        const bool ok = steps % 2 == 0
                            ? timed(program, groupStep) && timed(loop, bareStep) && timed(guards, guardedStep)
                            : timed(guards, guardedStep) && timed(loop, bareStep) && timed(program, groupStep);
        if (!ok || !allArrived()) {
            state.SkipWithError(("a step failed in round " + std::to_string(steps + 1) +
                                 (fault.empty() ? "" : ": " + fault)).c_str());
            return;
        }
        ++steps;
    }
    ReportSides(state, "group gain step, 64 members on 16 amplifiers (CPU: the sending thread's on both sides)",
                "group", program, "bare", loop, "ratio", 1e3, "ms");
    ReportSides(state, "the same step against the bare loop with the program's guards", "group", program, "guarded",
                guards, "ratio_guarded", 1e3, "ms");
}
BENCHMARK(BM_GroupGainStep64Members)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupWindow256RowsTick(benchmark::State& state)
{
    // 32 listed devices of 8 inputs, all in one group: 256 rows (16 shown, the rest scrolled).
    GroupRecord& group = ModGroup::Groups[0];
    group.Reset();
    group.Used = -1;
    group.Name = QStringLiteral("ALL");
    for (int s = 0; s < GroupRecord::ChannelSlots; ++s) {
        group.Member[size_t(s)] = -1;
        group.Row[size_t(s)] = int16_t(s);
    }
    for (int16_t d = 1; d <= 32; ++d) {
        ModVar::DeviceConn[size_t(d)].Listed = -1;
        ModVar::DeviceConn[size_t(d)].Model = 35;
    }
    GroupWindows host(nullptr);
    GroupWindowModel::ShowWindow(0);
    FrmGroup* window = host.Find(0);
    window->show();
    QApplication::processEvents();

    double cpu = 0, wall = 0, cpuMax = 0;
    int ticks = 0, level = -40;
    std::vector<double> cpuTicks, wallTicks;
    for (auto _ : state) {
        level = level >= 12 ? -40 : level + 3;   // every tick, every meter shows a new level
        const double c0 = CpuMs(), w0 = WallMs();
        for (int s = 0; s < GroupRecord::ChannelSlots; ++s)
            ModGroup::GestVuMeterGroup(0, s / 8 * 8, s % 8, int16_t(level + s % 5), s % 7 == 0, 0);
        window->repaint();   // the paint the event loop would run, drawing included
        const double c = CpuMs() - c0, w = WallMs() - w0;
        cpu += c;
        cpuMax = std::max(cpuMax, c);
        wall += w;
        cpuTicks.push_back(c);
        wallTicks.push_back(w);
        ++ticks;
    }
    state.counters["cpu_ms_median"] = Median(cpuTicks);
    state.counters["cpu_ms_p75"] = Quantile(cpuTicks, 0.75);
    state.counters["wall_ms_median"] = Median(wallTicks);
    state.counters["wall_ms_p75"] = Quantile(wallTicks, 0.75);
    std::fprintf(stderr, "group window tick, %d ticks: CPU median %.6g ms p75 %.6g ms mean %.6g ms, wall median %.6g ms p75 %.6g ms\n",
                 ticks, Median(cpuTicks), Quantile(cpuTicks, 0.75), cpu / ticks, Median(wallTicks), Quantile(wallTicks, 0.75));
    state.counters["cpu_ms_per_tick"] = cpu / ticks;
    state.counters["wall_ms_per_tick"] = wall / ticks;
    state.counters["max_cpu_ms"] = cpuMax;
}
BENCHMARK(BM_GroupWindow256RowsTick)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
