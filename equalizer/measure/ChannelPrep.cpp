#include "equalizer/measure/ChannelPrep.h"

#include "amp/ModelTable.h"
#include "amp/ParamFields.h"
#include "equalizer/app/ModRxTx.h"
#include "platform/ModuleState.h"

namespace ChannelPrep {

namespace {

constexpr uint8_t Measuring = 133;          // gate, limiter and compressor byte while measuring
constexpr uint8_t LoudnessMeasuring = 228;  // loudness filter byte while measuring
constexpr int InputEqBits = 132, InputFirBits = 677, OutputEqBits = 969, OutputFirBits = 1410, OutputMode = 1636;

uint8_t At(std::span<const uint8_t> image, int offset)
{
    return offset >= 0 && size_t(offset) < image.size() ? image[size_t(offset)] : 0;
}

Relay replaced;

bool HasFir(std::span<const uint8_t> image, int output)
{
    return At(image, OutputMode + output) == 1;
}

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
        const uint8_t m = At(image, OutputMode + channel - 8);
        if (m == 0 || m == 2) {
            o.shown[Fir] = false;
        } else if (m == 1) {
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
        if (command == 10) {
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
                    int model, const Relay& relay)
{
    QStringList failed;
    auto send = [&](uint8_t command, std::array<uint8_t, 8> p, const QString& what) {
        if (!relay(command, p))
            failed << what;
    };
    auto P = [&](int offset) { return At(image, offset); };
    auto T = [&](int offset) { return restore ? P(offset) : Measuring; };
    if (options.on[Dynamics]) {
        const int count = ModelTable::ModelChannelCount(model);
        for (int i = 0; i < count && i < 8; ++i) {
            const QString input = QStringLiteral("input %1").arg(QChar('A' + i));
            send(13, {uint8_t(i), P(116 + i), T(124 + i), P(108 + i)}, "noise gate of " + input);
            // the loudness filter exists on inputs A to D only (the bytes after belong to other fields)
            if (i < PF::DlfChannels)
                send(34, {uint8_t(i), restore ? P(661 + i) : LoudnessMeasuring, P(669 + i)}, "loudness filter of " + input);
            send(10, {0, uint8_t(i), P(621 + i), T(629 + i), P(613 + i), P(637 + i), P(645 + i), P(653 + i)},
                 "compressor of " + input);
        }
        for (int o = 0; o < count && o < 8; ++o) {
            const QString output = QStringLiteral("output %1").arg(o + 1);
            send(11, {uint8_t(o), P(1346 + o), T(1354 + o), P(1338 + o)}, "limiter of " + output);
            send(10, {1, uint8_t(o), P(1298 + o), T(1306 + o), P(1290 + o), P(1314 + o), P(1322 + o), P(1330 + o)},
                 "compressor of " + output);
        }
    }
    if (channel < 0 || channel > 15)
        return failed;
    const bool output = channel >= 8;
    const uint8_t side = output ? 1 : 0;
    const uint8_t index = uint8_t(output ? channel - 8 : channel);
    auto bit = [&](int offset) { return uint8_t((P(offset) >> index) & 1); };
    if (options.on[Iir]) {
        const uint8_t state = restore ? bit(output ? OutputEqBits : InputEqBits) : uint8_t(mode == 0 ? 1 : 0);
        send(8, {side, index, state}, "EQ bypass of the channel");
    }
    if (options.on[Fir] && (!output || HasFir(image, index))) {
        const uint8_t state = restore ? bit(output ? OutputFirBits : InputFirBits) : uint8_t(mode == 0 ? 0 : 1);
        send(33, {side, index, state}, "FIR switch of the channel");
    }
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
