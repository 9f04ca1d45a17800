// The group reset of an input from the settings window while the channel window holds the
// input: the bands go to the amplifier as the images hold them and the page shows them so.
#include "ChannelWindowFlow.h"

#include "amp/ParamBlockLayout.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmGroupParts.h"
#include "control/params/ChannelWindow.h"
#include "control/settings/FrmSettings.h"
#include "control/strip/PageSelector.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "support/ModalWindow.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

using ChannelWindow::Ctl;

constexpr int InputB = 1;

// With the level page up over input B's page, or not.
class GroupResetOnThePage : public ChannelWindowFlow, public testing::WithParamInterface<bool> {
protected:
    // Input B's band b as the amplifier holds it, byte by byte.
    int AmpByte(ParamField f, int b)
    {
        return uint8_t(h[1].amp->ReadMemory(192 + ParamBlock::Field(f).blockPos(InputB, b), 1)[0]);
    }
    void SetAmpByte(ParamField f, int b, int v)
    {
        h[1].amp->WriteMemory(192 + ParamBlock::Field(f).blockPos(InputB, b), Bytes({v}));
    }
    int PeqFrames()
    {
        int n = 0;
        for (const QByteArray& frame : h[1].amp->Frames())
            n += frame.size() > 3 && uint8_t(frame[3]) == 9;
        return n;
    }

    // The settings window opened with the channel window's tool bar button; on its GROUP RESET
    // page, input B's RESET clicked and the reset dialog's Yes with the parts it offers.
    bool ResetInputB(FrmQTA8* window)
    {
        bool asked = false;
        const bool opened = TestSupport::WithModal<FrmSettings>(
            [&] { QTest::mouseClick(window->Control(Ctl::ImageBtn, 13), Qt::LeftButton); },
            [&](FrmSettings& settings) {
                QTest::mouseClick(settings.findChild<QWidget*>("UCBtnSettings(2)")->findChild<ClickArea*>(), Qt::LeftButton);
                QWidget* page = settings.findChild<QWidget*>("FramePage(2)");
                std::vector<ClickLabel*> resets;
                for (auto* label : page->findChildren<ClickLabel*>())
                    if (label->text() == QLatin1String("RESET"))
                        resets.push_back(label);
                std::sort(resets.begin(), resets.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
                asked = resets.size() > size_t(InputB) &&
                        TestSupport::WithModal<FrmGroupParts>(
                            [&] { QTest::mouseClick(resets[size_t(InputB)], Qt::LeftButton); },
                            [](FrmGroupParts& dialog) {
                                for (auto* b : dialog.findChildren<UCButton*>())
                                    if (b->CaptionText() == QLatin1String("Yes"))
                                        QTest::mouseClick(b->findChild<ClickArea*>(), Qt::LeftButton);
                            });
                settings.reject();
            });
        return opened && asked;
    }
};

// Left on the amplifier by a group of an earlier session: bands 0, 3 and 11 of input B are the
// group's, band 3 already off; band 5 is the user's. The reset switches off bands 0 and 11, one
// band command each, and input B's page shows every band as the amplifier now holds it: the
// reset bands OFF, none of them greyed for the group any more, the frequencies as stored; the
// same when the level page was up over input B's page and the user comes back to it.
TEST_P(GroupResetOnThePage, TheInputsPageShowsItsBandsAsTheAmplifierHoldsThem)
{
    const bool fromLevelPage = GetParam();
    ListLan(1, 35);
    h[1].amp->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupMembership, InputB), Bytes({0x08, 0x09}));
    h[1].amp->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupedChannels), Bytes({1 << InputB}));
    for (int b = 0; b < 12; ++b) {
        SetAmpByte(ParamField::InputPeqFreqHigh, b, (100 * (b + 1)) >> 8);
        SetAmpByte(ParamField::InputPeqFreqLow, b, (100 * (b + 1)) & 255);
        SetAmpByte(ParamField::InputPeqGain, b, b == 3 ? 128 + 40 : 40);
    }
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, InputB));
    for (int b : {0, 3, 11})
        ASSERT_FALSE(window->Control(Ctl::TxtEqFreq, b)->isEnabled()) << "band " << b << " is the group's";
    ASSERT_TRUE(window->Control(Ctl::TxtEqFreq, 5)->isEnabled());
    if (fromLevelPage)
        ASSERT_TRUE(Choose(window, PageSelector::LevelPage));
    h[1].amp->Recorder().Clear();

    ASSERT_TRUE(ResetInputB(window));
    EXPECT_EQ(PeqFrames(), 2);
    if (fromLevelPage)
        ASSERT_TRUE(Choose(window, InputB));
    for (int b = 0; b < 12; ++b) {
        SCOPED_TRACE(b);
        const int gain = AmpByte(ParamField::InputPeqGain, b);
        EXPECT_EQ(gain, b == 0 || b == 3 || b == 11 ? 128 + 40 : 40);
        EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputPeqGain, InputB, b), gain);
        EXPECT_EQ(AmpByte(ParamField::InputPeqFreqHigh, b) * 256 + AmpByte(ParamField::InputPeqFreqLow, b), 100 * (b + 1));
        auto* freq = qobject_cast<QLineEdit*>(window->Control(Ctl::TxtEqFreq, b));
        ASSERT_NE(freq, nullptr);
        EXPECT_TRUE(freq->isEnabled());
        EXPECT_EQ(freq->text(), QString::number(100 * (b + 1)));
        EXPECT_EQ(ChannelWindow::Get(Ctl::LblEQsByp, b, ChannelWindow::Prop::Caption).toString(), gain & 128 ? "OFF" : "ON");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, GroupResetOnThePage, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "FromTheLevelPage" : "OnTheInputsPage"; });

} // namespace
