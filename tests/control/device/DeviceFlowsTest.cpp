// The device flows end to end against emulated amplifiers: two on loopback TCP and one on a
// pseudo-terminal are connected and read whole, edited, disconnected, kept in the session and
// in a project and found again; a damaged project loses nothing; a change made on an amplifier
// comes back without an echo.
#include "DeviceFlowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class DeviceFlows : public DeviceFlow {
protected:
    void SetUp() override
    {
        DeviceFlow::SetUp();
        devices = {&ListLan(1, 37), &ListLan(2, 35), &ListUsb(3, 11, 32)};
    }

    // Every device read whole, one at a time (one USB link serves one device).
    void ConnectAll()
    {
        for (int16_t slot = 1; slot <= 3; ++slot)
            ASSERT_EQ(ConnectOne(slot), 0) << slot << ": " << dialogs.texts().join('|').toStdString();
    }

    void DisconnectAll()
    {
        for (int16_t slot = 1; slot <= 3; ++slot) {
            ModRxTx::RxTxCommand(slot, CmdEndSession);
            if (Conn(slot).LinkKind != 0)
                h.Tcp().Disconnect(slot);
            else
                h.Serial().Close();
            Conn(slot).OnLine = 0;
        }
    }

    struct Images {
        ModVar::InfoImage info;
        ModVar::ParamImage params;
        std::array<int32_t, 16 * 512> taps;
    };
    static Images Take(int16_t slot)
    {
        return {ModVar::InfoImages[size_t(slot)], ModVar::ParamImages[size_t(slot)], ModVar::DeviceStates[size_t(slot)].FirTaps};
    }
    // Images as a file gives them back: the amplifier's codes are never stored.
    static Images Stored(Images images)
    {
        for (InfoField f : {InfoField::AdminPassword, InfoField::UserPassword, InfoField::SpareCode}) {
            const BlockField& field = InfoBlock::Field(f);
            std::fill_n(images.info.begin() + field.offset, field.size(), 0);
        }
        return images;
    }
    static void ExpectImages(int16_t slot, const Images& expected)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(ModVar::InfoImages[size_t(slot)], expected.info);
        EXPECT_EQ(ModVar::ParamImages[size_t(slot)], expected.params);
        EXPECT_EQ(ModVar::DeviceStates[size_t(slot)].FirTaps, expected.taps);
    }

    std::vector<EmulatorHarness::Device*> devices;
};

TEST_F(DeviceFlows, SessionKeepsWhatWasReadAndEdited)
{
    ConnectAll();
    for (int16_t slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(EncodedParams(slot), ParamBlockOf(*devices[size_t(slot - 1)]->amp));
    }
    ModVar::ParamByte(2, ParamField::OutputGain, 5) = 66;       // edited while off-line too
    ModVar::DeviceStates[3].Tap(8, 1) = 777;
    DisconnectAll();
    std::array<Images, 4> before{};
    for (int16_t slot = 1; slot <= 3; ++slot)
        before[size_t(slot)] = Take(slot);

    ASSERT_EQ(ModDevice::SaveSession(), -1);
    ResetAll();
    for (int16_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Conn(slot).Listed, 0);
    ASSERT_EQ(ModDevice::RestoreSession(), -1);

    for (int16_t slot = 1; slot <= 3; ++slot) {
        auto expected = Stored(before[size_t(slot)]);
        expected.info[size_t(InfoBlock::Field(InfoField::GroupedChannels).offset)] = 0;
        ExpectImages(slot, expected);
        EXPECT_EQ(Conn(slot).Listed, -1);
        EXPECT_EQ(Conn(slot).UniqueId, devices[size_t(slot - 1)]->amp->UniqueIdText());
    }
    EXPECT_EQ(Conn(3).LinkKind, 0);
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::OutputGain, 5), 66);

    // Connected again from the restored slots, the amplifiers' own codes come back.
    ConnectAll();
    EXPECT_EQ(EncodedInfo(1), InfoBlockOf(*devices[0]->amp));
}

TEST_F(DeviceFlows, ProjectGivesBackTheSameImagesAndADamagedOneLosesNothing)
{
    ConnectAll();
    ModVar::ParamByte(1, ParamField::InputDelayMsLow, 2) = 12;
    const QString path = QDir(h.AppFolder()).filePath(QStringLiteral("tour.prj"));
    dialogs.files.push_back(Dialogs::FileChoice{path, QStringLiteral("tour.prj")});
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    std::array<Images, 4> saved{};
    for (int16_t slot = 1; slot <= 3; ++slot)
        saved[size_t(slot)] = Stored(Take(slot));

    // A truncated copy is refused: the devices stay on-line with their images.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString damaged = QDir(h.AppFolder()).filePath(QStringLiteral("damaged.prj"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(whole.left(whole.size() * 2 / 3));
    out.close();
    ModVar::ParamByte(1, ParamField::InputDelayMsLow, 2) = 13;
    const auto edited = Take(1);
    dialogs.files.push_back(Dialogs::FileChoice{damaged, QStringLiteral("damaged.prj")});
    EXPECT_EQ(ModDevice::OpenProject(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral(" File wrong ")});
    ExpectImages(1, edited);
    for (int16_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Conn(slot).OnLine, -1);

    // The good file: every session ended, the saved images back byte for byte.
    std::array<int, 3> ended{};
    for (size_t i = 0; i < 3; ++i)
        ended[i] = devices[i]->amp->SessionsEnded();
    dialogs.files.push_back(Dialogs::FileChoice{path, QStringLiteral("tour.prj")});
    EXPECT_EQ(ModDevice::OpenProject(), -1);
    for (int16_t slot = 1; slot <= 3; ++slot) {
        ExpectImages(slot, saved[size_t(slot)]);
        EXPECT_EQ(devices[size_t(slot - 1)]->amp->SessionsEnded(), ended[size_t(slot - 1)] + 1);
    }
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputDelayMsLow, 2), 12);
}

TEST_F(DeviceFlows, ChangeOnAnAmplifierComesBackWithoutEcho)
{
    ConnectAll();
    auto& amp = *devices[1]->amp;
    Emulator::ChangeReports::ReportOnce(amp);
    amp.Recorder().Clear();
    const int address = ModVar::ParamFieldAddress(ParamField::OutputGain, 7);
    Emulator::ChangeReports::ChangeOnPanel(amp, address, Bytes({44}), Emulator::ChangeReports::Blocks);

    ASSERT_EQ(ModRxTx::RxTxCommand(2, CmdStatus), 0);
    const uint8_t changes = ModRxTx::RxReplyBuffer[101];
    ASSERT_EQ(changes, Emulator::ChangeReports::Blocks);
    ModAutoUpdate::SyncRequested(2, 1, 0, 0, ModRxTx::RxReplyBuffer[102], ModRxTx::RxReplyBuffer[103]);

    EXPECT_EQ(ModVar::ParamByte(2, ParamField::OutputGain, 7), 44);
    EXPECT_EQ(EncodedParams(2), ParamBlockOf(amp));
    for (uint8_t code : amp.Recorder().Codes())
        EXPECT_TRUE(ChangesNothing(code)) << int(code);
}

} // namespace
