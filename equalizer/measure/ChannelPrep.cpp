#include "equalizer/measure/ChannelPrep.h"

#include "amp/BlockCommands.h"
#include "amp/ChannelCaps.h"
#include "amp/ModelTable.h"
#include "equalizer/app/ModRxTx.h"
#include "platform/ModuleState.h"

namespace ChannelPrep {

namespace {

namespace Cmd = BlockCommands;

// The switch byte of each block while measuring: bit 7 switches the dynamics off.
constexpr uint8_t Measuring = 133;          // gate, limiter and compressor
constexpr uint8_t LoudnessMeasuring = 228;  // loudness filter

Relay replaced;

constexpr uint8_t FirMode = 1;   // the crossover mode of an output that runs a FIR

} // namespace

void Options::Toggle(int k)
{
    if (k >= 0 && k < 3 && shown[size_t(k)])
        on[size_t(k)] = !on[size_t(k)];
}

Options SetupOptions(int mode, int channel, std::span<const uint8_t> image)
{
    Options o;
    o.on[Dynamics] = true;
    o.on[Iir] = mode == 0;
    if (channel >= 0 && channel <= 7) {
        o.on[Fir] = mode == 0;
        o.shown[Fir] = mode == 0;
    } else if (channel >= 8 && channel <= 15) {
        const uint8_t m = ChannelCaps::OutputModeByte(image, channel);
        if (m == 0 || m == 2) {
            o.shown[Fir] = false;
        } else if (m == FirMode) {
            o.on[Fir] = mode == 0;
            o.shown[Fir] = mode == 0;
        }
    }
    return o;
}

Relay BridgeRelay(int16_t device)
{
    return [device](uint8_t command, const std::array<uint8_t, 8>& p) {
        namespace RxTx = Eqorra::ModRxTx;
        if (Cmd::CarriesData(command)) {
            std::copy(p.begin(), p.end(), RxTx::TxDataBuffer.begin());
            return RxTx::RelayDeviceCommand(device, command) == 0;
        }
        return RxTx::RelayDeviceCommand(device, command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]) == 0;
    };
}

Relay WindowRelay(int16_t device)
{
    return replaced ? replaced : BridgeRelay(device);
}

void UseRelay(Relay relay)
{
    replaced = std::move(relay);
}

void Reset()
{
    replaced = nullptr;
}

QStringList Prepare(const Options& options, int channel, int mode, bool restore, std::span<const uint8_t> image,
                    const Amplifier& amp, const Relay& relay)
{
    QStringList failed;
    // The block's payload from the image; while measuring its switch byte holds `measuring`.
    // Extension bytes (the limiter's dual-band settings) go as the image holds them to firmware
    // that takes them: zeros there would switch the user's dual-band limiter off for good.
    auto send = [&](const Cmd::Command& command, int ch, uint8_t measuring, const QString& what) {
        Cmd::Payload p = Cmd::Build(command, image, ch, {.extension = amp.dualBandLimiter});
        if (!restore)
            p[size_t(command.switchByte)] = measuring;
        if (!relay(command.code, p))
            failed << what;
    };
    if (options.on[Dynamics]) {
        const int count = ModelTable::ModelChannelCount(amp.model);
        for (int i = 0; i < count && i < 8; ++i) {
            const QString input = QStringLiteral("input %1").arg(QChar('A' + i));
            send(Cmd::NoiseGate, i, Measuring, "noise gate of " + input);
            if (Cmd::Exists(Cmd::Loudness, i))
                send(Cmd::Loudness, i, LoudnessMeasuring, "loudness filter of " + input);
            send(Cmd::Compressor, i, Measuring, "compressor of " + input);
        }
        for (int o = 0; o < count && o < 8; ++o) {
            const QString output = QStringLiteral("output %1").arg(o + 1);
            send(Cmd::Limiter, 8 + o, Measuring, "limiter of " + output);
            send(Cmd::Compressor, 8 + o, Measuring, "compressor of " + output);
        }
    }
    if (channel < 0 || channel > 15)
        return failed;
    const bool output = channel >= 8;
    const uint8_t off = mode == 0 ? 1 : 0;   // the one switch byte of the EQ bypass and the FIR switch
    if (options.on[Iir])
        send(Cmd::EqBypass, channel, off, "EQ bypass of the channel");
    if (options.on[Fir] && (!output || ChannelCaps::OutputModeByte(image, channel) == FirMode))
        send(Cmd::FirSwitch, channel, off, "FIR switch of the channel");
    return failed;
}

QString FailureText(const QStringList& failed, bool restore)
{
    if (failed.isEmpty())
        return QString();
    return (restore ? QStringLiteral("The amplifier did not take back these settings; check them there:\n")
                    : QStringLiteral("The amplifier did not take these measuring settings:\n"))
           + failed.join(QLatin1Char('\n'));
}

} // namespace ChannelPrep

QTA_MODULE_RESET(ChannelPrep);
