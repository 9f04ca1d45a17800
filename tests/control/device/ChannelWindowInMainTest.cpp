// The channel window in the program as a user starts it: opened from a device window it comes in
// front of the device windows with the program's icon in its title bar, and it follows the main
// tool bar's power buttons as it follows its own standby switch.
#include "ChannelWindowFlow.h"

#include "control/app/FrmPopupNoLoad.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"
#include "control/strip/ModSysCheck.h"
#include "control/strip/PageSelector.h"
#include "control/strip/UCMeterLabel.h"
#include "control/strip/UCBtnPage.h"
#include "control/params/ModFuncPages.h"
#include "control/app/FlagScope.h"
#include "control/programs/FrmStore.h"
#include "control/programs/FrmTest.h"
#include "control/settings/FrmPwd.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"
#include "control/app/OptionLists.h"
#include "control/fir/FrmFir.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"
#include "amp/ParamBlockLayout.h"
#include "amp/ParamFields.h"
#include "amp/DeviceStatusReply.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using ChannelWindow::Ctl;

class ChannelWindowInMain : public ChannelWindowFlow {
protected:
    // The output side's delay field (the first bound is the input side's).
    static QWidget* OutputDelayField(FrmQTA8* window)
    {
        QWidget* frame = window->Control(Ctl::FrameOut)->findChild<QWidget*>("DELAY");
        const auto fields = frame ? frame->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly) : QList<QLineEdit*>();
        return fields.size() == 1 ? fields[0] : nullptr;
    }

    // The output side's switch captioned so in one of its frames (the input side's answers
    // first to the control both are bound to).
    static UCButton* OutputSwitch(FrmQTA8* window, const char* frame, const char* caption)
    {
        QWidget* block = window->Control(Ctl::FrameOut)->findChild<QWidget*>(frame);
        for (auto* b : block ? block->findChildren<UCButton*>() : QList<UCButton*>())
            if (b->CaptionText() == QLatin1String(caption))
                return b;
        return nullptr;
    }

    // What amplifier 1 received since the last call: each frame's command and the bytes after
    // it, without the frame's head and check byte.
    std::vector<QByteArray> Taken()
    {
        std::vector<QByteArray> commands;
        for (const QByteArray& f : h[1].amp->Frames())
            commands.push_back(f.mid(3, f.size() - 4));
        h[1].amp->Recorder().Clear();
        return commands;
    }
    // A command of 8 parameter bytes.
    static QByteArray Command(int code, std::initializer_list<int> params)
    {
        QByteArray c = Bytes(params).prepend(char(code));
        c.append(QByteArray(9 - c.size(), '\0'));
        return c;
    }

    // A value typed over what the widget with the keyboard shows: all selected, the text, Enter.
    static void TypeOver(QWidget* to, const char* text)
    {
        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(to, QString::fromLatin1(text));
        QTest::keyClick(to, Qt::Key_Return);
    }

    // Output page `from`'s preset saved with the tool bar's save button as `name` in the
    // application folder, then loaded with its load button into output page `into`, once
    // `beforeLoad` has run there.
    void SaveThenLoadPreset(FrmQTA8* window, int from, int into, const QString& name, const std::function<void()>& beforeLoad)
    {
        const QString path = h.AppFolder() + "/" + name;
        ASSERT_TRUE(Choose(window, from));
        dialogs.files = {Dialogs::FileChoice{path, name}};
        QTest::mouseClick(window->Control(Ctl::ImageBtn, 8), Qt::LeftButton);
        ASSERT_TRUE(QFileInfo::exists(path));
        ASSERT_TRUE(Choose(window, into));
        beforeLoad();
        dialogs.files = {Dialogs::FileChoice{path, name}};
        QTest::mouseClick(window->Control(Ctl::ImageBtn, 7), Qt::LeftButton);
        QTest::qWait(20);
    }

    // The amplifier's function locks as a resynchronisation reports them (its lock bytes), shown.
    static void LockFunctions(std::initializer_list<int> functions)
    {
        uint8_t& low = ModVar::InfoImages[1][47];
        uint8_t& high = ModVar::InfoImages[1][46];
        low = high = 0;
        for (int f : functions)
            (f < 8 ? low : high) |= uint8_t(1 << (f % 8));
        ModFunc::ShowLockState(1);
    }

};

TEST_F(ChannelWindowInMain, OpensInFrontOfTheDeviceWindowsWithTheProgramsIcon)
{
    FrmQTA8* window = OpenFromDeviceWindow({35, 37, 33});
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_TRUE(sub && area);
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), sub);

    // Opening it again from another device window brings it back in front.
    QTest::mouseClick(FrmDevice::WindowOf(2)->findChild<QWidget*>("ImageEditDev"), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), sub);

    // The title bar carries the icon of the main window, not the toolkit's.
    EXPECT_FALSE(main->windowIcon().isNull());
    EXPECT_EQ(sub->windowIcon().cacheKey(), main->windowIcon().cacheKey());
}

// In the main window as it opens, 1,280 pixels wide, the eight-channel window (20,055 twips)
// opens at the area's top left with its left side in view, and the area's scroll bars reach the
// rest: scrolled to their ends, the window's right side (AEQ, standby switch, meters) and its
// bottom edge are in view.
TEST_F(ChannelWindowInMain, TheAreaScrollsToEveryPartOfTheWindow)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main->size(), QSize(1280, 800));
    auto* area = main->findChild<QMdiArea*>();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(area && sub);
    QTest::qWait(20);
    EXPECT_EQ(window->width(), 1337);
    EXPECT_EQ(sub->mapTo(area->viewport(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);

    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTest::qWait(20);
    const QRect shown = area->viewport()->rect();
    const QRect placed(sub->mapTo(area->viewport(), QPoint(0, 0)), sub->size());
    EXPECT_LE(placed.right(), shown.right());
    EXPECT_LE(placed.bottom(), shown.bottom());
    for (Ctl c : {Ctl::ImageStandBy, Ctl::UCBtnAEQ}) {
        QWidget* w = window->Control(c);
        EXPECT_TRUE(shown.contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()))) << int(c);
    }
}

