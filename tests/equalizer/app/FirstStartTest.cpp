// Eqorra as a new user first meets it: launched by the control program for an emulated
// amplifier's output, through the program's own start-up on an application folder that holds
// only what the install puts there, with a JACK room as the sound card. The sound-card boxes
// offer the drivers at once, every caption of the AEQ page's panels carries its text, and the
// plots' trace selectors name their traces and tick what the plots draw.
#include "ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/JackRoom.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UCSelTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

namespace {

namespace A = ModAEQAsio;
using C = SetupControl;
using T = CaptionTarget;

class FirstStartTest : public LaunchedEqorra {
protected:
    void SelectPage(int page)
    {
        emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl(int(C::UCBtnSelPage0) + page)))->Click();
    }

    ComboFieldBase* Combo(int k) const
    {
        const C combos[] = {C::UCComboAsio0, C::UCComboAsio1, C::UCComboAsio2, C::UCComboAsio3, C::UCComboAsio4, C::UCComboAsio5};
        return qobject_cast<ComboFieldBase*>(window->SetupWidget(combos[k]));
    }

    // Opens sound-card box k's menu as its click does and picks the item named name.
    void Pick(int k, const QString& name)
    {
        ASSERT_TRUE(Combo(k)->myEnable) << k;
        ASSERT_TRUE(MeasurePage::UCComboAsio_Click(k)) << k;
        QStringList items;
        for (const PopupMenuItem& item : PopupRouting::MenuAsio.items)
            items << item.caption;
        const int index = int(items.indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString() << " not in " << items.join(", ").toStdString();
        MeasurePage::MenuAsioItem_Click(index);
    }

    // Every row the selector of plot shows names its trace, in its colour, and is ticked just
    // when the plot draws the trace.
    static void ExpectSelectorMatchesPlot(UCPlotCalcolate& plot, const char* where)
    {
        const int type = plot.Logic().ucPlotType();
        const auto& list = plot.TraceModel().TraceList(type);
        const std::vector<int> drawn = plot.Logic().DrawnSlots(type);
        const auto& rows = plot.TraceSelector()->Selection().face().rows;
        int shown = 0;
        for (size_t slot = 0; slot < list.size() && slot < rows.size(); ++slot) {
            if (!rows[slot].visible)
                continue;
            ++shown;
            EXPECT_FALSE(rows[slot].name.isEmpty()) << where << " slot " << slot;
            EXPECT_EQ(rows[slot].name, list[slot].Name) << where << " slot " << slot;
            EXPECT_NE(rows[slot].color, 0u) << where << " slot " << slot;
            EXPECT_EQ(rows[slot].color, list[slot].Color) << where << " slot " << slot;
            const bool isDrawn = std::find(drawn.begin(), drawn.end(), int(slot)) != drawn.end();
            EXPECT_EQ(rows[slot].checked, isDrawn) << where << " slot " << slot << " " << list[slot].Name.toStdString();
        }
        EXPECT_GT(shown, 1) << where;
    }

    JackRoom room;
};

TEST_F(FirstStartTest, SoundCardBoxesOfferTheDriversAndAChoiceOpensTheMeasurement)
{
    // the room first: the sound-card list is read when the window loads
    QString why;
    ASSERT_TRUE(room.Start({1.0}, &why)) << why.toStdString();
    Start();
    EXPECT_FALSE(QFile::exists(ModAEQProject::TmpPath(QStringLiteral("Asio.tmp"))));
    EXPECT_EQ(A::AsioDriverIndex, -1);
    // both driver boxes can be opened, the channel boxes wait for a driver
    for (int k : {0, 3})
        EXPECT_TRUE(Combo(k)->myEnable) << k;
    for (int k : {1, 2, 4, 5})
        EXPECT_FALSE(Combo(k)->myEnable) << k;

    // the driver on the IR page, the channels on the LISTEN page: both pages show them
    Pick(0, QStringLiteral("JACK Audio Connection Kit"));
    Pick(4, room.Channel());
    Pick(5, room.Channel());
    for (int k : {0, 3})
        EXPECT_EQ(Combo(k)->CaptionText(), "JACK Audio Connection Kit");
    for (int k : {1, 2, 4, 5})
        EXPECT_EQ(Combo(k)->CaptionText(), room.Channel()) << k;

    // MEASURE now opens the measurement window instead of asking for a driver
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* measure = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget())) {
            opened = true;
            measure->close();
        }
    });
    poll.start(20);
    SelectPage(1);
    emit qobject_cast<UCButton*>(window->SetupWidget(C::UCBtnAsio0))->Click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

// The control-panel button on the IR and the LISTEN page: nothing while no driver is chosen,
// then the chosen driver's devices (on Linux there is no driver panel), the room among them.
TEST_F(FirstStartTest, ControlPanelButtonsShowTheChosenDriversDevices)
{
    QString why;
    ASSERT_TRUE(room.Start({1.0}, &why)) << why.toStdString();
    Start();
    const auto press = [this](int page, C button) {
        SelectPage(page);
        emit qobject_cast<UCButton*>(window->SetupWidget(button))->Click();
    };
    press(1, C::UCBtnCtrlPnl0);
    press(3, C::UCBtnCtrlPnl1);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();

    Pick(0, QStringLiteral("JACK Audio Connection Kit"));
    press(1, C::UCBtnCtrlPnl0);
    press(3, C::UCBtnCtrlPnl1);
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.texts().join(" | ").toStdString();
    for (const Dialogs::MessageRequest& box : boxes.shown) {
        EXPECT_EQ(box.title, "Sound card");
        EXPECT_TRUE(box.text.startsWith("JACK Audio Connection Kit\n")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(room.Device() + QStringLiteral(": 1 inputs, 1 outputs, 48000 Hz"))) << box.text.toStdString();
    }
}

