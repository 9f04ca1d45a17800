// Amplifier calibration and verification against an emulated amplifier: the sweep's transfer
// frames (pieces, padding, the recording's tail in one more full piece), a link lost in the
// middle, the whole calibration through the engine into the amplifier's memory, the retries of a
// clipped recording, the files refused, and the verification's hand-over.
#include "support/EmulatorHarness.h"

#include "amp/DeviceLink.h"
#include "platform/TcpTransport.h"

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModCalibrateSweep.h"
#include "control/speakers/SpeakerWindows.h"
#include "platform/Dialogs.h"
#include "platform/TickClock.h"
#include "platform/aeq/CalibrationEngine.h"
#include "platform/aeq/SweepFile.h"
#include "tools/emulator/CalibrationSweep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

namespace CS = Emulator::CalibrationSweep;
using namespace CalibrationRun;

constexpr int16_t CalibratedSlot = 1;
// Zero-based: the calibration window's text calls it output 3, and the same output as a channel
// index is 8 + 2 = 10.
constexpr int16_t Output = 2;

// The transfers advance the inherited value by one for each piece the amplifier has answered, so a
// test can read from it how far a transfer got before the link was lost.
struct Progress : ModCalibrate::SweepProgress {
    int changes = 0;
    void Changed() override { ++changes; }
};

// What a window shows, seen by a double registered where the window would be.
struct SeenWindow : View {
    explicit SeenWindow(ViewSlot<View>& slot) : registration(slot, this) {}
    void ShowPhase(const QString& text) override { phases.push_back(text); }
    void CloseWindow() override { ++closed; }
    void ShowBusy(bool busy) override { busyStates.push_back(busy); }
    std::vector<QString> phases;
    std::vector<bool> busyStates;
    int closed = 0;
    // Declared last, so the window enters the slot only once the lists it appends to exist, and
    // the registration is destroyed before they are.
    ViewRegistration<View> registration;
};

// Copies the bytes, so the result stays valid when the vector is a temporary, as it is in most
// calls here.
QByteArray ByteArrayOf(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

// A frame carries its command code in byte 3 and its data from byte 4. The cast matters because
// QByteArray yields char: where char is signed, a code of 0x80 or more would otherwise compare as
// a negative number and never match.
std::vector<QByteArray> FramesOf(Emulator::Amplifier& amp, uint8_t code)
{
    std::vector<QByteArray> out;
    for (const QByteArray& f : amp.Frames())
        if (uint8_t(f[3]) == code)
            out.push_back(f);
    return out;
}

// Each test gets its own model 33 amplifier on the LAN, with freshly written sweep files in the
// harness's application folder. The tests then drive either single transfer functions or a whole
// flow, and judge the result by the frames the amplifier recorded, its memory and the boxes shown.
class Calibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev = &h.AddLan(CalibratedSlot, 33);
        h.SetTimeoutScale(0.1);   // a busy machine's late reply is not taken for a lost link
        ModDevice::RefreshCounts(CalibratedSlot);
        // short sweeps keep the transfers small; the full-range one is longer, to tell them apart
        WriteSet(CalibrationSweeps::SweepName, CalibrationSweeps::InverseName, 0.05);
        // At 96000 samples a second, 0.05 s gives 4800 samples and 0.1 s gives 9600. The
        // verification test tells by this count which file was played, so the two lengths must
        // stay different.
        WriteSet(CalibrationSweeps::FullRangeSweepName, CalibrationSweeps::FullRangeInverseName, 0.1);
        // Drops whatever was recorded during the set-up, so that a test counts only the frames it
        // causes itself.
        amp().Recorder().Clear();
    }
    // Both sets use the calibration plan and differ only in duration. The inverse is computed from
    // the very sweep that is written, so the pair belongs together.
    void WriteSet(const char* sweepName, const char* inverseName, double seconds)
    {
        QDir(h.AppFolder()).mkpath(QStringLiteral("Sweep"));
        Sweep::Plan plan = CalibrationSweeps::Plan();
        plan.seconds = seconds;
        const auto sweep = Sweep::MakeSweep(plan);
        Write(sweepName, ByteArrayOf(SweepFile::Encode(plan.rate, sweep)));
        Write(inverseName, ByteArrayOf(SweepFile::Encode(plan.rate, CalibrationSweeps::StoredInverse(sweep, plan))));
    }
    void Write(const char* name, const QByteArray& bytes)
    {
        QFile f(SweepPath(name));
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the file missing.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Emulator::Amplifier& amp() { return *dev->amp; }
    // What the calibration window is opened for: the amplifier's output 3 and library entry 5,
    // "TOP 12".
    static void SelectForCalibration()
    {
        // These variables are shared by the flows and live outside the fixture, so they keep their
        // values after a test. A test that runs a flow sets the ones it relies on before it calls
        // Load.
        SelectedDevice = CalibratedSlot;
        LibraryOutput = Output;
        CalibrationSpeakerSlot = 5;
        CalibrationSpeakerName = QStringLiteral("TOP 12");
    }
    // The settings are, in order, the gain of the recording, the samples recorded after the sweep
    // has ended, and whether the status stays at zero for good.
    void Configure(const CS::Settings& s)
    {
        amp().With([&](Emulator::AmpState& a) { CS::Configure(a, s); });
    }
    CS::Seen LastSweep()
    {
        return amp().With([](Emulator::AmpState& a) { return CS::LastSweep(a); });
    }
    // The playback command carries both the start of a sweep and the status polls. Byte 4 is zero
    // for a start, which keeps the polls out, and byte 9 is then the level.
    std::vector<int> PlayedLevels()
    {
        std::vector<int> levels;
        for (const QByteArray& f : FramesOf(amp(), CmdSweepPlayback))
            if (f[4] == 0)
                levels.push_back(uint8_t(f[9]));
        return levels;
    }

    EmulatorHarness h;
    // Points at the entry the harness holds for the amplifier; it is set in SetUp and not owned
    // here.
    EmulatorHarness::Device* dev = nullptr;
    // Gathers the boxes over the whole test, which is why later steps look at the last one rather
    // than the first.
    Dialogs::Scripted boxes;
};

} // namespace

