// Sending a stored correction from the LISTEN page to the emulated amplifier through the
// control program's real bridge: the taps and bands as the .aeq block holds them, a locked
// stage refused, an off-line amplifier refused before anything is sent.
#include "control/app/BridgeFixture.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/BlockCodec.h"

namespace {

namespace RxTx = Eqorra::ModRxTx;
namespace LP = ListenPage;
namespace S = ModAEQSession;

// Each test runs the same path: ShowEntry stores an entry and selects it on the page, a press of
// session button 4 sends it from the equalizer's thread, and the test compares the last frame in
// BridgeRxBuffer and the bytes in BridgePayload with the block read back from disk. Equalizer code
// goes through eq.Run, while the fixture's own thread plays the control program.
class ListenSendTest : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        current_ = QDir::currentPath();
        ModVar::ParamImages[Dev][1637] = 1;     // output 2 runs a FIR
    }
    void TearDown() override
    {
        // The client is released on the thread that created it, before the base fixture takes its
        // side down.
        eq.Run([] { BridgeLink::ReleaseClient(); });
        QDir::setCurrent(current_);
        BridgeFixture::TearDown();
    }
    // The equalizer connected, with one stored entry "E" of session "S" shown on the page.
    void ShowEntry(int correctionType)
    {
        ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), 0);
        const QString folder = harness.AppFolder();
        bool ready = false;
        // Results are gathered in ready and asserted after the run, because an ASSERT inside the
        // lambda would leave only the lambda. Once ready is false, the later && steps are skipped.
        eq.Run([&] {
            ModMain::SetAppRoot(folder);
            ready = ModMain::ReadAeqSnapshot();
            BridgeLink::CreateClient();
            ready = ready && BridgeLink::ConnectToServer(ModMain::BridgePort);
            QDir().mkpath(S::SessionsFolder() + "/S");
            QDir().mkpath(ModAEQProject::TmpPath(QString()));
            ready = ready && ModAEQProject::SaveIrTmp("Room", {100, 200}, {-3, -4}, {10, 20});
            DesignPage::MainSettings.SetCorrectionType(correctionType);
            DesignPage::CorrectionOptions::AeqFirTaps = {1.0, -0.5, 0.25, 0.125};
            DesignPage::CorrectionOptions::AeqIirFrequencies = {1000, 250};
            DesignPage::CorrectionOptions::AeqIirGains = {34, 20};
            DesignPage::CorrectionOptions::AeqIirQs = {12, 40};
            // The record must be on disk before LoadSessionList, so that the list finds it and row
            // 0 can be chosen.
            ready = ready && S::BuildAeqRecord(S::EntryPath("S", "E"));
            S::LoadSessionList();
            PageSelection::CurrentPage = 3;
                LP::ReInitfileListen();
            LP::RowChosen(0);
        });
        ASSERT_TRUE(ready);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
        ASSERT_TRUE(StoredAeq::Valid);
        // The button must be enabled before the send, so a later refusal comes from the send
        // itself and not from a disabled button.
        ASSERT_TRUE(LP::PageFace.sessionButtonEnabled[4]);
    }
    // Reads the expected bytes from the file, independently of what the page holds in memory. If
    // decoding fails, the test is marked failed and the block comes back empty.
    QByteArray StoredBlock()
    {
        QFile file(S::EntryPath("S", "E") + ".aeq");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto image = AeqFile::Decode(file.readAll());
        QByteArray plain;
        EXPECT_TRUE(image && BlockCodec::Decode(image->encodedBlock, plain) == 0);
        return plain;
    }
    // Copies the first n payload bytes, so n must not exceed the size of BridgePayload.
    QByteArray Payload(int n)
    {
        return QByteArray(reinterpret_cast<const char*>(RxTx::BridgePayload.data()), n);
    }

    EqorraThread eq;
    RecordingView view;

private:
    QString current_;
};

