// The auto-switch editor's logic on an emulated 8-channel amplifier: gains (command 4, p1 = 5)
// with their links, typed gains, the enable (command 42), the source pop-up's items, and a
// refresh for another amplifier ignored; the channel window's EDIT button opening the editor
// in the running program.
#include "control/params/ParamsFixture.h"

#include "control/app/ModMainMenus.h"
#include "control/app/PopupMenus.h"
#include "control/channel_window/SourceEditors.h"
#include "control/device/ModCommon.h"
#include "control/strip/AutoswitchEditor.h"
#include "control/strip/FrmEditAutoswitch.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickArea.h"
#include "control/strip/UCShapeText.h"
#include "control/app/MDIFrmMain.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

namespace {

using namespace AutoswitchEditor;

class AutoswitchTest : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        PopupMenus::CreatePeqAndSourceMenus();   // the start-up makes the pop-up menus' items
        OpenEditor(0);
    }
    QStringList Shown() const
    {
        QStringList items;
        for (const auto& item : PopupMenus::SourceMenu.items)
            if (item.visible)
                items << item.caption + (item.checked ? "*" : "");
        return items;
    }
};

struct SeenEditor : View {
    std::vector<int16_t> shown;
    void ShowDevice(int16_t device) override { shown.push_back(device); }
    ViewRegistration<View> registration{Window, this};
};

TEST_F(AutoswitchTest, GainsAreSentAndGivenToLinkedInputs)
{
    // Input C analog (k = 2) paired with D: both get the gain.
    Link(0, {2, 3}, 2);
    SetGain(Dev, 2, 118);
    EXPECT_EQ(I(148 + 2), 118);
    EXPECT_EQ(I(148 + 3), 118);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(4, {5, 2, 118}), Cmd(4, {5, 3, 118})}));
    EXPECT_EQ(GainText(Dev, 2), "-12.2");

    // Input H on DANTE (k = 23) paired with G: index 22 too.
    Link(0, {6, 7}, 2);
    SetGain(Dev, 23, 240);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(4, {5, 23, 240}), Cmd(4, {5, 22, 240})}));
    EXPECT_EQ(GainText(Dev, 23), "0");

    Dialogs::Scripted boxes;
    const struct {
        const char* typed;
        int index;
    } typed[] = {{"-5.04", 190}, {"3", 240}, {"-30", 0}, {"-23,8", 2}};
    for (const auto& t : typed) {
        EXPECT_TRUE(TypedGain(Dev, 0, QString::fromLatin1(t.typed))) << t.typed;
        EXPECT_EQ(I(148), t.index) << t.typed;
    }
    EXPECT_EQ(GainText(Dev, 0), "-23.8");
    Received();
    for (const char* bad : {"-", ",", ""}) {
        EXPECT_FALSE(TypedGain(Dev, 0, QString::fromLatin1(bad)));
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, "Wrong value");
        EXPECT_EQ(boxes.shown.back().title, "GAIN");
    }
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(I(148), 2);
}

TEST_F(AutoswitchTest, EnableToggleSendsCommand42)
{
    I(62) = 0;
    ToggleEnable(Dev);
    EXPECT_TRUE(Enabled(Dev));
    ToggleEnable(Dev);
    EXPECT_FALSE(Enabled(Dev));
    I(62) = 7;   // not a value the amplifier should report: shown off, a click turns it on
    ToggleEnable(Dev);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(42, {1}), Cmd(42, {0}), Cmd(42, {1})}));
}