TEST_F(Calibration, UploadGoesInLinkSizedPiecesWithTheLastOnePadded)
{
    struct Case {
        bool usb;
        int bytes, commands, lastData;
    };
    // 1000 bytes over LAN are 384 + 384 + 232, three pieces; 768 are exactly two, with no empty
    // piece after them; over USB 1000 bytes are 20 pieces of 48 and one of 40.
    for (const Case& c : {Case{false, 1000, 3, 232}, Case{false, 768, 2, 384}, Case{true, 1000, 21, 40}}) {
        SCOPED_TRACE(testing::Message() << (c.usb ? "USB " : "LAN ") << c.bytes);
        EmulatorHarness::Device& d = c.usb ? h.AddUsb(2) : *dev;
        const int16_t slot = d.slot;
        d.amp->Recorder().Clear();
        QByteArray sweep(c.bytes, '\0');
        // The values repeat only every 256 bytes, and neither 48 nor 384 is a multiple of that, so
        // neighbouring pieces differ and a swapped or repeated one would show.
        for (int i = 0; i < c.bytes; ++i)
            sweep[i] = char(i * 7 + 1);
        Progress progress;
        ASSERT_TRUE(ModCalibrate::UploadSweep(
            &progress, slot, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sweep.constData()), size_t(c.bytes))));
        const auto frames = FramesOf(*d.amp, CmdUploadData);
        ASSERT_EQ(int(frames.size()), c.commands);
        EXPECT_EQ(progress.value, c.commands);
        const int piece = c.usb ? 48 : 384;
        QByteArray carried;
        for (const QByteArray& f : frames) {
            // Four bytes stand before the data and one after it. The last piece has the full size
            // too, however little of the sweep it carries.
            EXPECT_EQ(f.size(), piece + 5);
            carried += f.mid(4, piece);
        }
        EXPECT_EQ(carried.left(c.bytes), sweep);
        // The padding must be zeros: 3 * 384 - 1000 = 152 of them over LAN, 21 * 48 - 1000 = 8
        // over USB and none for the 768 bytes.
        EXPECT_EQ(carried.mid(c.bytes), QByteArray(carried.size() - c.bytes, '\0'));
    }
}