// An amplifier that reports no load on outputs 1 and 3 while its channel window is open: after
// some three seconds of reports the program tells it in one information box, "No Load Detected
// on CH1 CH3 " titled "No load", and not again while the loads stay missing; the meters of the
// level page show the outputs' notices meanwhile.
TEST_F(ChannelWindowInMain, AMissingLoadIsToldOnceInAMessageBox)
{
    auto& amp = *ListLan(1, 37).amp;
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ModSysCheck::NoLoadDetection[1], 0);
    for (int o : {0, 2})
        amp.SetStatus(DeviceStatusReply::FirstKeptByte + DeviceStatusReply::NoLoadBits(o), 0x08);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.shown.empty(); }, 8000));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No Load Detected on CH1 CH3 ");
    EXPECT_EQ(dialogs.shown[0].title, "No load");
    EXPECT_EQ(dialogs.shown[0].style, Dialogs::Information);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1], (std::array<int16_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(main->findChild<FrmPopupNoLoad*>(), nullptr);

    // Ten more reports of the same losses bring no second box.
    amp.Recorder().Clear();
    auto polls = [&amp] {
        int n = 0;
        for (const QByteArray& f : amp.Frames())
            n += uint8_t(f[3]) == CmdStatus;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() >= 10; }, 5000));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The routing page draws the channels' captions in the colours of the channel table as they
// stand: input B and output 3 in the table's pure blue, input A in its red, on the window's
// near-black.
TEST_F(ChannelWindowInMain, ChannelCaptionsShowTheTablesColours)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Choose(window, 17));
    QTest::qWait(20);
    const struct {
        Ctl control;
        int index;
        int channel;   // in the colour table: inputs 0..7, outputs 8..15
    } cases[] = {{Ctl::LabelRoutIn, 1, 1}, {Ctl::LabelRoutIn, 10, 10}, {Ctl::LabelInputSrc, 1, 1}, {Ctl::LabelRoutIn, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.control) << " " << c.index);
        auto* label = qobject_cast<QLabel*>(window->Control(c.control, c.index));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        const QColor wanted = Twips::Bgr(uint32_t(OptionLists::ChannelColors[size_t(c.channel)]));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), wanted);
        const QImage drawn = label->grab().toImage();
        bool shown = false;
        for (int y = 0; y < drawn.height() && !shown; ++y)
            for (int x = 0; x < drawn.width() && !shown; ++x)
                shown = drawn.pixelColor(x, y) == wanted;
        EXPECT_TRUE(shown);
    }
}

// A bridged pair as a user meets it in the program as it starts: the amplifier's outputs 1 and 2
// are bridged, and the channel window opened from the device window shows the pair as one
// output: one wide "1 / 2" page button, a line joining the pair in the block scheme, and on the
// level page output 2's column with no fader, value or mute of its own, the other outputs whole.
TEST_F(ChannelWindowInMain, ABridgedPairShowsAsOneOutput)
{
    ListLan(1, 37).amp->WriteMemory(192 + 1766, QByteArray(1, '\x01'));
    main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_EQ(ConnectOne(1), ModConnect::NothingRefused);
    QTest::mouseClick(FrmDevice::WindowOf(1)->findChild<QWidget*>("ImageEditDev"), Qt::LeftButton);
    QTest::qWait(20);
    FrmQTA8* window = FrmQTA8::Instance();
    ASSERT_NE(window, nullptr);

    // The page selector: the pair's one button, then outputs 3 and 4.
    const PageSelector& pages = ChannelEditor::Selector();
    EXPECT_TRUE(pages.ButtonAt(8).visible);
    EXPECT_EQ(pages.ButtonAt(8).caption, QStringLiteral("1 / 2"));
    EXPECT_FALSE(pages.ButtonAt(9).visible);
    for (int o : {2, 3}) {
        EXPECT_TRUE(pages.ButtonAt(8 + o).visible) << o;
        EXPECT_EQ(pages.ButtonAt(8 + o).caption, QString::number(o + 1));
    }

    const auto choose = [window](int page) { return Choose(window, page); };

    // The block scheme marks the pair with a line beside its output numbers; outputs 3 and 4
    // have none.
    ASSERT_TRUE(choose(PageSelector::RoutingPage));
    const auto shown = [window](Ctl c, int i) { return window->Control(c, i) && window->Control(c, i)->isVisible(); };
    EXPECT_TRUE(shown(Ctl::LineBridge, 0));
    EXPECT_FALSE(shown(Ctl::LineBridge, 1));

    ASSERT_TRUE(choose(PageSelector::LevelPage));
    for (int o = 0; o < 4; ++o) {
        const int ch = 8 + o;
        EXPECT_TRUE(window->Control(Ctl::FrameGain, ch)->isVisible()) << "column of output " << o + 1;
        auto* number = qobject_cast<QLabel*>(window->Control(Ctl::Label15, ch));
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->isVisible());
        EXPECT_EQ(number->text(), QString::number(o + 1));
        for (Ctl c : {Ctl::Slider1, Ctl::GainText, Ctl::ImgMuteG})
            EXPECT_EQ(window->Control(c, ch)->isVisible(), o != 1)
                << ChannelWindow::Name(c) << " of output " << o + 1;
    }
}

