// The upload of a correction to the amplifier channel against the control program's real bridge
// server in this process, with an emulated amplifier: the FIR and IIR payloads byte for byte,
// the lock refusals, and a failed query or send reported with no success message.
#include "equalizer/app/EqorraOnBridge.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQDevice.h"

namespace {

namespace RxTx = Eqorra::ModRxTx;
namespace D = ModAEQDevice;

QByteArray Payload(int n)
{
    return QByteArray(reinterpret_cast<const char*>(RxTx::BridgePayload.data()), n);
}

TEST(UploadPayloads, TapWordsAreScaledToAPeakOfFourAndRoundedHalfToEven)
{
    struct Case {
        std::vector<double> taps;
        size_t index;
        int32_t word;
    } const cases[] = {
        {{1.0, -1.0, 2.0}, 0, 0x200000},           // peak 2: unscaled
        {{1.0, -1.0, 2.0}, 1, -0x200000},          // bytes E0 00 00
        {{-8.0, 1.0}, 0, -0x800000},               // scaled by 0.5: bytes 80 00 00
        {{8.0, 1.0}, 0, 0x7FFFFF},                 // +4.0 does not fit: the largest word
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::TapWord(c.taps[c.index], D::TapScale(c.taps)), c.word) << c.taps[c.index];
    EXPECT_EQ(D::TapWord(2.5 / 2097152, 1), 2);     // halves to even
    EXPECT_EQ(D::TapWord(3.5 / 2097152, 1), 4);
}

class UploadTest : public EqorraOnBridge {
protected:
    void SetUp() override
    {
        EqorraOnBridge::SetUp();
        current_ = QDir::currentPath();
        ModVar::ParamImages[Dev][1637] = 1;     // output 2 runs a FIR
    }
    void TearDown() override
    {
        QDir::setCurrent(current_);
        EqorraOnBridge::TearDown();
    }
    void Upload(int16_t channel, int16_t selector)
    {
        eq.Run([=] { D::UploadAeq(ModMain::AeqDeviceIndex, channel, selector); });
    }

    RecordingView view;

private:
    QString current_;
};

TEST_F(UploadTest, FirTapsGoAsTwentyFourBitWordsPaddedToFiveHundredTwelve)
{
    LaunchAndConnect();
    WarningDialog::WarningDontAsk = 1;
    DesignPage::CorrectionOptions::AeqFirTaps.assign(300, 0.0);
    DesignPage::CorrectionOptions::AeqFirTaps[0] = 1.0;
    DesignPage::CorrectionOptions::AeqFirTaps[299] = -0.5;
    Upload(OutputChannel, D::UploadFir);
    EXPECT_EQ(D::UploadCancelled, 0);
    const QByteArray payload = Payload(1536);
    EXPECT_EQ(payload.left(3).toHex(), "200000");
    EXPECT_EQ(payload.mid(897, 3).toHex(), "f00000");
    EXPECT_EQ(payload.mid(900), QByteArray(636, '\0'));
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 34, 0x06, 0x00}));
    ASSERT_EQ(boxes.shown.size(), 1u);                   // the success message
    EXPECT_EQ(boxes.shown[0].style & 0x70, Dialogs::Information);

    // more than 512 taps: only the first 512 are sent
    DesignPage::CorrectionOptions::AeqFirTaps.assign(600, 0.25);
    boxes.shown.clear();
    Upload(OutputChannel, D::UploadFir);
    EXPECT_EQ(Payload(1536).right(3).toHex(), "080000");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(UploadTest, IirBandsAreCutToTheChannelAndUnusedOnesResetOnRequest)
{
    LaunchAndConnect(2);     // input C: 12 bands
    DesignPage::CorrectionOptions::AeqIirFrequencies = {1000, 2000, 300, 40, 5000};
    DesignPage::CorrectionOptions::AeqIirGains = {20, 40, 30, 10, 35};
    DesignPage::CorrectionOptions::AeqIirQs = {16, 30, 5, 1, 60};
    DesignPage::CorrectionOptions::ResetUnusedFilters = 1;
    Upload(2, D::UploadIir);
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 33, 0, 60}));
    const QByteArray bands = Payload(60);
    EXPECT_EQ(bands.left(10).toHex(), "0003e8101400" "07d0" "1e28");
    for (int b = 5; b < 12; ++b)
        EXPECT_NE(uint8_t(bands[5 * b + 4]) & 0x80, 0) << b;   // bypassed, the rest kept
    DesignPage::CorrectionOptions::ResetUnusedFilters = 0;
    Upload(2, D::UploadIir);
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 33, 0, 25}));
    EXPECT_EQ(D::UploadCancelled, 0);
}

