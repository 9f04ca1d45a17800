// The output crossover's MIR and FIR as a user makes them in the channel window, against the
// emulator: the response the plot reads out for a MIR crossover stands at its corners, and a FIR
// stored from the output FIR window is the one the amplifier then runs on that output.
#include "ChannelWindowFlow.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/ParamBlockLayout.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModVar.h"
#include "control/fir/FrmFir.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/FrmViewGraph.h"
#include "control/plots/UCPlot.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"
#include "support/ModalWindow.h"
#include "tools/emulator/FirApply.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

// Named: the test program is built as one unit with its neighbours' unnamed namespaces.
namespace FirMirWindowTest {

using ChannelWindow::Ctl;

constexpr int Output1 = 8;

struct XoverCase {
    const char* name;
    uint8_t model;
    const char* mode;   // as the CROSSOVER box's menu names it
};

class FirMirWindow : public ChannelWindowFlow {
protected:
    // A box of the crossover block clicked and its menu item chosen.
    static bool ChooseIn(FrmQTA8* window, Ctl box, int index, const char* caption)
    {
        QWidget* w = window->Control(box, index);
        auto* area = w ? w->findChild<ClickArea*>() : nullptr;
        return area && TestSupport::ChooseFromMenu(area, area->rect().center(), QString::fromLatin1(caption));
    }

    static bool TypeInto(FrmQTA8* window, Ctl field, int index, const char* text)
    {
        auto* edit = qobject_cast<QLineEdit*>(window->Control(field, index));
        if (!edit || !edit->isVisible())
            return false;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }

    struct Reading {
        double db, hz;
    };
    // What the plot reads out while the pointer is held down at each pixel column of its picture.
    static std::vector<Reading> ReadAcross(UCPlot* plot)
    {
        std::vector<Reading> readings;
        const QRect pic = plot->PicRect();
        static const QRegularExpression shape(QStringLiteral("^(-?[0-9.,]+)dB; ([0-9.,]+)Hz$"));
        for (int x = 1; x < pic.width() - 1; ++x) {
            const QPoint at = pic.topLeft() + QPoint(x, pic.height() / 2);
            QTest::mousePress(plot, Qt::LeftButton, {}, at);
            const QRegularExpressionMatch m = shape.match(plot->ReadoutText());
            QTest::mouseRelease(plot, Qt::LeftButton, {}, at);
            if (m.hasMatch())
                readings.push_back({m.captured(1).replace(',', '.').toDouble(), m.captured(2).replace(',', '.').toDouble()});
        }
        return readings;
    }