// The captions of the AEQ page's panels, as the window's texts give them (the units as the
// boxes take their numbers), each wide enough for its text.
TEST_F(FirstStartTest, AeqPanelsCarryEveryCaption)
{
    Start();
    SelectPage(2);
    const std::vector<std::pair<T, QString>> captions = {
        {T::Label1, "MAGN"},
        {T::Label3, "PHASE"},
        {T::Label6_1, "Level [dB]"},
        {T::Label6_12, "SEGMENTS"},
        {T::Label6_13, "PEQ"},
        {T::Label6_18, "PEQ"},
        {T::Label6_6, "Max Boost [dB]"},
        {T::LabelOptionCorr0, "MAGN"},
        {T::LabelOptionCorr1, "PHASE"},
        {T::Label6_4, "Min Freq [Hz]"},
        {T::Label6_5, "Max Freq [Hz]"},
        {T::Label6_11, "Min Freq [Hz]"},
        {T::Label6_10, "Max Freq [Hz]"},
        {T::Label6_0, "Taps"},
        {T::Label6_2, "Latency [ms]"},
        {T::Label6_3, "Auto Latency"},
        {T::LabelCheckMinPhase, "Minimum Phase"},
        {T::LabelCheckLinearPhase, "Linear Phase"},
        {T::LabelCheckMinLatency, "Minimize Latency"},
        {T::LabelCheckMinError, "Minimize Error"},
        {T::Label6_8, "Nr. Filters"},
        {T::LabelOptionIIR, "Reset unused filters"},
    };
    for (const auto& [target, text] : captions) {
        auto* label = qobject_cast<QLabel*>(window->CaptionWidget(target));
        ASSERT_NE(label, nullptr) << WindowTexts::Name(target);
        // an option's caption follows its check mark
        EXPECT_TRUE(label->text().endsWith(text)) << WindowTexts::Name(target) << ": " << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << WindowTexts::Name(target);
    }
}

// The default shown traces on a first start: the design plots draw IR, IR-C and IR-C Win over
// time and IR-CS with IR-CS Equalized otherwise, the listen plots their own catalogue's.
TEST_F(FirstStartTest, TraceSelectorsNameTheTracesAndTickWhatThePlotsDraw)
{
    Start();
    SelectPage(2);
    for (int k = 0; k < 3; ++k) {
        auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(FirstPlot(PlotFamily::Design) + k));
        ASSERT_NE(plot, nullptr);
        ExpectSelectorMatchesPlot(*plot, "design");
    }
    SelectPage(3);
    for (int k = 0; k < 3; ++k) {
        auto* plot = dynamic_cast<UCPlotListen*>(window->Item(FirstPlot(PlotFamily::Listen) + k));
        ASSERT_NE(plot, nullptr);
        ExpectSelectorMatchesPlot(*plot, "listen");
    }
    auto* magnitude = dynamic_cast<UCPlotListen*>(window->Item(FirstPlot(PlotFamily::Listen) + 1));
    EXPECT_EQ(magnitude->Logic().DrawnSlots(1), (std::vector<int>{1, 7}));   // IR-CS, then IR-CS Equalized on top
}


// Without a sound server or device, the IR and LISTEN pages tell why, whole, in the place of the
// channel boxes, at the window's first size and at a large one.
TEST_F(FirstStartTest, NoSoundCardIsToldWholeOnThePages)
{
    Start();
    const QString why = A::NoSoundCardText();
    if (why.isEmpty())
        GTEST_SKIP() << "this machine lists a sound card";
    for (QSize size : {window->size(), QSize(2400, 1500)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        for (int page : {1, 3}) {
            SelectPage(page);
            SCOPED_TRACE(std::to_string(page) + " at " + std::to_string(size.width()));
            QLabel* shown = nullptr;
            for (auto* label : window->findChildren<QLabel*>(QStringLiteral("LabelNoSoundCard")))
                if (label->isVisible())
                    shown = label;
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text(), why);
            EXPECT_LE(shown->heightForWidth(shown->width()), shown->height());
            // nothing of it lies outside its panel or the column
            QRect seen(shown->mapTo(window.get(), QPoint(0, 0)), shown->size());
            for (QWidget* p = shown->parentWidget(); p && p != window.get(); p = p->parentWidget())
                seen &= QRect(p->mapTo(window.get(), QPoint(0, 0)), p->size());
            EXPECT_EQ(seen.size(), shown->size());
            EXPECT_EQ(Combo(page == 1 ? 0 : 3)->CaptionText(), A::NoSoundCardCaption());
            EXPECT_FALSE(Combo(page == 1 ? 1 : 4)->isVisible());
        }
    }
}

} // namespace
