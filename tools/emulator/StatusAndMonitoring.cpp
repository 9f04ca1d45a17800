#include "tools/emulator/StatusAndMonitoring.h"

#include "amp/ModelTable.h"
#include "tools/emulator/CommandHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Emulator {

namespace {

constexpr int ChangeBitsIndex = 97;      // status store index of reply byte 101
constexpr int InputFirMaskIndex = 98;
constexpr int OutputFirMaskIndex = 99;

QString PageKey(int page)
{
    return QStringLiteral("monitoring.page%1").arg(page);
}

void PutWord(QByteArray& page, int at, int value)
{
    page[at] = char(uint8_t(value >> 8));
    page[at + 1] = char(uint8_t(value));
}

// What the amplifier measures at one monitoring request, in the page words' units: output
// levels 0.01 Vrms, crest factors 0.01 dB, current 0.01 A and power 0.1 W of each mains part,
// the two mains readings in volts (5 V low, as the amplifier reports them), the rails raw.
struct MonitoringReadings {
    std::array<int, 4> level{}, crest{};
    std::array<int, 2> current{}, power{};   // parts A and B
    std::array<int, 2> mains{}, rail{};
};

// Idle draw and the idle mains and rails; the readings wander a little from one request to the
// next, as measurements do.
constexpr int IdleWatts = 30;
constexpr int MainsReading = 225;     // 230 V once the program adds its 5
constexpr int RailReading = 675;      // 80 V at 0.1 x 1.186 V a step
constexpr double PowerFactor = 0.9;
constexpr double LoadOhms = 8;

MonitoringReadings ReadingsOf(const AmpState& amp, uint32_t reads)
{
    MonitoringReadings r;
    double outputWatts = 0;
    for (int c = 0; c < 4; ++c) {
        // The output's meter after its processing, in dBu; the amplifier's gain brings 0 dBu
        // to 15.5 Vrms at the speaker. A silent output (no meter reading) gives nothing.
        const uint8_t meter = amp.status[size_t(DeviceStatusReply::OutputAfterProcess(c))];
        if ((meter & 63) == 0)
            continue;
        const double dbu = DeviceStatusReply::DecodeLevel(meter).db;
        const double volts = std::min(100.0, 0.775 * std::pow(10.0, (dbu + 26) / 20));
        r.level[size_t(c)] = int(std::lround(volts * 100));
        r.crest[size_t(c)] = 1200 + int((reads * 7 + uint32_t(c) * 37) % 300);
        outputWatts += volts * volts / LoadOhms;
    }
    const int wander = int(reads % 3) - 1;   // -1, 0, +1
    const double watts = IdleWatts + outputWatts / 0.8 + wander;
    for (int part = 0; part < 2; ++part) {
        const double share = part == 0 ? watts * 0.5 + 0.3 : watts * 0.5 - 0.3;
        r.power[size_t(part)] = int(std::lround(share * 10));
        r.current[size_t(part)] = int(std::lround(share / (PowerFactor * (MainsReading + 5)) * 100));
    }
    r.mains = {MainsReading + wander, MainsReading - wander};
    r.rail = {RailReading + 2 * wander, RailReading - 2 * wander};
    return r;
}

// The extremes the amplifier keeps since its last monitoring reset (command 0x51), in the same
// units; -1 while none has been measured since. Kept in the state's extra bytes.
struct MonitoringExtremes {
    uint32_t reads = 0;   // requests answered, for the readings' wander
    std::array<int, 4> levelMax{-1, -1, -1, -1};
    int currentMax = -1, powerMax = -1;   // the totals of both parts; power in watts
    int mainsMax = -1, mainsMin = -1;
    std::array<int, 2> railMax{-1, -1}, railMin{-1, -1};

    static int Higher(int kept, int now) { return kept < 0 ? now : std::max(kept, now); }
    static int Lower(int kept, int now) { return kept < 0 ? now : std::min(kept, now); }