    // Where the read-out crosses -6 dB below (rising) or above (falling) `split` Hz, between the
    // two columns around it.
    static double MinusSixAt(const std::vector<Reading>& readings, double split, bool below)
    {
        constexpr double level = -6.02;
        for (size_t k = 1; k < readings.size(); ++k) {
            const Reading& a = readings[k - 1];
            const Reading& b = readings[k];
            if ((b.hz < split) != below || (a.hz < split) != below)
                continue;
            if ((a.db < level) == (b.db < level) || a.db == b.db)
                continue;
            const double t = (level - a.db) / (b.db - a.db);
            return a.hz * std::pow(b.hz / a.hz, t);
        }
        return 0;
    }
};

class CrossoverPlot : public FirMirWindow, public ::testing::WithParamInterface<XoverCase> {};

// Output 1's crossover set in the window: the mode, -24 dB/oct LR on both filters, 1000 Hz high-pass
// and 5000 Hz low-pass typed in. The plot's read-out, the pointer held down along it, crosses
// -6 dB at 1000 and 5000 Hz in the MIR as in the IIR (the output's gain at 0 dB), and so does
// the curve of the response window its VIEW opens.
TEST_P(CrossoverPlot, StandsSixDecibelsDownAtItsCorners)
{
    const XoverCase& c = GetParam();
    FrmQTA8* window = OpenFromDeviceWindow({c.model});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, Output1));
    if (std::string(c.mode) != "IIR") {
        ASSERT_TRUE(ChooseIn(window, Ctl::UCComboXoverMode, 0, c.mode));
    }
    ASSERT_EQ(ModVar::ParamByte(1, ParamField::OutputXoverMode, 0), std::string(c.mode) == "MIR" ? 2 : 0);
    for (int filter : {0, 1})
        ASSERT_TRUE(ChooseIn(window, Ctl::UCComboHpLpS, filter, "-24dB/oct LR")) << filter;
    ASSERT_TRUE(TypeInto(window, Ctl::UCTextHpLpF, 0, "1000"));
    ASSERT_TRUE(TypeInto(window, Ctl::UCTextHpLpF, 1, "5000"));

    auto* plot = qobject_cast<UCPlot*>(window->Control(Ctl::UCPlot1));
    ASSERT_NE(plot, nullptr);
    const std::vector<Reading> readings = ReadAcross(plot);
    ASSERT_GT(readings.size(), 100u);
    EXPECT_NEAR(MinusSixAt(readings, 2236, true), 1000, 20);
    EXPECT_NEAR(MinusSixAt(readings, 2236, false), 5000, 100);

    // The response window the plot's VIEW opens draws output 1 from the same curve.
    UCButton* view = nullptr;
    for (UCButton* b : plot->findChildren<UCButton*>())
        if (b->CaptionText() == QLatin1String("VIEW"))
            view = b;
    ASSERT_TRUE(view && view->findChild<ClickArea*>());
    std::vector<Reading> drawn;
    const bool opened = TestSupport::WithModal<FrmViewGraph>(
        [&] { QTest::mouseClick(view->findChild<ClickArea*>(), Qt::LeftButton); }, [&](FrmViewGraph& w) {
            const Curve& curve = ResponseCurves::ViewAllMagnitude[Output1];
            for (int k = 1; k < Curve::Size(); ++k)
                drawn.push_back({curve[k], ResponseGrid::GridFrequency[size_t(k)]});
            w.close();
        });
    ASSERT_TRUE(opened);
    EXPECT_NEAR(MinusSixAt(drawn, 2236, true), 1000, 5);
    EXPECT_NEAR(MinusSixAt(drawn, 2236, false), 5000, 25);
}

const XoverCase XoverCases[] = {
    {"Model35Mir", 35, "MIR"},
    {"Model33Mir", 33, "MIR"},
    {"Model35Iir", 35, "IIR"},
};

INSTANTIATE_TEST_SUITE_P(Modes, CrossoverPlot, ::testing::ValuesIn(XoverCases),
                         [](const ::testing::TestParamInfo<XoverCase>& info) { return std::string(info.param.name); });

// Output 1's FIR window opened with the page's EDIT, a low-pass designed there and stored: the
// command that closes the store names output 1 ([1, 0]), and the amplifier runs the stored taps
// on output 1 while input B runs nothing new.
TEST_F(FirMirWindow, AFirStoredOnOutputOneRunsOnOutputOne)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, Output1));
    QWidget* edit = window->Control(Ctl::UCBtnEdit);
    ASSERT_TRUE(edit && edit->findChild<ClickArea*>());
    Emulator::Amplifier& amp = *h[1].amp;
    amp.Recorder().Clear();
    const bool opened = TestSupport::WithModal<FrmFir>(
        [&] { QTest::mouseClick(edit->findChild<ClickArea*>(), Qt::LeftButton); }, [&](FrmFir& fir) {
            QTest::mouseClick(fir.findChild<QWidget*>("ImgFirType0")->findChild<ClickArea*>(), Qt::LeftButton);
            QTest::mouseClick(fir.findChild<QWidget*>("ImageBtnStore")->findChild<ClickArea*>(), Qt::LeftButton);
            if (fir.isVisible())
                fir.CloseWindow();
        });
    ASSERT_TRUE(opened);

    std::vector<QByteArray> applies;
    for (const QByteArray& f : amp.Frames())
        if (uint8_t(f[3]) == CmdTakeOver)
            applies.push_back(f.mid(4, 8));
    EXPECT_EQ(applies, std::vector<QByteArray>{QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8)});

    const QByteArray stored = amp.ReadMemory(DeviceMemoryMap::FirAddress(Output1), DeviceMemoryMap::FirChannelBytes);
    EXPECT_NE(stored, QByteArray(DeviceMemoryMap::FirChannelBytes, '\0'));
    amp.With([&](Emulator::AmpState& s) {
        EXPECT_EQ(Emulator::FirApply::Running(s, Output1), stored);
        EXPECT_TRUE(Emulator::FirApply::Running(s, 1).isEmpty());
    });
}

} // namespace FirMirWindowTest