TEST_F(Calibration, StatusAndRecordingComeBackWholeWithTheTailInOneMoreFullPiece)
{
    Configure({1.0, 1000, false});
    // Nothing has been played yet, and zero is the answer for "no recording ready", distinct from
    // StatusFailed for a lost link.
    EXPECT_EQ(ModCalibrate::PollSweepStatus(CalibratedSlot, Output), 0);
    // 300 samples and a tail of 1000: 2600 bytes, six whole pieces and 296 bytes
    QByteArray sweep = ByteArrayOf(SweepFile::Encode(96000, std::vector<double>(300, 0.25))).mid(8);
    ASSERT_EQ(ModCalibrate::PlaySweepCommand(CalibratedSlot, Output, 300, 16, 0), 0);
    ASSERT_TRUE(ModCalibrate::UploadSweep(nullptr, CalibratedSlot, std::span<const uint8_t>(
                                                            reinterpret_cast<const uint8_t*>(sweep.constData()), 600)));
    // A finished recording is reported as its number of samples, here the 300 played and the tail
    // of 1000.
    const int32_t samples = ModCalibrate::PollSweepStatus(CalibratedSlot, Output);
    ASSERT_EQ(samples, 1300);
    amp().Recorder().Clear();
    Progress progress;
    // The division drops the remainder, so this is 6 + 2 = 8, and the seven pieces stay within it.
    progress.maximum = 2600 / 384 + 2;
    const QByteArray rec = ModCalibrate::DownloadRecording(&progress, CalibratedSlot, 2 * samples);
    // The result is not cut to the length asked for: 7 * 384 = 2688 bytes come back for 2600, and
    // the caller has to drop the last 88 itself.
    ASSERT_EQ(rec.size(), 7 * 384);
    EXPECT_EQ(FramesOf(amp(), CmdDownloadData).size(), 7u);
    EXPECT_TRUE(FramesOf(amp(), CmdReadBlock).empty());   // never the parameter block's read
    EXPECT_EQ(progress.value, 7);
    // The expected recording starts from samples that went through Encode and Read, so they carry
    // the same rounding to 16 bits as those the amplifier was sent.
    const auto played = SweepFile::Read(SweepFile::Encode(96000, std::vector<double>(300, 0.25)));
    const auto expected = SweepFile::Encode(96000, CS::Record(played, 16, {1.0, 1000, false}));
    EXPECT_EQ(rec.left(2600), ByteArrayOf(expected).mid(8));
    EXPECT_EQ(rec.mid(2600), QByteArray(7 * 384 - 2600, '\0'));
}

TEST_F(Calibration, ALinkLostInTheMiddleStopsTheTransferAndEveryLaterOneFails)
{
    // The first two upload pieces are answered and the third is not. It still counts as a received
    // frame, hence three frames against a progress of two, and the pieces left of the 2000 bytes
    // are not sent.
    amp().SetFaults({.silent = true, .onlyCode = CmdUploadData, .after = 2});
    QByteArray sweep(2000, '\x11');
    Progress progress;
    EXPECT_FALSE(ModCalibrate::UploadSweep(&progress, CalibratedSlot, std::span<const uint8_t>(
                                                                reinterpret_cast<const uint8_t*>(sweep.constData()), 2000)));
    EXPECT_EQ(progress.value, 2);
    EXPECT_EQ(FramesOf(amp(), CmdUploadData).size(), 3u);
    EXPECT_EQ(ModVar::DeviceConn[CalibratedSlot].OnLine, 0);
    // off-line: nothing is sent, and the stale reply bytes never read as a status or a recording
    amp().SetFaults({});
    // The fault is gone by now, so the failures below come from the slot being off-line and not
    // from a silent amplifier.
    amp().Recorder().Clear();
    // Fills the reply buffer with non-zero bytes, which would pass for a sample count or a
    // recording if a function read it without having had a reply.
    ModRxTx::RxReplyBuffer.fill(0x12);
    EXPECT_EQ(ModCalibrate::PollSweepStatus(CalibratedSlot, Output), ModCalibrate::StatusFailed);
    // A failed download returns a single byte, not an empty array, so a caller cannot recognise
    // the failure with isEmpty().
    EXPECT_EQ(ModCalibrate::DownloadRecording(nullptr, CalibratedSlot, 768).size(), 1);
    EXPECT_EQ(ModCalibrate::PlaySweepCommand(CalibratedSlot, Output, 100, 16, 0), -1);
    EXPECT_TRUE(amp().Frames().empty());
}