    void Fold(const MonitoringReadings& r)
    {
        for (int c = 0; c < 4; ++c)
            levelMax[size_t(c)] = Higher(levelMax[size_t(c)], r.level[size_t(c)]);
        currentMax = Higher(currentMax, r.current[0] + r.current[1]);
        powerMax = Higher(powerMax, (r.power[0] + r.power[1]) / 10);
        for (int k = 0; k < 2; ++k) {
            mainsMax = Higher(mainsMax, r.mains[size_t(k)]);
            mainsMin = Lower(mainsMin, r.mains[size_t(k)]);
            railMax[size_t(k)] = Higher(railMax[size_t(k)], r.rail[size_t(k)]);
            railMin[size_t(k)] = Lower(railMin[size_t(k)], r.rail[size_t(k)]);
        }
    }
    // What the reset names starts again: 0 mains, 1 current, 2 power, 4 output levels, 255 all
    // (the rails go with the levels' page).
    void Restart(uint8_t what)
    {
        const bool all = what == 255;
        if (all || what == 0)
            mainsMax = mainsMin = -1;
        if (all || what == 1)
            currentMax = -1;
        if (all || what == 2)
            powerMax = -1;
        if (all || what == 4) {
            levelMax.fill(-1);
            railMax.fill(-1);
            railMin.fill(-1);
        }
    }
};

const QString ExtremesKey = QStringLiteral("monitoring.extremes");

MonitoringExtremes ExtremesOf(const AmpState& amp)
{
    MonitoringExtremes kept;
    const auto it = amp.extra.find(ExtremesKey);
    if (it != amp.extra.end() && it->second.size() == int(sizeof kept))
        std::memcpy(&kept, it->second.constData(), sizeof kept);
    return kept;
}

void KeepExtremes(AmpState& amp, const MonitoringExtremes& kept)
{
    amp.extra[ExtremesKey] = QByteArray(reinterpret_cast<const char*>(&kept), int(sizeof kept));
}

// Page 0..3 of the readings and extremes (the wire's page layout).
QByteArray PageOf(const MonitoringReadings& r, const MonitoringExtremes& kept, int page)
{
    QByteArray out(MonitoringPageBytes, '\0');
    for (int c = 0; c < 4; ++c) {
        PutWord(out, 2 * c, r.level[size_t(c)]);
        PutWord(out, 8 + 2 * c, r.crest[size_t(c)]);
    }
    const int part = page % 2;   // A on pages 0 and 2, B on 1 and 3
    PutWord(out, 16, r.current[size_t(part)]);
    PutWord(out, 18, r.power[size_t(part)]);
    switch (page) {
    case 0:
        PutWord(out, 20, r.rail[0]);
        PutWord(out, 22, r.rail[1]);
        PutWord(out, 28, r.mains[0]);
        PutWord(out, 30, r.mains[1]);
        PutWord(out, 32, kept.mainsMax);
        PutWord(out, 34, kept.mainsMin);
        break;
    case 2:
        for (int c = 0; c < 4; ++c)
            PutWord(out, 20 + 2 * c, kept.levelMax[size_t(c)]);
        PutWord(out, 28, kept.railMax[0]);
        PutWord(out, 30, kept.railMax[1]);
        PutWord(out, 32, kept.railMin[0]);
        PutWord(out, 34, kept.railMin[1]);
        break;
    case 3:
        PutWord(out, 20, kept.currentMax);
        PutWord(out, 24, kept.powerMax);
        break;
    default: break;
    }
    return out;
}

// An amplifier at rest is warm, not at 0 degrees: its channels' readings (reply bytes 77 on,
// degrees in bits 0 to 6), four on the smaller models and one per output on an eight-output
// one, whose fifth reading (reply byte 81) is also the byte of the HF limiters' bits: a program
// reads its degrees both ways.
void WarmChannels(AmpState& amp)
{
    const int channels = std::max(4, int(ModelTable::ModelChannelCount(amp.model)));
    for (int c = 0; c < channels; ++c)
        amp.status[size_t(DeviceStatusReply::Temperature(c))] = uint8_t(34 + (c * 3) % 5);
}

std::optional<QByteArray> Status(AmpState& amp, const Frame&)
{
    QByteArray reply = amp.Reply(CmdStatus, DeviceReply(CmdStatus).length);
    std::memcpy(reply.data() + 4, amp.status.data(), amp.status.size());
    amp.status[ChangeBitsIndex] = 0;
    amp.status[InputFirMaskIndex] = 0;
    amp.status[OutputFirMaskIndex] = 0;
    return reply;
}

std::optional<QByteArray> Standby(AmpState& amp, const Frame& frame)
{
    amp.memory[StandbyInfoByte] = frame.param(1);
    return amp.Reply(CmdStandby, DeviceReply(CmdStandby).length);
}

std::optional<QByteArray> Monitoring(AmpState& amp, const Frame& frame)
{
    QByteArray reply = amp.Reply(CmdMonitoringPage, DeviceReply(CmdMonitoringPage).length);
    const int page = frame.param(1);
    if (page > 3)
        return reply;
    reply.replace(4, MonitoringPageBytes, AnswerMonitoringPage(amp, page));
    return reply;
}

const HandlerRegistration status(CmdStatus, &Status);
const HandlerRegistration standby(CmdStandby, &Standby);
const HandlerRegistration monitoring(CmdMonitoringPage, &Monitoring);
const InitializerRegistration warm(&WarmChannels);

} // namespace

void ReportChanges(AmpState& amp, uint8_t changeBits, uint8_t inputFirMask, uint8_t outputFirMask)
{
    amp.status[ChangeBitsIndex] |= changeBits;
    amp.status[InputFirMaskIndex] |= inputFirMask;
    amp.status[OutputFirMaskIndex] |= outputFirMask;
}

void SetMonitoringPage(AmpState& amp, int page, const QByteArray& bytes)
{
    QByteArray data = bytes.left(MonitoringPageBytes);
    data.append(QByteArray(MonitoringPageBytes - data.size(), '\0'));
    amp.extra[PageKey(page)] = data;
}

QByteArray MonitoringPage(const AmpState& amp, int page)
{
    const auto it = amp.extra.find(PageKey(page));
    if (it != amp.extra.end())
        return it->second;
    MonitoringExtremes kept = ExtremesOf(amp);
    const MonitoringReadings now = ReadingsOf(amp, kept.reads);
    kept.Fold(now);
    return PageOf(now, kept, page);
}

QByteArray AnswerMonitoringPage(AmpState& amp, int page)
{
    if (amp.extra.count(PageKey(page)))
        return MonitoringPage(amp, page);
    MonitoringExtremes kept = ExtremesOf(amp);
    const MonitoringReadings now = ReadingsOf(amp, kept.reads);
    kept.Fold(now);
    ++kept.reads;
    KeepExtremes(amp, kept);
    return PageOf(now, kept, page);
}

void ResetMonitoringExtremes(AmpState& amp, uint8_t what)
{
    MonitoringExtremes kept = ExtremesOf(amp);
    kept.Restart(what);
    KeepExtremes(amp, kept);
}

} // namespace Emulator
