// The firmware loader against emulated amplifiers: loads over the LAN and a pseudo-terminal,
// every result code through an emulator fault, damaged containers, progress and destruction
// during a load.
#include "support/EmulatorHarness.h"

#include "platform/FirmwareLoader.h"
#include "platform/FirmwareWire.h"
#include "tools/emulator/AnnounceSender.h"
#include "tools/emulator/FirmwareLoaderMode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Emulator::FirmwareLoaderMode::Erases;
using Emulator::FirmwareLoaderMode::Flash;

// Seeds the generator with the size, so runs repeat exactly and one size always gives the same
// bytes. Two images that a test must tell apart therefore need different sizes.
QByteArray RandomImage(int size)
{
    QByteArray image(size, '\0');
    QRandomGenerator generator{quint32(size)};
    for (char& b : image)
        b = char(generator.bounded(256));
    return image;
}

// One progress signal as it was received: status 0 while things go well, otherwise the result code
// of the failure.
struct LoaderEvent {
    int status;
    QString text;
    int percent;
};

// Holds the emulator harness and the list of progress events. A test makes an amplifier, serves it
// over LAN or a pseudo-terminal, writes a container file and runs a load, then compares the
// emulated flash with the image and reads the events. The amplifier and the containers both
// default to model 37, so they match unless a test asks otherwise.
class FirmwareLoaderTest : public ::testing::Test {
protected:
    std::shared_ptr<Emulator::Amplifier> Amp(bool inLoader = false)
    {
        auto amp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
        // Starts the amplifier as one that is already waiting in its loader, instead of one
        // running its firmware that has to be taken there first.
        if (inLoader)
            Emulator::FirmwareLoaderMode::Enter(*amp);
        return amp;
    }

    QString WriteFile(const QByteArray& bytes, const QString& name = QStringLiteral("update.fwz"))
    {
        // Goes into the harness's application folder under one default name, so each call replaces
        // the file of the call before. A test must be done with one container before it writes the
        // next.
        const QString path = h.AppFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QString Container(const QByteArray& image, uint8_t model = 37)
    {
        return WriteFile(FirmwareWire::BuildContainer(model, 2, 5, image));
    }

    void Record(FirmwareLoader& loader)
    {
        // The loader is also the context object, so the connection ends with it. Calling this
        // twice for one loader would record each event twice and break the counts.
        QObject::connect(&loader, &FirmwareLoader::FwLoadProgress, &loader,
                         [this](int status, const QString& text, int percent) { events.push_back({status, text, percent}); });
    }

    EmulatorHarness h;
    std::vector<LoaderEvent> events;
};

TEST_F(FirmwareLoaderTest, LanLoadIntoARunningAmplifierLeavesItHoldingTheImageWithProgressAllAlong)
{
    auto amp = Amp();
    const QString address = h.ServeLan(amp);
    // One MiB, so that the load lasts long enough for the timer below to fire between events.
    const QByteArray image = RandomImage(1024 * 1024);
    const QString path = Container(image);

    FirmwareLoader loader;
    loader.SetFrameStart(0xF0);
    Record(loader);
    // A timer of the window's thread keeps firing while the load runs: nothing freezes.
    int ticks = 0;
    // The tick count is noted at each progress event. If the load blocked this thread's event
    // loop, the count would be the same at the first event and the last.
    std::vector<int> ticksAtEvent;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(&loader, &FirmwareLoader::FwLoadProgress, [&] { ticksAtEvent.push_back(ticks); });
    tick.start(1);

    ASSERT_EQ(loader.LoadOverLan(path, address), 0);
    tick.stop();

    EXPECT_EQ(Flash(*amp), image);
    EXPECT_EQ(Erases(*amp), 1);
    EXPECT_FALSE(Emulator::FirmwareLoaderMode::Active(*amp));   // restarted into the new firmware

    // Every step is told, in order, with a percent that only grows.
    QStringList steps;
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].status, 0);
        // Runs of events with the same text fold into one step, since a step may be reported many
        // times as its percent grows. A step that came back later would appear twice and fail the
        // comparison.
        if (steps.isEmpty() || steps.back() != events[i].text)
            steps << events[i].text;
        if (i > 0) {
            EXPECT_GE(events[i].percent, events[i - 1].percent);
        }
    }
    EXPECT_EQ(steps, QStringList({" Connecting...", " Sending firmware...", " Erasing FLASH...", " Writing FLASH...",
                                  " Firmware loaded"}));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().percent, 100);
    ASSERT_FALSE(ticksAtEvent.empty());
    EXPECT_GT(ticksAtEvent.back(), ticksAtEvent.front());
}