TEST_F(Calibration, ACalibrationMeasuresCorrectsAndStoresTheSpeakerInTheAmplifier)
{
    SeenWindow window(CalibrationWindow);
    SelectForCalibration();
    CalibrationEngine engine;
    CalibrationFlow flow(engine);
    flow.Load();
    EXPECT_EQ(flow.Caption(), "AMP CALIBRATION FOR SPEAKER TOP 12");
    EXPECT_EQ(flow.OutputText(), "The amplifier will play a sweep signal on output 3");
    // Created before the click, so that a signal the engine sends early is not missed.
    QSignalSpy data(&engine, &AeqEngine::DataAvailable);
    flow.CalibrateClicked();
    // The click returns only after the sweep has been uploaded, played and recorded. What the flow
    // still waits for is the engine's correction.
    ASSERT_TRUE(flow.Waiting()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(window.phases, (std::vector<QString>{"Loading ...", "Playing ...", "Recording ...", ""}));

    // the play command and the recording written as it came
    const CS::Seen seen = LastSweep();
    EXPECT_EQ(seen.samples, 4800);
    EXPECT_EQ(seen.output, Output);
    EXPECT_EQ(seen.level, 16);
    EXPECT_EQ(seen.mode, 0);
    QFile rec(SweepPath(CalibrationSweeps::RecordingName));
    ASSERT_TRUE(rec.open(QIODevice::ReadOnly));
    const QByteArray recBytes = rec.readAll();
    EXPECT_EQ(recBytes.left(8), ByteArrayOf(SweepFile::HeaderBytesOf(96000, 2 * (4800 + 4800))));
    EXPECT_EQ(recBytes.size(), 8 + 2 * 9600);

    // Waits up to 200 * 50 ms = 10 s. The condition is the correction itself, not a count of
    // signals, and waiting on the spy keeps the event loop running meanwhile.
    for (int i = 0; i < 200 && !engine.HasCorrection(); ++i)
        data.wait(50);
    ASSERT_TRUE(engine.HasCorrection());
    flow.DataAvailable();
    const auto correction = engine.Correction();
    // The test drives the ticks itself until the flow stops waiting, by which time the correction
    // has been stored and the window told to close.
    while (flow.Waiting())
        flow.WaitTick();
    ASSERT_EQ(boxes.texts(), QStringList{"Calibrated successfully done"});
    EXPECT_EQ(window.closed, 1);

    // the active calibration, the output's speaker, the directory record, the library copy
    EXPECT_EQ(amp().ReadMemory(0x1FD000 + Output * 1536, 1536), CalibrationBlock(correction));
    EXPECT_EQ(uint8_t(amp().ReadMemory(192 + 1772 + Output, 1)[0]), 5);
    // Library entries count from one but directory records from zero, so entry 5 is the record at
    // 4 * 24 = 96 bytes into the directory. Its first and last bytes are both 1 when the record is
    // valid.
    const QByteArray record = amp().ReadMemory(0x1FC000 + 4 * 24, 24);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record.mid(1, 16), QByteArray("TOP 12          "));
    EXPECT_EQ(record[23], 1);
    EXPECT_EQ(ModCalibrate::Libraries[CalibratedSlot].Names[5], "TOP 12");
    EXPECT_EQ(ModVar::ParamByte(CalibratedSlot, ParamField::SpeakerIndex, Output), 5);
    const auto take = FramesOf(amp(), CmdTakeOver);
    ASSERT_FALSE(take.empty());
    EXPECT_EQ(take.back().mid(4, 2), QByteArray("\x02\x02", 2));
}