TEST_F(ChannelWindowInMain, TheToolBarsPowerButtonsRedrawTheStandbyPanel)
{
    FrmQTA8* window = OpenFromDeviceWindow({33});   // the emulated amplifier starts in standby
    ASSERT_NE(window, nullptr);
    QWidget* panel = window->Control(Ctl::FrameStandByON);
    auto* standby = qobject_cast<QLabel*>(window->Control(Ctl::ImageStandBy));
    ASSERT_TRUE(panel && standby);
    const auto expectStandby = [&](bool on) {
        EXPECT_EQ(panel->isVisible(), on);
        EXPECT_EQ(window->PageButtons()->isVisible(), !on);
        EXPECT_EQ(standby->toolTip(), on ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    };
    expectStandby(true);

    QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton);
    EXPECT_EQ(h[1].amp->ReadMemory(98, 1), QByteArray(1, '\0'));
    expectStandby(false);

    // The window's own switch then needs one click.
    QTest::mouseClick(standby, Qt::LeftButton);
    EXPECT_EQ(h[1].amp->ReadMemory(98, 1), QByteArray(1, '\1'));
    expectStandby(true);

    QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton);
    expectStandby(false);
    QTest::mouseClick(main->findChild<QWidget*>("ImageStandBy"), Qt::LeftButton);
    expectStandby(true);
}

// Ctrl+A, then a negative value typed over it: the minus sign is the first character of what
// the field will hold, whatever the value selected, in every numeric field of the window; the
// gain typed so reaches the amplifier as the negative gain.
TEST_F(ChannelWindowInMain, AMinusTypedOverTheSelectedValueIsKept)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    const auto typeOver = [](QLineEdit* field, const char* typed) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromLatin1(typed));
        return field->text().toStdString();
    };
    const struct {
        int page;
        Ctl field;
        int index;
    } fields[] = {
        {PageSelector::LevelPage, Ctl::GainText, 0}, {PageSelector::LevelPage, Ctl::GainText, 16},
        {0, Ctl::GainText, 18},                      {0, Ctl::TxtEqGain, 0},
        {0, Ctl::TextDly, 0},                        {PageSelector::RoutingPage, Ctl::TextMix, 0},
        {PageSelector::RoutingPage, Ctl::TextNoiseLev, 0},
    };
    for (const auto& f : fields) {
        ASSERT_TRUE(Choose(window, f.page)) << f.page;
        auto* field = qobject_cast<QLineEdit*>(window->Control(f.field, f.index));
        ASSERT_TRUE(field && field->isVisible()) << ChannelWindow::Name(f.field) << f.index;
        EXPECT_EQ(typeOver(field, "-6"), "-6") << ChannelWindow::Name(f.field) << f.index;
    }

    // Input A's gain, typed over a positive and then over a negative value.
    ASSERT_TRUE(Choose(window, PageSelector::LevelPage));
    auto* gain = qobject_cast<QLineEdit*>(window->Control(Ctl::GainText, 0));
    Taken();
    for (const auto& [typed, code] : {std::pair{"6", 180}, std::pair{"-6", 60}, std::pair{"-3", 90}}) {
        typeOver(gain, typed);
        QTest::keyClick(gain, Qt::Key_Return);
        EXPECT_EQ(Taken(), std::vector<QByteArray>{Command(4, {0, 0, code})}) << typed;
    }
}

// A typed value the block takes as the one it already holds (snapped to its step, or held at
// the end of its range) is shown as the block holds it once Enter is pressed, as every other
// value is: the field never keeps a number the amplifier was not given. So is a typed text that
// is no number at all.
TEST_F(ChannelWindowInMain, ATypedValueIsShownAsTheBlockTookIt)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    const struct {
        int page;
        Ctl field;
        int index;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, Ctl::GainText, 18, "0.04", "0"},      {0, Ctl::GainText, 18, "-", "0"},
        {0, Ctl::NGText, 0, "-99", "-85"},        {0, Ctl::CmpText, 2, "-3", "0"},
        {0, Ctl::CmpText, 5, "-4", "0"},          {0, Ctl::TxtEqGain, 0, "0.2", "0"},
        {0, Ctl::TxtEqFreq, 1, "025", "25"},      {0, Ctl::TextDly, 0, "-5", "0"},
        {8, Ctl::CmpText, 11, "99", "12"},        {8, Ctl::LimText, 0, "99", ""},
        {8, Ctl::UCTextHpLpF, 0, "5", "20"},
        {PageSelector::LevelPage, Ctl::GainText, 0, "0.01", "0"},
        {PageSelector::RoutingPage, Ctl::TextMix, 0, "5", "0"},
        {PageSelector::RoutingPage, Ctl::TextNoiseLev, 0, "-70", "-40"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Choose(window, c.page)) << c.page;
        auto* field = qobject_cast<QLineEdit*>(window->Control(c.field, c.index));
        ASSERT_TRUE(field && field->isVisible()) << ChannelWindow::Name(c.field) << c.index;
        const std::string name = std::string(ChannelWindow::Name(c.field)) + " " + std::to_string(c.index) + " " + c.typed;
        // The second time the block surely holds the value already.
        for (int round = 0; round < 2; ++round) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            QTest::keyClick(field, Qt::Key_Return);
            QString held = ChannelWindow::Text(c.field, c.index);
            if (held.isEmpty())
                held = ChannelWindow::Get(c.field, c.index, ChannelWindow::Prop::Caption).toString();
            EXPECT_EQ(field->text().toStdString(), held.toStdString()) << name << " round " << round;
            if (*c.shown)
                EXPECT_EQ(field->text().toStdString(), c.shown) << name << " round " << round;
        }
    }
}

// The output FIR window's frequency fields, opened from the channel window's EDIT: Ctrl+A selects
// the frequency shown, and what is typed next replaces it; the key filter still refuses what is
// no whole number.
TEST_F(ChannelWindowInMain, TheFirFrequencyIsTypedOverItsSelection)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 8));
    QWidget* edit = window->Control(Ctl::UCBtnEdit);
    ASSERT_TRUE(edit && edit->findChild<ClickArea*>());
    std::vector<std::string> shown;
    const bool opened = TestSupport::WithModal<FrmFir>(
        [&] { QTest::mouseClick(edit->findChild<ClickArea*>(), Qt::LeftButton); }, [&](FrmFir& firWindow) {
        FrmFir* fir = &firWindow;
        QTest::mouseClick(fir->findChild<QWidget*>("ImgFirType0")->findChild<ClickArea*>(), Qt::LeftButton);
        auto* field = fir->findChild<QLineEdit*>("TextHpLpFir1");
        if (field && field->isVisible()) {
            for (const char* typed : {"5000", "4a.5-00"}) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QString::fromLatin1(typed));
                shown.push_back(field->text().toStdString());
                QTest::keyClick(field, Qt::Key_Return);
                shown.push_back(field->text().toStdString());
            }
        }
        fir->CloseWindow();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown, (std::vector<std::string>{"5000", "5000", "4500", "4500"}));
}