TEST_F(FirmwareLoaderTest, SerialLoadIntoAnAmplifierInItsLoader)
{
    auto amp = Amp(true);
    // Byte 2 of the announcement carries the model while the firmware runs and 255 while the
    // loader does, so it shows from outside which of the two is active.
    EXPECT_EQ(uint8_t(AnnounceSender::PacketFor(*amp)[2]), 255);   // announces from its loader
    const QString pty = h.Host().ServePty(amp);
    ASSERT_FALSE(pty.isEmpty());
    // Ties port number 4 to the pseudo-terminal, which is what lets the loader open it under the
    // name COM4.
    h.MapSerialPort(4, pty);
    const QByteArray image = RandomImage(40000);

    FirmwareLoader loader;
    Record(loader);
    ASSERT_EQ(loader.LoadOverSerial(Container(image), QStringLiteral("COM4"), 115200), 0);
    EXPECT_EQ(Flash(*amp), image);
    EXPECT_EQ(uint8_t(AnnounceSender::PacketFor(*amp)[2]), 37);    // runs its firmware again
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().percent, 100);

    // A port that maps to nothing cannot be opened.
    events.clear();
    // COM9 was never mapped. Serial and LAN share code 5 for a failed connection and differ only
    // in the message.
    EXPECT_EQ(loader.LoadOverSerial(Container(image), QStringLiteral("COM9"), 115200), 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().status, 5);
    EXPECT_EQ(events.back().text, "Can't connect device");
}

// Each failure, reached through the amplifier, reported once with its message; before the
// flash is erased the amplifier keeps the firmware it had.
TEST_F(FirmwareLoaderTest, EveryResultCodeComesFromTheAmplifierWithItsMessage)
{
    // One failure and all it should leave behind. The fields with defaults come last, so that a
    // row names them only when its file or the known model departs from the normal case.
    struct Case {
        const char* name;
        // Left empty in rows where the file itself is at fault; the loop tests it before calling,
        // because calling an empty std::function throws.
        std::function<void(Emulator::Amplifier&)> fault;
        int status;
        const char* text;
        bool flashKept;
        int modelInFile = 37;
        bool damagedFile = false;
        int knownModel = 0;   // the model the program knows the amplifier to be
    };
    // The flashKept column follows how far the load got. Faults up to and including a failed erase
    // leave the first image in place, while a failed write or a lost reply to the finish comes
    // after the erase, when the old image is gone.
    const Case cases[] = {
        {"built for another model", {}, 1, "Wrong firmware file!", true, 33},
        {"built for another model than the one known", {}, 1, "Wrong firmware file!", true, 33, false, 37},
        {"damaged file", {}, 1, "Wrong firmware file!", true, 37, true},
        {"the finish's reply lost in the restart", [](auto& a) { a.SetFaults({.dropLink = true, .onlyCode = FirmwareWire::Finish}); },
         9, "The amplifier did not confirm the end of the update: the new firmware may have been taken.", false},
        {"flash protected", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.flashProtected = true}); }, 2,
         "Device FLASH is protected!", true},
        {"erase fails", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.eraseFails = true}); }, 3,
         "Device FLASH erase failed!", true},
        {"write fails", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.writeFails = true}); }, 4,
         "Device FLASH write failed!", false},
        {"no answer", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.silentOn = FirmwareWire::Data}); }, 6,
         "Command timeout expired. Please try again.", true},
        {"loader reports a checksum error", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.checksumErrorOn = FirmwareWire::Data}); },
         7, "Command checksum error. Please try again.", true},
        {"replies garbled on the line", [](auto& a) { a.SetFaults({.corrupt = true}); }, 7,
         "Command checksum error. Please try again.", true},
        {"update refused", [](auto& a) { Emulator::FirmwareLoaderMode::SetFaults(a, {.refuseUpdate = true}); }, 8,
         "Firmware update not available.", true},
    };
    // Different sizes, so the two images differ and the flash shows which of them it holds.
    const QByteArray first = RandomImage(20000);
    const QByteArray second = RandomImage(30000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh amplifier for each case, so that faults, flash contents and the erase count do
        // not carry over.
        auto amp = Amp();
        const QString address = h.ServeLan(amp);
        FirmwareLoader loader;
        // A clean first load puts a known image into the flash and brings the erase count to 1,
        // the baseline for the checks below.
        ASSERT_EQ(loader.LoadOverLan(Container(first), address), 0);
        // Drops the frames of the first load, so that the frame counts below cover only the load
        // under test.
        amp->Recorder().Clear();
        if (c.fault)
            c.fault(*amp);
        QByteArray file = FirmwareWire::BuildContainer(uint8_t(c.modelInFile), 1, 0, second);
        // One bit is flipped inside the image after the container was built, so the header and the
        // length stay plausible and only the checksum can tell.
        if (c.damagedFile)
            file[FirmwareWire::HeaderSize + 100] = char(file[FirmwareWire::HeaderSize + 100] ^ 0x01);

        events.clear();
        Record(loader);
        // A value of 0 means the model is not known beforehand. With 37 known, a file for 33 is
        // refused without any traffic; without it, the loader has to ask the amplifier by its
        // hello first.
        loader.SetExpectedModel(c.knownModel);
        EXPECT_EQ(loader.LoadOverLan(WriteFile(file), address), c.status);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().status, c.status);
        EXPECT_EQ(events.back().text, c.text);
        // Exactly one event may carry a failure. Together with the check of the last event, this
        // means the failure is reported once and nothing follows it.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const LoaderEvent& e) { return e.status != 0; }), 1);
        // Compares two booleans, so it also fails when a case that should lose the old image still
        // has it.
        EXPECT_EQ(Flash(*amp) == first, c.flashKept);
        if (c.flashKept) {
            // The one erase is that of the first load, so the failed load did not add another.
            EXPECT_EQ(Erases(*amp), 1);
        }
        if (c.damagedFile || c.knownModel != 0) {
            EXPECT_TRUE(amp->Frames().empty());   // refused before anything was sent
        } else if (c.modelInFile != 37) {
            EXPECT_EQ(amp->Frames().size(), 1u);  // the hello only: its model is not the file's
        }
        if (c.damagedFile || c.modelInFile != 37) {
            // Nothing to recover from: the amplifier still runs its firmware and announces its model.
            EXPECT_FALSE(Emulator::FirmwareLoaderMode::Active(*amp));
            EXPECT_EQ(uint8_t(AnnounceSender::PacketFor(*amp)[2]), 37);
        }
    }
}

