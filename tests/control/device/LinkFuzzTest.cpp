// Connects over a link that repeats a reply or delivers one late, case after case at random.
// Each case gives the amplifier new FIR taps and a new program name, an answer time of 0 or
// 1 ms, and one of its replies repeated a few milliseconds later or held back past the
// time-out; it connects the amplifier in read mode. A link that misbehaves may fail the connect
// through the usual link failure. A connect that succeeds leaves a record that is the
// amplifier's memory; one that fails leaves the record as it was before, whatever it had read.
//
// A repeat that comes in while a read waits, ahead of that read's own reply, has the same
// length, address and code, and a read's reply carries no address: it cannot be told apart
// until the reply it displaced turns up, which fails the link at the next exchange. The connect
// ends with an exchange of its own for that, after its last read.
//
// QTA_LINK_FUZZ_CASES and QTA_LINK_FUZZ_SEED run more cases or another sequence; a failing
// case prints what it was.
#include "DeviceFlowFixture.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"

#include <QElapsedTimer>
#include <iostream>
#include <random>

namespace {

using Emulator::Faults;

int FromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

struct Case {
    bool usb = false;
    bool late = false;     // else repeated
    int code = -1;         // the replies of this code only; -1 every reply
    int after = 0;         // that many of them go through first
    int delayMs = 0;
    int answerMs = 0;      // the amplifier's time to answer every frame
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << (c.usb ? "USB" : "LAN") << (c.late ? ", late by " : ", repeated after ") << c.delayMs
               << " ms, code " << c.code << " after " << c.after << ", answering in " << c.answerMs << " ms";
}

class LinkFuzz : public DeviceFlow {
protected:
    // What the slot's record and images hold against what the amplifier holds; empty when
    // they agree.
    static QString Difference(Emulator::Amplifier& amp)
    {
        if (EncodedInfo(1) != InfoBlockOf(amp))
            return QStringLiteral("information block");
        if (EncodedParams(1) != ParamBlockOf(amp))
            return QStringLiteral("parameter block");
        std::vector<int> channels;
        for (int c = 0; c < ModDevice::InputCount(1); ++c)
            channels.push_back(c);
        for (int o = 0; o < ModDevice::OutputCount(1); ++o)
            channels.push_back(8 + o);
        for (int c : channels) {
            const QByteArray taps = amp.ReadMemory(DeviceMemoryMap::FirAddress(c), DeviceMemoryMap::FirChannelBytes);
            for (int t = 0; t < DeviceMemoryMap::FirTaps; ++t) {
                const auto* b = reinterpret_cast<const uint8_t*>(taps.constData()) + FirTapWord::BytesPerTap * t;
                if (FirTapWord::Pattern(ModVar::DeviceStates[1].Tap(c, t)) != FirTapWord::FromBytes(b))
                    return QStringLiteral("FIR of channel %1 from tap %2").arg(c).arg(t);
            }
        }
        return {};
    }

    std::mt19937 random_{uint32_t(FromEnvironment("QTA_LINK_FUZZ_SEED", 20250))};
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

    Case NextCase(int index)
    {
        Case c;
        c.usb = index % 2 == 1;
        c.late = index % 16 == 7;   // over USB, where the exchange is tried again
        c.code = Pick(0, 3) == 0 ? -1 : CmdReadBlock;
        c.after = c.code == CmdReadBlock ? Pick(LastShortRead, ReadsInAConnect) : Pick(0, FramesInAConnect);
        c.delayMs = c.late ? Pick(LateFrom, LateTo) : Pick(0, 25);
        c.answerMs = Pick(0, 1);
        return c;
    }

    // What a connect of the model sends: about 151 frames, 144 of them reads; from the 100th
    // read on they are all of one length (the blocks and the FIR taps, 384 bytes a piece), which
    // is where a repeat is hardest to tell.
    static constexpr int ReadsInAConnect = 144, FramesInAConnect = 151, LastShortRead = 100;
    // A read waits 200 ms; a late reply comes after that and before a second attempt gives up.
    static constexpr double Scale = 0.02;
    static constexpr int LateFrom = 220, LateTo = 380;
};

TEST_F(LinkFuzz, AConnectLeavesTheAmplifiersMemoryOrTheRecordItFound)
{
    const int cases = FromEnvironment("QTA_LINK_FUZZ_CASES", 200);
    int onLine = 0, failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < cases; ++i) {
        const Case c = NextCase(i);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << c);
        ResetAll();
        h.SetTimeoutScale(Scale);
        auto& dev = c.usb ? ListUsb(1, 3) : ListLan(1);
        Conn(1).UniqueId.clear();
        QByteArray firs(DeviceMemoryMap::FirChannels * DeviceMemoryMap::FirChannelBytes, '\0');
        for (char& b : firs)
            b = char(Pick(0, 255));
        dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(0), firs);
        dev.amp->WriteMemory(DeviceMemoryMap::ParamAddress, QByteArray("CASE ").append(QByteArray::number(i)).leftJustified(16));
        Faults faults{.answerMs = c.answerMs, .onlyCode = c.code, .remaining = 1, .after = c.after};
        (c.late ? faults.lateByMs : faults.repeatAfterMs) = c.delayMs;
        dev.amp->SetFaults(faults);
        const Record before = RecordOf(1);

        ConnectOne(1);
        const bool connected = Conn(1).OnLine != 0;
        if (connected) {
            ++onLine;
            EXPECT_EQ(Difference(*dev.amp).toStdString(), "") << "a connect took a record that differs from the amplifier";
        } else {
            ++failed;
            EXPECT_EQ(RecordChange(before, 1).toStdString(), "") << "a failed connect changed the record";
        }
        // Nothing of this case reaches the next one: its links go with its amplifier.
        h.Host().Stop(dev.amp);
    }
    // Both outcomes occur, or the cases exercised nothing.
    EXPECT_GT(onLine, 0);
    EXPECT_GT(failed, 0);
    std::cout << cases << " connects: " << onLine << " connected, " << failed << " failed as links, in "
              << clock.elapsed() << " ms" << std::endl;
}

} // namespace