TEST_F(UploadTest, OutputsTakeEightBandsAndTheCrossoverWarningCanCancel)
{
    LaunchAndConnect();
    DesignPage::CorrectionOptions::AeqIirFrequencies.assign(10, 1000);
    DesignPage::CorrectionOptions::AeqIirGains.assign(10, 30);
    DesignPage::CorrectionOptions::AeqIirQs.assign(10, 16);
    Upload(OutputChannel, D::UploadIir);
    EXPECT_EQ(BridgeLink::BridgeRxBuffer.left(5), Frame({Dev, 0x60, 33, 0, 40}));

    // the warning before taps go to a crossover-FIR output: closed without yes, nothing is sent
    DesignPage::CorrectionOptions::AeqFirTaps.assign(4, 0.1);
    BridgeLink::BridgeRxBuffer.clear();
    boxes.shown.clear();
    Upload(OutputChannel, D::UploadBoth);
    EXPECT_EQ(D::UploadCancelled, -1);
    EXPECT_EQ(uint8_t(BridgeLink::BridgeRxBuffer[2]), 36);     // only the lock query went
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(UploadTest, LockedPartsAreRefusedAndAFailedQueryOrSendIsNoSuccess)
{
    ModVar::InfoImages[Dev][47] |= 0x80;     // the outputs' FIR locked: lock byte 2
    LaunchAndConnect();
    WarningDialog::WarningDontAsk = 1;
    DesignPage::CorrectionOptions::AeqFirTaps.assign(4, 0.1);
    DesignPage::CorrectionOptions::AeqIirFrequencies = {1000};
    DesignPage::CorrectionOptions::AeqIirGains = {30};
    DesignPage::CorrectionOptions::AeqIirQs = {16};
    for (int16_t selector : {D::UploadFir, D::UploadBoth}) {
        boxes.shown.clear();
        D::UploadCancelled = 0;
        Upload(OutputChannel, selector);
        EXPECT_EQ(D::UploadCancelled, -1) << selector;
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].style & 0x70, Dialogs::Exclamation);
    }
    boxes.shown.clear();
    D::UploadCancelled = 0;
    Upload(OutputChannel, D::UploadIir);
    EXPECT_EQ(D::UploadCancelled, 0);
    EXPECT_EQ(boxes.shown.size(), 1u);                 // success

    // on the LISTEN page no success message
    eq.Run([] { PageSelection::CurrentPage = 3; });
    StoredAeq::Frequencies = {500};
    StoredAeq::Gains = {30};
    StoredAeq::Qs = {16};
    boxes.shown.clear();
    Upload(OutputChannel, D::UploadIir);
    EXPECT_TRUE(boxes.shown.empty());
    eq.Run([] { PageSelection::CurrentPage = 2; });

    // the bridge gone: the lock cannot be read, the upload is refused with the reason
    server.DisconnectClient(Dev);
    ASSERT_TRUE(eq.SpinUntil([] { return ModMain::BridgeConnected == 0; }));
    boxes.shown.clear();
    Upload(OutputChannel, D::UploadIir);
    EXPECT_EQ(D::UploadCancelled, -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style & 0x70, Dialogs::Exclamation);
}

TEST_F(UploadTest, TapsTheControlProgramRefusesAreReportedNotPraised)
{
    ModVar::ParamImages[Dev][1637] = 3;      // a mode the equalizer offers taps to, the amplifier not
    LaunchAndConnect();
    DesignPage::CorrectionOptions::AeqFirTaps.assign(4, 0.1);
    Upload(OutputChannel, D::UploadFir);
    EXPECT_EQ(D::UploadCancelled, -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style & 0x70, Dialogs::Exclamation);
    EXPECT_EQ(boxes.shown[0].text, RxTx::FailureText());
}

} // namespace