TEST_F(FirmwareLoaderTest, NoAmplifierAtTheAddress)
{
    // An address on the loopback network where this test serves nothing. The container is valid,
    // so the connection is the only thing that can fail.
    const QString nobody = Emulator::EmulatorHost::RandomLoopback();
    FirmwareLoader loader;
    Record(loader);
    EXPECT_EQ(loader.LoadOverLan(Container(RandomImage(100)), nobody), 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().text, "Can't connect host " + nobody);

    // Only an address is dialled, never a name to look up.
    events.clear();
    EXPECT_EQ(loader.LoadOverLan(Container(RandomImage(100)), "localhost"), 5);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().text, "Can't connect host localhost");
}

TEST_F(FirmwareLoaderTest, DestroyedDuringALoadTheCallReturnsAtOnce)
{
    auto amp = Amp();
    // The amplifier takes the erase command and never answers, which keeps the loader waiting when
    // the deletion comes.
    Emulator::FirmwareLoaderMode::SetFaults(*amp, {.silentOn = FirmwareWire::Erase});   // a long wait
    const QString address = h.ServeLan(amp);
    const QString path = Container(RandomImage(50000));

    // QPointer turns null by itself when the object is deleted, which lets the test see that the
    // loader went away during its own call.
    QPointer<FirmwareLoader> loader = new FirmwareLoader;
    int heartbeats = 0;
    // Counts repeats of the erase status. They can only come from the loader itself, as the
    // amplifier says nothing during that time.
    QObject::connect(loader, &FirmwareLoader::FwLoadProgress, [&](int, const QString& text, int) {
        heartbeats += text == " Erasing FLASH..." ? 1 : 0;
    });
    // The window holding the loader goes away while the amplifier is silent.
    QTimer::singleShot(600, [&] { delete loader.data(); });
    QElapsedTimer clock;
    clock.start();
    // The timer deletes the loader while this call is still running, so on its way out the call
    // must not touch a member. It returns -1, which is none of the amplifier's result codes.
    EXPECT_EQ(loader->LoadOverLan(path, address), -1);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(loader.isNull());
    EXPECT_GE(heartbeats, 3);    // the status line kept being told while nothing moved
}