// A piece of the recording that the link delivers twice, the copy held up until the next
// request goes, stands in for the next piece's reply. Wherever it comes (after the first piece,
// a middle one, the second-to-last or the last), no recording is taken from it: the link is
// found out of step and the calibration writes no recording.
TEST_F(Calibration, ARecordingPieceTheLinkDeliversTwiceIsNeverTakenForAnother)
{
    SeenWindow window(CalibrationWindow);
    SelectForCalibration();
    const QString recording = SweepPath(CalibrationSweeps::RecordingName);
    // The calibrate button on the amplifier as a connect leaves it; the recording it wrote.
    const auto calibrate = [&](const Emulator::Faults& faults) {
        // Without this, a recording left by the run before would be read back as this run's.
        QFile::remove(recording);
        // A run with a fault leaves the slot off-line and perhaps its connection closed. Both are
        // restored here, before the recorder is cleared and the fault set, so these apply to the
        // calibration alone.
        ModVar::DeviceConn[CalibratedSlot].OnLine = -1;
        if (!h.Tcp().IsConnected(CalibratedSlot))
            EXPECT_EQ(h.Tcp().Connect(CalibratedSlot, dev->address, DeviceLink::TcpPort(), 2000), 0);
        amp().Recorder().Clear();
        amp().SetFaults(faults);
        CalibrationEngine engine;
        CalibrationFlow flow(engine);
        flow.Load();
        flow.CalibrateClicked();
        QFile file(recording);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The run without a fault supplies the number of pieces from which the places for the copy are
    // chosen.
    const QByteArray clean = calibrate({});
    ASSERT_FALSE(clean.isEmpty()) << boxes.texts().join(" | ").toStdString();
    const int pieces = int(FramesOf(amp(), CmdDownloadData).size());
    ASSERT_GE(pieces, 4);
    for (const int piece : {0, pieces / 2, pieces - 2, pieces - 1}) {
        SCOPED_TRACE(testing::Message() << "the copy follows piece " << piece + 1 << " of " << pieces);
        // Only one reply is doubled, the one after as many undisturbed pieces as the fault's after
        // says. With pieces - 1 it is the last reply, where no later piece exists for the copy to
        // replace, and the recording must be refused all the same.
        const QByteArray taken =
            calibrate({.repeatAheadMs = 3, .onlyCode = CmdDownloadData, .remaining = 1, .after = piece});
        EXPECT_TRUE(taken.isEmpty()) << (taken == clean ? "the recording as read on a clean link" : "another recording");
        EXPECT_EQ(ModVar::DeviceConn[CalibratedSlot].OnLine, 0);
    }
}

TEST_F(Calibration, AClippedRecordingIsRetriedAtLowerLevelsUntilItFitsOrLevelOneClips)
{
    SeenWindow window(CalibrationWindow);
    // a gain that clips at level 16 only
    QFile f(SweepPath(CalibrationSweeps::SweepName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    const auto sweep = SweepFile::Read(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())));
    double peak = 0;
    for (double v : CS::Record(sweep, 16, {}))
        peak = std::max(peak, std::abs(v));
    // Scales the gain so that the peak at level 16 is 1.2 times the clip limit of 0.85, which is
    // 1.02 of full scale. Level 8 then falls below the limit.
    Configure({1.2 * 0.85 / peak, 4800, false});
    EXPECT_TRUE(MeasureSweep(Kind::Calibration, CalibratedSlot, Output, 0, CalibrationWindow));
    EXPECT_EQ(PlayedLevels(), (std::vector<int>{16, 8}));
    // Each attempt sends 4800 samples of two bytes, 9600 / 384 = 25 pieces, so the two attempts
    // make 50.
    EXPECT_EQ(FramesOf(amp(), CmdUploadData).size(), 2u * 9600 / 384);   // a fresh upload per attempt

    // The first measurement succeeded and left its recording; it is removed so that the last check
    // shows the clipped one wrote none.
    QFile::remove(SweepPath(CalibrationSweeps::RecordingName));
    amp().Recorder().Clear();
    Configure({40.0, 4800, false});  // clips at every level
    EXPECT_FALSE(MeasureSweep(Kind::Calibration, CalibratedSlot, Output, 0, CalibrationWindow));
    // The level is halved after each clipped attempt, and a clip at level 1 ends the measurement.
    EXPECT_EQ(PlayedLevels(), (std::vector<int>{16, 8, 4, 2, 1}));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.texts().back(), "The recording is clipped\r\nPlease check the hardware");
    EXPECT_EQ(boxes.shown.back().title, "Can't Calibrate");
    EXPECT_FALSE(QFileInfo::exists(SweepPath(CalibrationSweeps::RecordingName)));
}

TEST_F(Calibration, ClipThresholdIsAboveEightyFivePercent)
{
    // Samples are 16-bit words with the high byte first.
    const auto words = [](std::initializer_list<int> ws) {
        QByteArray b;
        for (int w : ws)
            b += char(w >> 8), b += char(w & 0xFF);
        return b;
    };
    // 85 percent of 32767 is 27851.95, so 27851 passes and 27852 is clipped. The words are signed:
    // 65000 is -536 and harmless, while 37684 is -27852 and clipped.
    EXPECT_FALSE(RecordingClipped(words({27851, 0, 65000}), 6));
    EXPECT_TRUE(RecordingClipped(words({0, 27852}), 4));
    EXPECT_TRUE(RecordingClipped(words({37684}), 2));
    EXPECT_FALSE(RecordingClipped(words({0, 37684}), 2));   // past the recorded bytes
}