TEST_F(AutoswitchTest, SourceMenusOfferWhatTheAmplifierHas)
{
    ModVar::DeviceConn[Dev].ModelFlagA = 1;   // a digital input
    I(61) = 1;                                // a DANTE board
    P(PF::InputSource + 0) = 1;               // primary: Digital
    uint8_t& priority = I(ParamDeps::PriorityOffset(0, 1));
    priority = 2 | (3 << 2);                  // second DANTE, third None
    PrepareSourceMenu(Dev, 0, 0);
    EXPECT_EQ(Shown(), QStringList({"Analog", "Digital*", "DANTE"}));
    PrepareSourceMenu(Dev, 0, 1);
    EXPECT_EQ(Shown(), QStringList({"Analog", "DANTE*", "None"}));
    PrepareSourceMenu(Dev, 0, 2);
    EXPECT_EQ(Shown(), QStringList({"Analog", "DANTE", "None*"}));
    EXPECT_EQ(ModMainMenus::SourceMenuOwner, 1);

    I(61) = 0;   // no DANTE: never offered
    PrepareSourceMenu(Dev, 0, 1);
    EXPECT_EQ(Shown(), QStringList({"Analog", "None"}));

    // Choosing the stored value does nothing; another value is stored and sent.
    PrepareSourceMenu(Dev, 0, 0);
    SourceItemSelected(1);
    EXPECT_TRUE(Received().empty());
    SourceItemSelected(0);
    EXPECT_EQ(P(PF::InputSource), 0);
    EXPECT_FALSE(Received().empty());
}

TEST_F(AutoswitchTest, ARefreshForAnotherAmplifierIsIgnored)
{
    SeenEditor editor;
    RefreshFormAutoSwitch(2);
    EXPECT_TRUE(editor.shown.empty());
    RefreshFormAutoSwitch(Dev);
    EXPECT_EQ(editor.shown, (std::vector<int16_t>{Dev}));
}

// The running program with an 8-channel amplifier as the channel window's amplifier.
class AutoswitchWindow : public ::testing::Test {
protected:
    static constexpr int16_t D = 1;

    void SetUp() override
    {
        ASSERT_NE(program.Start(), nullptr);
        h.AddLan(D, 35);
        ModDevice::EditorDevice = D;
    }
    // Opens the editor as the channel window's EDIT button does and runs inside on it while it
    // is up, then closes it with its CLOSE button; false when it did not come up.
    bool WhileOpen(const std::function<void(FrmEditAutoswitch&)>& inside)
    {
        return TestSupport::WithModal<FrmEditAutoswitch>(SourceEditors::AutoswitchEditClicked,
                                                         [&](FrmEditAutoswitch& editor) {
            inside(editor);
            auto* close = editor.CloseButton()->findChild<ClickArea*>();
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
        });
    }

    EmulatorHarness h;
    ControlProgram program{h};
};

// The EDIT button of the channel window opens the editor modally over the main window, for the
// window's amplifier; its CLOSE button ends it and the editor counts as closed again.
TEST_F(AutoswitchWindow, EditButtonOpensTheEditorUntilClose)
{
    ModVar::InfoImages[D][148 + 8 + 2] = 190;   // input C's digital gain: -5 dB
    int16_t openFlag = 0;
    QString gain;
    EXPECT_TRUE(WhileOpen([&](FrmEditAutoswitch& editor) {
        openFlag = ModCommon::AutoswitchEditorOpen;
        gain = editor.GainField(8 + 2)->text();
    }));
    EXPECT_EQ(openFlag, -1);
    EXPECT_EQ(gain, "-5");
    EXPECT_EQ(ModCommon::AutoswitchEditorOpen, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A gain typed over the selected gain of the editor opened from the channel window, minus sign
// first: it is kept, the shown gain negative or not, and sets the negative gain.
TEST_F(AutoswitchWindow, AMinusTypedOverTheSelectedGainIsKept)
{
    ModVar::InfoImages[D][148 + 2] = 240;   // input C's analog gain: 0 dB
    std::vector<int> sent;
    EXPECT_TRUE(WhileOpen([&](FrmEditAutoswitch& editor) {
        QLineEdit* field = editor.GainField(2);
        for (const char* typed : {"-10", "-2.5"}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(typed));
            EXPECT_EQ(field->text().toStdString(), typed);
            QTest::keyClick(field, Qt::Key_Return);
            sent.push_back(ModVar::InfoImages[D][148 + 2]);
        }
    }));
    EXPECT_EQ(sent, (std::vector<int>{140, 215}));
}

} // namespace