TEST(FirmwareWireTest, ContainerIsCheckedWhole)
{
    const QByteArray image = RandomImage(5000);
    const QByteArray good = FirmwareWire::BuildContainer(35, 3, 1, image);
    FirmwareWire::Header header;
    ASSERT_TRUE(FirmwareWire::CheckContainer(good, header));
    EXPECT_EQ(header.model, 35);
    EXPECT_EQ(header.versionMajor, 3);
    EXPECT_EQ(header.versionMinor, 1);
    EXPECT_EQ(header.imageSize, 5000u);
    // After the first five bytes come the model, 0x23 = 35, and the version, 3 and 1. The next
    // four hold the image size with the high byte first, 0x1388 = 5000. Pinning the bytes keeps
    // the builder and the checker from drifting away from the format together.
    EXPECT_EQ(good.left(8), QByteArray::fromHex("5146575a01230301"));
    EXPECT_EQ(good.mid(8, 4), QByteArray::fromHex("00001388"));

    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    // The changes in the header are as important as those in the image. Byte 5 is the model, where
    // 36 looks as reasonable as 35, and byte 11 is the low byte of the size, which then claims
    // 5001 bytes for an image of 5000.
    const Damage damages[] = {
        {"cut short", [](QByteArray& f) { f.chop(1); }},
        {"a byte too many", [](QByteArray& f) { f.append('\0'); }},
        {"image byte changed", [](QByteArray& f) { f[FirmwareWire::HeaderSize + 4999] = char(f[FirmwareWire::HeaderSize + 4999] ^ 0x80); }},
        {"model changed", [](QByteArray& f) { f[5] = 36; }},
        {"size changed", [](QByteArray& f) { f[11] = char(f[11] + 1); }},
        {"only a header", [](QByteArray& f) { f.truncate(FirmwareWire::HeaderSize); }},
        {"not a container", [](QByteArray& f) { f[0] = 'X'; }},
        {"empty", [](QByteArray& f) { f.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Each damage is applied to a fresh copy, so the faults do not add up.
        QByteArray file = good;
        d.apply(file);
        EXPECT_FALSE(FirmwareWire::CheckContainer(file, header));
    }
}

// A data frame built from the container check's piece CRCs is the very frame of its offset and
// bytes, for whole pieces, the short last one and any piece the CRC is worked out for.
TEST(FirmwareWireTest, DataFramesFromThePieceCrcsAreTheFramesOfTheirBytes)
{
    // Three full pieces and a rest of 1000 bytes, which makes four piece CRCs.
    const QByteArray image = RandomImage(3 * FirmwareWire::MaxData + 1000);
    const QByteArray file = FirmwareWire::BuildContainer(37, 1, 0, image);
    FirmwareWire::Header header;
    std::vector<uint32_t> pieceCrcs;
    ASSERT_TRUE(FirmwareWire::CheckContainer(file, header, &pieceCrcs));
    ASSERT_EQ(pieceCrcs.size(), 4u);
    QByteArray built;
    for (size_t i = 0; i < pieceCrcs.size(); ++i) {
        SCOPED_TRACE(i);
        const int offset = int(i) * FirmwareWire::MaxData;
        // At the last offset mid() returns just the 1000 bytes that are left, so the short piece
        // needs no special case.
        const QByteArray piece = image.mid(offset, FirmwareWire::MaxData);
        QByteArray payload(4, '\0');
        // The payload of a data frame is the offset in four bytes followed by the piece.
        FirmwareWire::PutU32(payload, 0, uint32_t(offset));
        const QByteArray expected = FirmwareWire::EncodeFrame(0xF0, {uint8_t(i + 3), FirmwareWire::Data, payload + piece});
        // Given the piece's CRC, the function builds the frame from it; the second call leaves the
        // CRC out and has it worked out from the bytes. Both write into the same buffer, so the
        // function must replace what is there and not append.
        FirmwareWire::EncodeDataFrame(built, 0xF0, uint8_t(i + 3), uint32_t(offset), piece.constData(), int(piece.size()),
                                      &pieceCrcs[i]);
        EXPECT_EQ(built, expected);
        FirmwareWire::EncodeDataFrame(built, 0xF0, uint8_t(i + 3), uint32_t(offset), piece.constData(), int(piece.size()));
        EXPECT_EQ(built, expected);
    }
    // A damaged image gives no piece CRCs.
    QByteArray damaged = file;
    damaged[FirmwareWire::HeaderSize + 5000] = char(damaged[FirmwareWire::HeaderSize + 5000] ^ 1);
    EXPECT_FALSE(FirmwareWire::CheckContainer(damaged, header, &pieceCrcs));
    // The vector still held four entries from the good file, so a failed check has to empty it and
    // not merely leave it alone.
    EXPECT_TRUE(pieceCrcs.empty());
}

} // namespace