// A click on a locked block, disabled or under its cover, takes the keyboard from the field
// that had it: the channel window keeps it itself (not the frame around it, which may give it
// back to the field), and digits and Enter typed next change no field and send nothing.
TEST_F(ChannelWindowInMain, KeysTypedAfterAClickOnALockedBlockReachNoField)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 8));   // output 1
    auto* gain = qobject_cast<QLineEdit*>(window->Control(Ctl::GainText, 18));
    QWidget* delay = OutputDelayField(window);
    ASSERT_TRUE(gain && delay);
    for (bool hidden : {false, true}) {
        LockFunctions(hidden ? std::initializer_list<int>{4, 11} : std::initializer_list<int>{4});
        QWidget* clicked = window->childAt(delay->mapTo(window, delay->rect().center()));
        ASSERT_NE(clicked, nullptr);
        EXPECT_EQ(clicked->property("lockCover").toBool(), hidden);
        EXPECT_EQ(clicked->isEnabled(), hidden);

        gain->setFocus();
        QTest::keyClicks(gain, "1");
        const std::string shown = gain->text().toStdString();
        Taken();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), window) << hidden;
        EXPECT_EQ(gain->text().toStdString(), shown) << hidden;
        EXPECT_TRUE(Taken().empty()) << hidden;
    }
}

// The tool bar's "all in standby" hides the pages under the standby panel: the field being typed
// into there loses the keyboard with them, so digits and Enter typed next change nothing unseen.
TEST_F(ChannelWindowInMain, KeysTypedAfterTheToolBarsStandbyReachNoHiddenField)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    auto* gain = qobject_cast<QLineEdit*>(window->Control(Ctl::GainText, 18));
    ASSERT_NE(gain, nullptr);
    gain->setFocus();
    QTest::keyClicks(gain, "1");
    QTest::mouseClick(main->findChild<QWidget*>("ImageStandBy"), Qt::LeftButton);
    ASSERT_TRUE(window->Control(Ctl::FrameStandByON)->isVisible());
    Taken();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(!focused || focused->isVisible()) << focused->metaObject()->className();
    if (focused) {
        QTest::keyClicks(focused, "5");
        QTest::keyClick(focused, Qt::Key_Return);
    }
    for (const QByteArray& command : Taken())
        EXPECT_NE(command[0], 4) << command.toHex().toStdString();
}

// The output FIR's switches (OFF, MENU, EDIT) stand in the FIR panel of the crossover block: the
// crossover's lock greys them, the delay's does not, the delay's cover leaves them in view, and
// the output FIR's hidden lock covers the crossover block.
TEST_F(ChannelWindowInMain, TheOutputFirFollowsTheCrossoversLock)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 8));
    BlockEditors::OutXoverModeMenuItemSelected(1);   // FIR, from the crossover's mode menu
    std::vector<QWidget*> fir = {window->Control(Ctl::UCBtnFirEn, 1), window->Control(Ctl::UCBtnEdit)};
    for (auto* b : window->Control(Ctl::FrameOut)->findChildren<UCButton*>())
        if (b->CaptionText() == QLatin1String("MENU") && b->isVisible())
            fir.push_back(b);
    ASSERT_EQ(fir.size(), 3u);
    // Where a user sees the control: it, or the cover over it.
    const auto inView = [window](QWidget* w) {
        const QWidget* at = window->childAt(w->mapTo(window, w->rect().center()));
        return at == w || w->isAncestorOf(at);
    };
    const struct {
        std::initializer_list<int> locked;
        bool firUsable, firInView, delayUsable, delayInView;
    } cases[] = {
        {{4}, true, true, false, true},
        {{2}, false, true, true, true},
        {{4, 11}, true, true, false, false},
        {{2, 11}, false, true, true, true},   // the crossover's cover only with the FIR's hidden too
        {{7, 11}, true, false, true, true},
        {{}, true, true, true, true},
    };
    QWidget* delay = OutputDelayField(window);
    ASSERT_NE(delay, nullptr);
    for (const auto& c : cases) {
        LockFunctions(c.locked);
        std::string name;
        for (int f : c.locked)
            name += std::to_string(f) + " ";
        for (QWidget* w : fir) {
            EXPECT_EQ(w->isEnabled(), c.firUsable) << name;
            EXPECT_EQ(inView(w), c.firInView) << name;
        }
        EXPECT_EQ(delay->isEnabled(), c.delayUsable) << name;
        EXPECT_EQ(inView(delay), c.delayInView) << name;
    }
}

