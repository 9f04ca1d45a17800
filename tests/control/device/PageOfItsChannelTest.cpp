// A change made for one channel while the channel window's page holds another (the amplifier's
// panel switching another output's crossover, a group editing an input of another amplifier):
// the page keeps showing its own channel's values, and the changed channel's page shows the
// change once the user turns to it. Through the program's windows, against the emulator.
#include "ChannelWindowFlow.h"

#include "amp/ParamFields.h"
#include "control/app/ModMainTick.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmEditGroup.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModGroup.h"
#include "control/params/ChannelWindow.h"
#include "platform/widgets/UCCombo.h"
#include "tools/emulator/ChangeReports.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace {

using ChannelWindow::Ctl;

constexpr int InputD = 3, Output1 = 8, Output2 = 9;

class PageOfItsChannel : public ChannelWindowFlow {
protected:
    static QString ModeShown(FrmQTA8* window)
    {
        auto* combo = qobject_cast<UCCombo*>(window->Control(Ctl::UCComboXoverMode, 0));
        return combo ? combo->CaptionText() : QStringLiteral("(no mode box)");
    }
    static QString Shown(FrmQTA8* window, Ctl field, int band)
    {
        auto* edit = qobject_cast<QLineEdit*>(window->Control(field, band));
        return edit ? edit->text() : QStringLiteral("(no box)");
    }
    static int Freq(int16_t slot, int input, int band)
    {
        return ModVar::ParamByte(slot, ParamField::InputPeqFreqHigh, input, band) * 256 +
               ModVar::ParamByte(slot, ParamField::InputPeqFreqLow, input, band);
    }
};

// Output 2's crossover switched to FIR on the amplifier's panel while output 1's page (IIR) is up:
// output 1's mode box still says IIR, output 2's block in the scheme says FIR, and output 2's
// page says FIR.
TEST_F(PageOfItsChannel, AnotherOutputsCrossoverModeLeavesThePagesModeBoxAlone)
{
    FrmQTA8* window = OpenFromDeviceWindow({37});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, Output1));
    ASSERT_EQ(ModeShown(window), "IIR");
    Emulator::ChangeReports::ReportOnce(*h[1].amp);

    Emulator::ChangeReports::ChangeOnPanel(*h[1].amp, ModVar::ParamFieldAddress(ParamField::OutputXoverMode, 1), Bytes({1}),
                                           Emulator::ChangeReports::Blocks);
    ModMainTick::TimerVuMeterTimer();
    ASSERT_EQ(ModVar::ParamByte(1, ParamField::OutputXoverMode, 1), 1);   // read again

    EXPECT_EQ(ModeShown(window), "IIR");
    EXPECT_EQ(ChannelWindow::Get(Ctl::UCBlockOut, 1, ChannelWindow::Prop::BlockCaption1).toString(), "XOVER-FIR");
    ASSERT_TRUE(Choose(window, Output2));
    EXPECT_EQ(ModeShown(window), "FIR");
    ASSERT_TRUE(Choose(window, Output1));
    EXPECT_EQ(ModeShown(window), "IIR");
}

// Two amplifiers; the channel window shows input D of the first. A group of input A of the
// second, whose band 5 carries the group's filter 1, opened in its editor from its window: the
// filter's frequency typed there goes to that band of the second amplifier, and input D's page
// keeps its own bands.
TEST_F(PageOfItsChannel, AGroupEditOfAnotherAmplifiersInputLeavesThePageAlone)
{
    ListLan(1, 35);
    ListLan(2, 35);
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ConnectOne(2), ModConnect::NothingRefused);
    ASSERT_TRUE(Choose(window, InputD));
    std::map<int, QString> page;
    for (int b = 0; b < 12; ++b)
        page[b] = Shown(window, Ctl::TxtEqFreq, b);

    constexpr int Member = GroupRecord::ChannelSlot(2, 0);   // input A of the second amplifier
    GroupRecord& group = ModGroup::Groups[0];
    group.Used = -1;
    group.Name = QStringLiteral("MAINS");
    group.Row.fill(GroupRecord::NotListed);
    group.Member[Member] = -1;
    group.Row[Member] = 0;
    group.PeqCount = 12;
    group.FilterBandMap[0][Member] = 5;
    GroupWindowModel::ShowWindow(0);
    QApplication::processEvents();
    auto* groupWindow = main->findChild<FrmGroup*>();
    ASSERT_NE(groupWindow, nullptr);
    QTest::mouseClick(groupWindow, Qt::LeftButton, {}, groupWindow->PartRect(FrmGroup::Part::Edit).center());
    QApplication::processEvents();
    auto* editor = main->findChild<FrmEditGroup*>();
    ASSERT_NE(editor, nullptr);
    // The filters' rows of boxes, from the top: gain, frequency, Q; the first filter's on the left.
    std::map<int, std::map<int, QLineEdit*>> rows;
    for (QLineEdit* box : editor->findChildren<QLineEdit*>())
        if (box->isVisible())
            rows[box->y()][box->x()] = box;
    std::vector<QLineEdit*> firsts;
    for (const auto& [y, row] : rows)
        if (row.size() == 12)
            firsts.push_back(row.begin()->second);
    ASSERT_EQ(firsts.size(), 3u);
    QLineEdit* frequency = firsts[1];
    frequency->setFocus();
    QTest::keyClick(frequency, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(frequency, "5000");
    QTest::keyClick(frequency, Qt::Key_Return);

    EXPECT_EQ(Freq(2, 0, 5), 5000);
    EXPECT_NE(Freq(1, InputD, 5), 5000);
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, b), page[b]) << "band " << b;
}

} // namespace