TEST_F(Calibration, RefusedFilesAndAnOfflineAmplifierSendNothing)
{
    SeenWindow window(CalibrationWindow);
    struct Case {
        QByteArray file;
        bool online;
        QString text;
    };
    // The header announces 1000 bytes but only 998 follow. The off-line case below needs a file
    // whose length is right, or it would be refused as a wrong file first.
    const QByteArray shortFile = ByteArrayOf(SweepFile::HeaderBytesOf(96000, 1000)) + QByteArray(998, '\0');
    for (const Case& c : {Case{shortFile, true, "Wrong File"}, Case{QByteArray(), true, "Wrong File"},
                          Case{ByteArrayOf(SweepFile::HeaderBytesOf(96000, 4)) + QByteArray(4, '\0'), false,
                               "The amplifier is off-line"}}) {
        SCOPED_TRACE(c.text.toStdString());
        Write(CalibrationSweeps::SweepName, c.file);
        ModVar::DeviceConn[CalibratedSlot].OnLine = c.online ? -1 : 0;
        amp().Recorder().Clear();
        EXPECT_FALSE(MeasureSweep(Kind::Calibration, CalibratedSlot, Output, 0, CalibrationWindow));
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.texts().back(), c.text);
        EXPECT_EQ(boxes.shown.back().title, "Can't Calibrate Amp");
        EXPECT_TRUE(amp().Frames().empty());
    }
}

TEST_F(Calibration, AStatusThatStaysZeroTimesOutWithoutFreezing)
{
    Configure({1.0, 4800, true});
    TickClock::Manual clock(1000);
    EXPECT_FALSE(MeasureSweep(Kind::Verification, CalibratedSlot, Output, 2, VerifyWindow));
    ASSERT_EQ(boxes.texts(), QStringList{"Timeout"});
    EXPECT_EQ(boxes.shown[0].title, "Recording");
    // polled every 50 ms for 10 s after the play wait
    const auto polls = FramesOf(amp(), CmdSweepPlayback).size() - 1;
    // Ten seconds at 50 ms make 200 polls, with some room for the clock's steps. The one taken off
    // above is the play command, which has the same code as the polls.
    EXPECT_GE(polls, 190u);
    EXPECT_LE(polls, 201u);
}

TEST_F(Calibration, StoringRefusesAnEmptyNameFirstAndReportsALostLink)
{
    auto& lib = ModCalibrate::Libraries[CalibratedSlot];
    // A recognisable value in the program's copy of the calibration: it must still be there after
    // a refused store.
    lib.Calibrations[Output].fill(7);
    const std::vector<double> taps(480, 0.01);
    EXPECT_FALSE(StoreCalibration(CalibratedSlot, int16_t(8 + Output), 3, taps, QString()));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.texts().back(), "Caliobration error, Please try again");
    EXPECT_EQ(lib.Calibrations[Output][0], 7);
    EXPECT_TRUE(amp().Frames().empty());

    // Only block writes go unanswered, so the link is lost while the store is writing and the user
    // must get a warning instead of the success text.
    amp().SetFaults({.silent = true, .onlyCode = CmdWriteBlock});
    EXPECT_FALSE(StoreCalibration(CalibratedSlot, int16_t(8 + Output), 3, taps, QStringLiteral("X")));
    EXPECT_FALSE(boxes.texts().contains("Calibrated successfully done"));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().style, Dialogs::Exclamation);
}