// The factory-test label: shown only in a run whose splash saw both factory-test keys; its
// click opens the factory test window for the shown amplifier, with no login, 4455 by 7140
// twips with both groups whole in it, and its "Send" writes the coefficient with command 64.
// A window the user resized takes that size again when the label opens it again.
TEST_F(ChannelWindowInMain, TheFactoryTestLabelOpensTheTestWindowAfterTheKeys)
{
    QTest::keyClick(&program.Splash(), Qt::Key_F);
    QTest::keyClick(&program.Splash(), Qt::Key_T);
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    PowerOn();
    QWidget* label = window->Control(Ctl::Label12);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(ModVar::DeviceStates[1].AdminLoggedIn, 0);

    QTest::mouseClick(label, Qt::LeftButton);
    auto* test = window->findChild<FrmTest*>();
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->isVisible());
    EXPECT_FALSE(test->isModal());
    EXPECT_EQ(test->windowTitle(), "Test");
    QTest::qWait(20);
    EXPECT_EQ(test->size(), QSize(297, 476));
    for (int g = 0; g < 2; ++g)
        for (QWidget* w : std::initializer_list<QWidget*>{test->dspType(g), test->address(g), test->dspNumber(g),
                                                          test->slider(3 * g + 2), test->byteText(3 * g + 2), test->sendButton(g)})
            EXPECT_TRUE(test->rect().contains(QRect(w->mapTo(test, QPoint()), w->size()))) << g << " " << w->metaObject()->className();
    Taken();
    QTest::mouseClick(test->sendButton(0), Qt::LeftButton);
    EXPECT_EQ(Taken(), std::vector<QByteArray>{Command(64, {15, 1, 0, 0, 0, 0, 0, 0})});

    // A second click brings the same window back.
    test->resize(500, 600);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(window->findChildren<FrmTest*>().size(), 1);
    EXPECT_TRUE(test->isVisible());
    EXPECT_EQ(test->size(), QSize(297, 476));
    test->close();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(window->findChild<FrmTest*>() && window->findChild<FrmTest*>()->isVisible());
}

TEST_F(ChannelWindowInMain, WithoutTheFactoryTestKeysTheLabelStaysHidden)
{
    QTest::keyClick(&program.Splash(), Qt::Key_F);
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    QWidget* label = window->Control(Ctl::Label12);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(label->isEnabled());
}

constexpr int Block = 192;   // the parameter block's address in the amplifier

QByteArray BlockOf(const ModVar::ParamImage& image)
{
    QByteArray block(ParamBlock::Size, '\0');
    ParamBlock::Encode(image.data(), reinterpret_cast<uint8_t*>(block.data()));
    return block;
}

// The amplifier's program changed as `change` does to its parameter image.
void ChangeProgram(Emulator::Amplifier& amp, const std::function<void(ModVar::ParamImage&)>& change)
{
    ModVar::ParamImage image{};
    const QByteArray held = amp.ReadMemory(Block, ParamBlock::Size);
    ParamBlock::Decode(reinterpret_cast<const uint8_t*>(held.constData()), image.data(), true);
    change(image);
    amp.WriteMemory(Block, BlockOf(image));
}