TEST_F(ListenSendTest, AllowedEntryGoesAsStoredAndCountsAsInTheAmplifier)
{
    ShowEntry(0);
    WarningDialog::WarningDontAsk = 1;
    eq.Run([] { LP::SessionButton(4); });
    const QByteArray block = StoredBlock();
    // The last two bytes give the payload length, high byte first: 0x06, 0x00 is 1536.
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 34, 0x06, 0x00}));
    // Four taps at three bytes each make the 12 bytes, which start at offset 10 of the block.
    EXPECT_EQ(Payload(12).toHex(), block.mid(10, 12).toHex());
    EXPECT_EQ(Payload(1536).mid(12), QByteArray(1524, '\0'));
    EXPECT_TRUE(LP::ListenSelection.inAmplifier);
    EXPECT_TRUE(ModAEQPlotCalcolate::IsLoadedAeq("S", "E"));
    EXPECT_TRUE(boxes.shown.empty());

    // the entry now in the amplifier cannot be sent again until another is chosen
    eq.Run([] { LP::ShowListenStatus(); });
    EXPECT_FALSE(LP::PageFace.sessionButtonEnabled[4]);
    EXPECT_TRUE(LP::PageFace.verifyEnabled[0]);
}

TEST_F(ListenSendTest, BandsOfAnIirEntryGoAsStored)
{
    ShowEntry(1);
    eq.Run([] { LP::SessionButton(4); });
    const QByteArray block = StoredBlock();
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 33, 0, 10}));
    const QByteArray bands = Payload(10);
    // The payload interleaves the bands, five bytes each, while the block keeps separate runs 50
    // bytes apart. For k = 1, payload bytes 6 to 9 match block bytes 12301, 12351, 12401 and
    // 12451.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(bands[5 * k + 1], block[12300 + k]) << k;
        EXPECT_EQ(bands[5 * k + 2], block[12350 + k]) << k;
        EXPECT_EQ(bands[5 * k + 3], block[12400 + k]) << k;
        EXPECT_EQ(bands[5 * k + 4], block[12450 + k]) << k;
    }
}

TEST_F(ListenSendTest, LockedStageIsRefusedAndTheEntryStaysOutOfTheAmplifier)
{
    // ShowEntry still finds the send button enabled with this bit set, so the lock is met only
    // when sending.
    ModVar::InfoImages[Dev][47] |= 0x80;     // the outputs' FIR locked
    ShowEntry(0);
    WarningDialog::WarningDontAsk = 1;
    eq.Run([] { LP::SessionButton(4); });
    // Had the taps gone out after the query, this byte would be 34.
    EXPECT_EQ(uint8_t(BridgeLink::BridgeRxBuffer[2]), 36);   // the lock query was the last
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The mask keeps the icon bits of the style and drops the button bits.
    EXPECT_EQ(boxes.shown[0].style & 0x70, Dialogs::Exclamation);
    EXPECT_FALSE(LP::ListenSelection.inAmplifier);
    EXPECT_FALSE(ModAEQPlotCalcolate::IsLoadedAeq("S", "E"));
}

TEST_F(ListenSendTest, OfflineAmplifierIsToldAndNothingIsSent)
{
    ShowEntry(0);
    // Set after ShowEntry, which needs a working connection.
    ModVar::DeviceConn[Dev].OnLine = 0;
    // Both ways of sending must refuse alike. The lambdas have different types, so std::function
    // gives the list a common one.
    for (auto send : {std::function<void()>([] { LP::SessionButton(4); }), std::function<void()>([] { LP::StoreFile(0); })}) {
        // Cleared each round, so the count of one below covers this send alone.
        boxes.shown.clear();
        eq.Run(send);
        EXPECT_EQ(uint8_t(BridgeLink::BridgeRxBuffer[2]), 32);   // only the state was asked
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, ModLanguage::LangText("StrMsgBox_0"));
        EXPECT_FALSE(LP::ListenSelection.inAmplifier);
    }
}

} // namespace
