// Resident memory of the control program's logic with 32 listed amplifiers on-line. The
// amplifiers are played by the AmpEmulator program in a process of its own on 32 loopback
// addresses, so only the control program's side is counted. Every slot is listed with its
// factory images, connected and read whole through the connect procedure, the main tick then
// polls them (changes reported by an amplifier are resynchronised) for QTA_IDLE_SECONDS
// seconds (default 2), and the session is saved and restored once.
//
// Reported (MB of this process): resident memory after start-up, once all are on-line and idle,
// after the session round trip, and the peak. Goal: under 150 MB idle.
#include "AmpEmulatorProcess.h"

#include "control/app/ModMainTick.h"
#include "control/device/ModAutoUpdate.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int Amplifiers = 32;

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB.
double StatusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : -1;
    }
    return -1;
}

int IdleSeconds()
{
    const char* text = std::getenv("QTA_IDLE_SECONDS");
    return std::clamp(text ? std::atoi(text) : 2, 1, 600);
}

class Rig {
public:
    bool Start(std::string& error)
    {
        if (!emulator_.Start(Amplifiers, 35, error))
            return false;
        AppPaths::SetAppFolder(folder_.path());
        tcp_.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp_, &serial_);
        ModVar::InitInfoFieldOffsets();
        ModVar::InitParamFieldOffsets();
        // Listed as the add window leaves a slot: off-line, factory images.
        for (int16_t d = 1; d <= Amplifiers; ++d) {
            DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
            conn.IpAddress = emulator_.Address(d);
            conn.LinkKind = 2;
            conn.Listed = -1;
            conn.OnLine = 0;
            conn.Model = 35;
            conn.SlotIndex = d;
            ModVar::InitDeviceDefaults(d);
        }
        return true;
    }

    ~Rig()
    {
        ModRxTx::SetLinks(nullptr, nullptr);
        for (int d = 1; d <= Amplifiers; ++d)
            tcp_.Disconnect(d);
    }

private:
    AmpEmulatorProcess emulator_;
    QTemporaryDir folder_;
    TcpTransport tcp_;
    SerialTransport serial_;
};

void BM_Idle32Amplifiers(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ModAutoUpdate::InstallTickHandOver();
    const double startup = StatusMb("VmRSS:");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ModDevice::ConnectFromWindow = 0;
        ModConnect::ConnectOk(ModConnect::ReadFromDevice);
        const double connectMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        int online = 0;
        for (int d = 1; d <= Amplifiers; ++d)
            online += ModVar::DeviceConn[size_t(d)].OnLine != 0 ? 1 : 0;

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(IdleSeconds());
        auto next = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            next += std::chrono::milliseconds(ModMainTick::TimerVuMeterTimer());
            QCoreApplication::processEvents();
            std::this_thread::sleep_until(next);
        }
        const double idle = StatusMb("VmRSS:");

        ModDevice::SaveSession();
        ModDevice::RestoreSession();
        const double afterSession = StatusMb("VmRSS:");

        state.counters["online"] = online;
        state.counters["connect_all_ms"] = connectMs;
        state.counters["rss_startup_MB"] = startup;
        state.counters["rss_idle_MB"] = idle;
        state.counters["rss_after_session_MB"] = afterSession;
        state.counters["rss_peak_MB"] = StatusMb("VmHWM:");
    }
}
BENCHMARK(BM_Idle32Amplifiers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