// A channel preset saved from output 1 loads into output 6 of an eight-output amplifier: output 6
// and the amplifier take its settings, and nothing of the fields only outputs 1 to 4 have moves.
TEST_F(ChannelWindowInMain, AChannelPresetLoadsIntoAnOutputFiveToEight)
{
    // output 1's own settings, in the amplifier
    ChangeProgram(*ListLan(1, 35).amp, [](ModVar::ParamImage& image) {
        image[PF::OutputGain] = 61;
        image[PF::OutputPeqGain + 8 * 3] = 44;
        image[PF::LimThreshold] = 90;
    });
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    PowerOn();
    QTest::qWait(20);
    ModVar::ParamImage before{};
    ASSERT_NO_FATAL_FAILURE(SaveThenLoadPreset(window, 8, 13, "Main L.och", [&] { before = ModVar::ParamImages[1]; }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
    const auto& image = ModVar::ParamImages[1];
    EXPECT_EQ(image[PF::OutputGain + 5], 61);
    EXPECT_EQ(image[PF::OutputPeqGain + 5 + 8 * 3], 44);
    EXPECT_EQ(image[PF::LimThreshold + 5], 90);
    // The fields outputs 5..8 do not have, and the other outputs, are as they were.
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(image[size_t(PF::LowBandThreshold + o)], before[size_t(PF::LowBandThreshold + o)]) << o;
        EXPECT_EQ(image[size_t(PF::SplitFreqHigh + o)], before[size_t(PF::SplitFreqHigh + o)]) << o;
        EXPECT_EQ(image[size_t(PF::SplitFreqLow + o)], before[size_t(PF::SplitFreqLow + o)]) << o;
        for (int k = 0; k < 17; ++k) {
            const size_t at = size_t(ParamBlock::Field(ParamField::OutputPresetInfo).imagePos(o, k));
            EXPECT_EQ(image[at], before[at]) << "name record of output " << o + 1;
        }
    }
    EXPECT_EQ(image[PF::DualBandBits], before[PF::DualBandBits]);
    for (const int field : {PF::OutputGain, PF::LimThreshold, PF::XoverMode})
        for (int o = 0; o < 8; ++o)
            if (o != 5)
                EXPECT_EQ(image[size_t(field + o)], before[size_t(field + o)]) << "output " << o + 1;
    // The amplifier holds what the program shows.
    EXPECT_EQ(h[1].amp->ReadMemory(Block, ParamBlock::Size), BlockOf(image));
}

// A preset saved from output 1 of an amplifier that reports a PEQ Q code beyond the program's
// table on output 3 (105) loads into output 2: the load takes output 1's fields only, so no byte
// of another output refuses the file; output 2 and the amplifier take output 1's settings and
// output 3 keeps what the amplifier holds.
TEST_F(ChannelWindowInMain, APresetLoadsWhateverTheOtherOutputsOfItsFileHold)
{
    ChangeProgram(*ListLan(1, 33).amp, [](ModVar::ParamImage& image) {
        image[PF::OutputPeqQ + 2] = 105;   // output 3, band 1
        image[PF::OutputGain] = 61;
        image[PF::OutputPeqGain + 8 * 3] = 44;
    });
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    PowerOn();
    QTest::qWait(20);
    ASSERT_NO_FATAL_FAILURE(SaveThenLoadPreset(window, 8, 9, "Front.och", [this] { Taken(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
    const auto& image = ModVar::ParamImages[1];
    EXPECT_EQ(image[PF::OutputGain + 1], 61);
    EXPECT_EQ(image[PF::OutputPeqGain + 1 + 8 * 3], 44);
    EXPECT_EQ(image[PF::OutputPeqQ + 2], 105);
    // The block went out and was applied (command 30), and the amplifier holds what the program
    // shows.
    int blockWrites = 0, applied = 0;
    for (const QByteArray& c : Taken()) {
        const int code = uint8_t(c[0]);
        blockWrites += code == 21 ? 1 : 0;
        applied += code == 30 ? 1 : 0;
    }
    EXPECT_GE(blockWrites, ParamBlock::Size / 384);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(h[1].amp->ReadMemory(Block, ParamBlock::Size), BlockOf(image));
}

// A gain typed into the channel page's own field of output 1 marks no preset changed: the main
// tick writes no mark. The level page's strip of output 1 does: its typed gain is followed by
// the mark, bit 1 of the output's preset flag byte written at 1996.
TEST_F(ChannelWindowInMain, OnlyTheLevelPagesOutputStripsMarkTheirPresetChanged)
{
    FrmQTA8* window = OpenFromDeviceWindow({33});
    ASSERT_NE(window, nullptr);
    PowerOn();
    const auto type = [](QWidget* field, const char* text) {
        field->setFocus();
        TypeOver(field, text);
    };
    // The commands of the frames received within the wait, the status polls aside.
    const auto sent = [this](int waitMs, const std::function<bool(const std::vector<int>&)>& until) {
        std::vector<QByteArray> commands;
        std::vector<int> codes;
        QTest::qWaitFor(
            [&] {
                for (const QByteArray& c : Taken())
                    if (uint8_t(c[0]) != 27) {
                        commands.push_back(c);
                        codes.push_back(uint8_t(c[0]));
                    }
                return until(codes);
            },
            waitMs);
        return commands;
    };
    const QByteArray mark = QByteArray::fromHex("15" "0007cc" "0001");   // 21: one byte at 1996
    ASSERT_TRUE(Choose(window, 8));
    Taken();
    type(window->Control(Ctl::GainText, 18), "3");
    auto commands = sent(400, [](const std::vector<int>&) { return false; });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], Command(4, {1, 0, 150}));

    ASSERT_TRUE(Choose(window, PageSelector::LevelPage));
    Taken();
    type(window->Control(Ctl::GainText, 8), "2");
    commands = sent(2000, [](const std::vector<int>& codes) { return codes.size() >= 2; });
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], Command(4, {1, 0, 140}));
    EXPECT_TRUE(commands[1].startsWith(mark)) << commands[1].toHex().toStdString();
    EXPECT_EQ(h[1].amp->ReadMemory(1996, 1)[0] & 0x02, 0x02);
}

// The GUI locked with the user password from the tool bar's GUI button disables the window's
// main area: a gain typed, a MUTE clicked and a level strip's gain typed send nothing and mark
// no preset. Store, Settings, the channel preset buttons and the other switched buttons are
// greyed and open nothing; the GUI button, the administrator login and the panel lock stay
// usable, so the user can unlock, after which the same typing sends again.
TEST_F(ChannelWindowInMain, TheGuiLockLeavesNoControlOfThePagesToSend)
{
    ListLan(1, 33).amp->WriteMemory(48, QByteArray("open12"));   // the user password
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 8));
    const auto toggleLock = [&] {
        return TestSupport::WithModal<FrmPwd>(
            [&] { QTest::mouseClick(window->Control(Ctl::ImageBtn, 4), Qt::LeftButton); },
            [](FrmPwd& prompt) {
                QTest::keyClicks(prompt.Box(), "open12");
                QTest::keyClick(prompt.Box(), Qt::Key_Return);
            });
    };
    // As a user types: a click on the field, then the keys to what has the keyboard.
    const auto type = [window](Ctl field, int index, const char* text) {
        QTest::mouseClick(window->Control(field, index), Qt::LeftButton);
        QWidget* to = window->window()->focusWidget();
        ASSERT_NE(to, nullptr);
        TypeOver(to, text);
    };
    const auto userCommands = [this] {
        std::vector<int> codes;
        for (const QByteArray& c : Taken())
            if (uint8_t(c[0]) != 27)
                codes.push_back(uint8_t(c[0]));
        return codes;
    };

    ASSERT_TRUE(toggleLock());
    ASSERT_EQ(ModVar::InfoImages[1][54], 1);
    EXPECT_EQ(h[1].amp->ReadMemory(54, 1), QByteArray(1, '\1'));
    QWidget* gain = window->Control(Ctl::GainText, 18);
    EXPECT_FALSE(gain->isEnabled()) << "greyed with its page";
    for (int button : {0, 1, 2, 3, 7, 8, 12, 13, 14, 16, 17, 18})
        EXPECT_FALSE(window->Control(Ctl::ImageBtn, button)->isEnabled()) << button;
    for (int button : {4, 5, 15})
        EXPECT_TRUE(window->Control(Ctl::ImageBtn, button)->isEnabled()) << button;
    Taken();
    // The channel preset's load asks for no file, as Store and Settings open nothing.
    const size_t asked = dialogs.fileRequests.size();
    for (int button : {7, 2, 13})
        QTest::mouseClick(window->Control(Ctl::ImageBtn, button), Qt::LeftButton);
    EXPECT_EQ(dialogs.fileRequests.size(), asked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto before = ModVar::ParamImages[1];
    ASSERT_TRUE(Choose(window, 8));
    type(Ctl::GainText, 18, "3");
    QTest::mouseClick(OutputSwitch(window, "GAIN", "MUTE")->findChild<ClickArea*>(), Qt::LeftButton);
    ASSERT_TRUE(Choose(window, PageSelector::LevelPage));
    type(Ctl::GainText, 8, "2");
    QTest::qWait(400);   // a few ticks: no preset mark follows
    EXPECT_EQ(userCommands(), std::vector<int>{});
    EXPECT_TRUE(ModVar::ParamImages[1] == before) << "nothing stored";
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[0], 0);

    ASSERT_TRUE(toggleLock());
    ASSERT_EQ(ModVar::InfoImages[1][54], 0);
    EXPECT_TRUE(gain->isEnabled());
    Taken();
    type(Ctl::GainText, 8, "2");
    QTest::mouseClick(window->Control(Ctl::ImgMuteG, 8)->findChild<ClickArea*>(), Qt::LeftButton);
    const std::vector<int> codes = userCommands();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(codes[1], 3);
}