TEST_F(Calibration, TapsBecomeWordsWithTheLargestAtFourAndPlusFourHeldAtTheTop)
{
    // Puts a tap's three bytes together, high byte first. The word is signed with 1.0 at 0x200000,
    // so it spans from -4.0 at 0x800000 to just under +4.0 at 0x7FFFFF.
    const auto word = [](const QByteArray& b, int i) {
        return (uint8_t(b[3 * i]) << 16) | (uint8_t(b[3 * i + 1]) << 8) | uint8_t(b[3 * i + 2]);
    };
    std::vector<double> taps(512, 0.0);
    taps[0] = 8.0;
    taps[1] = -2.0;
    taps[500] = 1.0;
    QByteArray b = CalibrationBlock(taps);
    ASSERT_EQ(b.size(), 1536);
    EXPECT_EQ(word(b, 0), 0x7FFFFF);   // 8.0 halved to +4.0, which the word cannot hold
    EXPECT_EQ(word(b, 1), 0xE00000);   // -1.0
    // Only the first 480 taps are taken, 480 * 3 = 1440 bytes. Tap 500 was set to 1.0 and is
    // dropped, and the remaining 32 words are zero.
    EXPECT_EQ(b.mid(1440), QByteArray(96, '\0'));
    // The largest magnitude is already 4, so the scale is 1. Unlike +4.0, -4.0 fits the word
    // exactly. A list shorter than 480 taps is accepted.
    taps = {3.0, -4.0};
    b = CalibrationBlock(taps);
    EXPECT_EQ(word(b, 0), 0x600000);   // unscaled
    EXPECT_EQ(word(b, 1), 0x800000);
}

// Stands in for the main window's opener of the calibration windows: records each hand-over.
struct SeenWindowHost : WindowHost {
    std::vector<std::vector<int>> results;
    QString speakerName;
    void ShowVerificationResult(int16_t device, int16_t channel, int16_t speakerKind, const QString& name) override
    {
        results.push_back({device, channel, speakerKind});
        speakerName = name;
    }
    // Comes after the members that ShowVerificationResult fills, so they exist before the host can
    // be called.
    ViewRegistration<WindowHost> registration{Windows, this};
};

TEST_F(Calibration, AVerificationPlaysTheKindsSweepAndHandsAGoodOneToTheEqualizerWindow)
{
    SeenWindow window(VerifyWindow);
    SeenWindowHost host;
    SelectedDevice = CalibratedSlot;
    LibraryOutput = Output;
    CalibrationSpeakerName = QStringLiteral("SUB 18");
    VerifyFlow flow;
    flow.Load();
    EXPECT_EQ(flow.Caption(), "VERIFY AMP CALIBRATION FOR SPEAKER SUB 18");
    flow.VerifyClicked();   // FULL-RANGE: the full-range sweep
    EXPECT_EQ(LastSweep().samples, 9600);
    EXPECT_EQ(LastSweep().mode, 1);
    // The output is handed over as a channel index, 8 + 2 = 10, followed by the speaker kind, 0
    // for full-range.
    EXPECT_EQ(host.results, (std::vector<std::vector<int>>{{CalibratedSlot, 8 + Output, 0}}));
    EXPECT_EQ(host.speakerName, "SUB 18");
    EXPECT_EQ(CalibrationVerifyFlag, -1);
    EXPECT_EQ(AeqChannelIndex, 8 + Output);

    flow.KindClicked(2);   // TWEETER: the calibration sweep
    // Only the download goes unanswered, so the sweep is still uploaded and played, and its length
    // can be checked before the failure.
    amp().SetFaults({.silent = true, .onlyCode = CmdDownloadData});
    flow.VerifyClicked();
    EXPECT_EQ(LastSweep().samples, 4800);
    EXPECT_EQ(host.results.size(), 1u);   // a failure opens nothing
    // The busy state is taken back after the failed run as well; otherwise the window would stay
    // blocked.
    EXPECT_EQ(window.busyStates, (std::vector<bool>{true, false, true, false}));
}

TEST(CalibrationWindowsState, ADeviceGoingOffLineDisablesEveryOpenSpeakerWindowOfIt)
{
    // One object stands in both slots and writes to one list, with 0 for the verification window
    // and 1 for the library window's host, so the order between the two is checked as well.
    struct Seen : CalibrationRun::View, SpeakerWindows::Host {
        std::vector<std::vector<int>> calls;
        void EnableFor(int16_t device, bool enabled) override { calls.push_back({0, device, enabled}); }
        void EnableLibraryWindow(int16_t device, bool enabled) override { calls.push_back({1, device, enabled}); }
        ViewRegistration<CalibrationRun::View> window{CalibrationRun::VerifyWindow, this};
        ViewRegistration<SpeakerWindows::Host> host{SpeakerWindows::Windows, this};
    } seen;
    ModCalibrate::EnableCalibrationWindows(3, false);
    ModCalibrate::EnableCalibrationWindows(3, true);
    EXPECT_EQ(seen.calls, (std::vector<std::vector<int>>{{0, 3, 0}, {1, 3, 0}, {0, 3, 1}, {1, 3, 1}}));
}