// The channel page's MUTE shows the shown channel's mute wherever it was set: on the output page
// of amplifiers of either output count, muted and unmuted with its own clicks, from the level
// page's column and from the meter window's M while the page is up; on the input page likewise.
class ChannelPageMute : public ChannelWindowInMain, public testing::WithParamInterface<uint8_t> {
protected:
    // The button's body left of its caption, as drawn.
    static QColor Body(UCButton* b) { return b->grab().toImage().pixelColor(6, b->height() / 2); }
    static void Click(QWidget* w) { QTest::mouseClick(w->findChild<ClickArea*>(), Qt::LeftButton); }
    int MuteBit(ParamField field, int channel)
    {
        return (uint8_t(h[1].amp->ReadMemory(ModVar::ParamFieldAddress(field), 1)[0]) >> channel) & 1;
    }
    // The mute commands amplifier 1 received since the last call.
    std::vector<QByteArray> Mutes()
    {
        std::vector<QByteArray> mutes;
        for (const QByteArray& c : Taken())
            if (uint8_t(c[0]) == 3)
                mutes.push_back(c);
        return mutes;
    }
};

TEST_P(ChannelPageMute, TheButtonShowsTheChannelsMuteFromEveryPlaceThatSetsIt)
{
    FrmQTA8* window = OpenFromDeviceWindow({GetParam()});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 8));
    UCButton* mute = OutputSwitch(window, "GAIN", "MUTE");
    ASSERT_NE(mute, nullptr);
    ASSERT_TRUE(mute->isVisible());
    ASSERT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 0);
    const QColor unmuted = Body(mute);
    Mutes();

    Click(mute);
    EXPECT_EQ(Mutes(), std::vector<QByteArray>{Command(3, {1, 0, 1})});
    EXPECT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 1);
    const QColor muted = Body(mute);
    EXPECT_NE(muted, unmuted) << "the click's mute is shown";
    Click(mute);
    EXPECT_EQ(Mutes(), std::vector<QByteArray>{Command(3, {1, 0, 0})});
    EXPECT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 0);
    EXPECT_EQ(Body(mute), unmuted);

    // The level page's column, then back to the output's page.
    ASSERT_TRUE(Choose(window, PageSelector::LevelPage));
    Click(window->Control(Ctl::ImgMuteG, 8));
    EXPECT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 1);
    ASSERT_TRUE(Choose(window, 8));
    EXPECT_EQ(Body(mute), muted);

    // The meter window's M of output 1 while the output's page is up.
    QTest::mouseClick(main->findChild<ClickLabel*>("ImageButton6"), Qt::LeftButton);
    auto* meters = dynamic_cast<FrmMonitorMeter*>(ModMonitor::MeterWindow.get());
    ASSERT_NE(meters, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(meters));
    MeterFrameWidget* frame = meters->Frame(1);
    ASSERT_TRUE(frame && frame->isVisible());
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->MuteRect(8).center());
    EXPECT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 0);
    EXPECT_EQ(Body(mute), unmuted);
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->MuteRect(8).center());
    EXPECT_EQ(MuteBit(ParamField::OutputMuteBits, 0), 1);
    EXPECT_EQ(Body(mute), muted);
    meters->close();

    // The input page's button, bound to the same control, shows its own channel's.
    ASSERT_TRUE(Choose(window, 0));
    QWidget* in = window->Control(Ctl::FrameIn0)->findChild<QWidget*>("GAIN");
    UCButton* inputMute = nullptr;
    for (auto* b : in->findChildren<UCButton*>())
        if (b->CaptionText() == QLatin1String("MUTE"))
            inputMute = b;
    ASSERT_NE(inputMute, nullptr);
    EXPECT_EQ(Body(inputMute), unmuted);
    Click(inputMute);
    EXPECT_EQ(MuteBit(ParamField::InputMuteBits, 0), 1);
    EXPECT_EQ(Body(inputMute), muted);
    ASSERT_TRUE(Choose(window, 8));
    EXPECT_EQ(Body(mute), muted) << "output 1 is still muted";
}

INSTANTIATE_TEST_SUITE_P(Models, ChannelPageMute, testing::Values(uint8_t(40), uint8_t(34)),
                         [](const testing::TestParamInfo<uint8_t>& info) { return "Model" + std::to_string(info.param); });

// The input FIR's lock greys its switch and its menu, and a click on the switch sends nothing;
// the FIR+PEQ switch beside them stays free. With "NOT SHOW PARAMETER" too, the cover hides both.
TEST_F(ChannelWindowInMain, TheInputFirFollowsItsLock)
{
    FrmQTA8* window = OpenFromDeviceWindow({33});
    ASSERT_NE(window, nullptr);
    PowerOn();
    ASSERT_TRUE(Choose(window, 0));
    QWidget* polarity = window->Control(Ctl::FrameIn0)->findChild<QWidget*>("POLARITY");
    ASSERT_NE(polarity, nullptr);
    QWidget* firSwitch = window->Control(Ctl::UCBtnFirEn, 0);
    QWidget* menu = nullptr;
    for (auto* b : polarity->findChildren<UCButton*>())
        if (b->CaptionText() == QLatin1String("MENU"))
            menu = b;
    QWidget* firPeq = window->Control(Ctl::ShapeFirPeqEnable, 0);
    ASSERT_TRUE(firSwitch && menu && firPeq);
    const auto inView = [window](QWidget* w) {
        const QWidget* at = window->childAt(w->mapTo(window, w->rect().center()));
        return at == w || w->isAncestorOf(at);
    };
    const struct {
        std::initializer_list<int> locked;
        bool firUsable, inSight;
    } cases[] = {{{10}, false, true}, {{10, 11}, false, false}, {{}, true, true}};
    for (const auto& c : cases) {
        LockFunctions(c.locked);
        SCOPED_TRACE(c.locked.size());
        EXPECT_EQ(firSwitch->isEnabled(), c.firUsable);
        EXPECT_EQ(menu->isEnabled(), c.firUsable);
        EXPECT_TRUE(firPeq->isEnabled());
        EXPECT_EQ(inView(firSwitch), c.inSight);
        EXPECT_EQ(inView(menu), c.inSight);
        Taken();
        QTest::mouseClick(firSwitch->findChild<ClickArea*>(), Qt::LeftButton);
        bool fir = false;
        for (const QByteArray& command : Taken())
            fir = fir || uint8_t(command[0]) == 33;
        EXPECT_EQ(fir, c.firUsable);
        if (fir)
            QTest::mouseClick(firSwitch->findChild<ClickArea*>(), Qt::LeftButton);   // back as it was
    }
}

// A band the amplifier holds as a custom filter (a type no menu item gives) shows "Custom" whole
// inside its frame with a margin, and the side's other types take the same font.
TEST_F(ChannelWindowInMain, ACustomBandsTypeStandsWholeInItsFrameInItsRowsFont)
{
    ChangeProgram(*ListLan(1, 33).amp, [](ModVar::ParamImage& image) { image[PF::InputPeqType + 8 * 3] = 17; });
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Choose(window, 0));
    auto* custom = qobject_cast<QLabel*>(window->Control(Ctl::LblEQType, 3));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), "Custom");
    // inside the frame's border, two pixels clear of it on either side
    EXPECT_LE(QFontMetricsF(custom->font()).horizontalAdvance(custom->text()), custom->width() - 2 * (1 + 2));
    for (int k = 0; k < PF::InputBands; ++k)
        EXPECT_EQ(qobject_cast<QLabel*>(window->Control(Ctl::LblEQType, k))->font(), custom->font()) << k;
}

} // namespace

namespace {

// The level page opened on each model shows the temperatures of the amplifier's last report at
// once: the tick rests meanwhile, so nothing but the page's opening can draw them. The
// eight-output amplifier reports one per output, its fifth in the byte that also carries the HF
// limiters' bits: its 36 degrees (bits 2 and 5) light the limit lamps of outputs 3 and 6, as the
// byte is read both ways; the smaller models leave that byte 0 and no lamp lit.
TEST_F(ChannelWindowInMain, TheLevelPageShowsTheLastReportsTemperaturesAsItOpens)
{
    // The emulator's amplifiers are warm: 34, 37, 35, 38 degrees on their first four channels,
    // then 36, 34, 37, 35.
    const QStringList warm = {"34", "37", "35", "38", "36", "34", "37", "35"};
    FrmQTA8* window = OpenFromDeviceWindow({38, 33, 35});
    ASSERT_NE(window, nullptr);
    for (int16_t slot : {1, 2, 3}) {
        SCOPED_TRACE(slot);
        if (slot > 1) {
            ASSERT_EQ(ConnectOne(slot), ModConnect::NothingRefused);
            QTest::mouseClick(FrmDevice::WindowOf(slot)->findChild<QWidget*>("ImageEditDev"), Qt::LeftButton);
            QTest::qWait(20);
        }
        ASSERT_EQ(ModDevice::EditorDevice, slot);
        ASSERT_TRUE(Choose(window, 17));
        ASSERT_TRUE(QTest::qWaitFor([slot] { return ModRxTx::StatusReported[size_t(slot)]; }, 3000));
        const FlagScope rest(ModDevice::DeviceBusy);
        ASSERT_TRUE(Choose(window, 16));
        const int outputs = ModDevice::OutputCount(slot);
        const int fifth = outputs > 4 ? warm[4].toInt() : 0;
        for (int k = 0; k < outputs; ++k) {
            auto* temperature = qobject_cast<QLabel*>(window->Control(Ctl::LabelTemp, k));
            EXPECT_TRUE(temperature->isVisibleTo(window)) << k;
            EXPECT_EQ(temperature->text(), warm[k]) << "output " << k + 1;
            const auto* meter = dynamic_cast<UCMeterLabel*>(window->Control(Ctl::UCMeterLevel, 8 + k));
            ASSERT_NE(meter, nullptr);
            EXPECT_EQ(meter->LampColour(UCMeterLabel::LimitLamp), (fifth >> k) & 1 ? MeterLamps::Yellow : MeterLamps::Off)
                << "output " << k + 1;
        }
    }
}

// The device window's display reads the program the amplifier holds, and follows a recall made
// from the channel window's tool bar.
TEST_F(ChannelWindowInMain, TheDeviceWindowsDisplayShowsTheAmplifiersProgram)
{
    Emulator::Amplifier& amp = *ListLan(1, 33).amp;
    amp.WriteMemory(38, Bytes({3}));   // the amplifier is on its fourth program
    amp.WriteMemory(98, Bytes({0}));   // and switched on: its display is lit
    FrmQTA8* window = OpenFromDeviceWindow({});
    ASSERT_NE(window, nullptr);
    auto* display = FrmDevice::WindowOf(1)->findChild<QLabel*>("ImageLCD");
    ASSERT_NE(display, nullptr);
    const auto reads = [display](const QString& text) {
        return display->pixmap().toImage() == Pictures::Display(true, text, display->size()).toImage();
    };
    EXPECT_TRUE(reads("P04"));

    dialogs.answers = {Dialogs::Yes};
    const bool recalled = TestSupport::WithModal<FrmStore>(
        [&] { QTest::mouseClick(window->Control(Ctl::ImageBtn, 3), Qt::LeftButton); },
        [](FrmStore& store) {
            QListWidget* list = store.list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6)).center());
            QTest::mouseClick(store.jobButton(), Qt::LeftButton);
        });
    ASSERT_TRUE(recalled);
    EXPECT_EQ(ModVar::InfoImages[1][38] & 127, 6);
    EXPECT_TRUE(reads("P07"));
}

} // namespace
