// The settings window's pages against an emulated amplifier: what each page reads and sends,
// the change tick with its flashing APPLY, CANCEL, the password rules and the refresh.
#include "SettingsFixture.h"

#include "control/device/ModCommon.h"
#include "control/groups/ModGroup.h"
#include "control/settings/ModSettings.h"
#include "control/settings/SettingsEditor.h"
#include "platform/ModuleState.h"
#include "control/device/SendScope.h"

#include "control/app/MDIFrmMain.h"
#include "control/settings/FrmSettings.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

namespace P = SettingsPage;
using Octets = SettingsEditor::Octets;

// Drives the settings editor without its window, against an emulated amplifier. Open loads the
// form and drops the traffic this causes; a test then edits through click handlers or by writing
// the state's texts. Timer1_Timer compares the page with the stored values and marks it as
// changed, and APPLY sends the page's frames, which Received() returns for comparison. The editor
// is one global object, so e and s refer to the same state that the refresh and the dialogs use.
class SettingsEditorTest : public SettingsFixture {
public:
    SettingsEditor& e = ModSettings::Editor;
    // Bound once per test object, so it counts on S() giving the same object throughout, even
    // after the ResetAllModules call in the middle of a test.
    SettingsEditor::State& s = ModSettings::Editor.S();

    // The reads made while loading are discarded, so a later Received() starts with what the test
    // itself caused.
    void Open()
    {
        e.FormLoad(Dev);
        Received();
    }
    // OctetChanged may rewrite the text it is given, so it gets a local copy. The corrected text
    // is dropped here; the range test calls OctetChanged itself to see it.
    void Type(Octets row, int index, const QString& typed)
    {
        QString text = typed;
        e.OctetChanged(row, index, text);
    }
    // The tick for the page shown, and APPLY of the page shown.
    void Apply(int16_t page)
    {
        // A page already shown is not selected again, and numbers from P::Pages up are not
        // selected at all.
        if (page != s.currentPage && page < P::Pages)
            e.SelectPage(page);
        // The tick is what sets pageChanged for an edit, so it runs before the button as it would
        // in the window.
        e.Timer1_Timer();
        // The lock functions have an APPLY of their own, apart from the one that serves the other
        // pages.
        if (page == P::LockFunctions)
            e.UCBtnApply1_Click();
        else
            e.UCBtnApply_Click();
    }
};

TEST_F(SettingsEditorTest, OpensOnTheLabelPageWithTheButtonsOfTheModel)
{
    struct Case {
        uint8_t model;
        int16_t boost;        // firmware supports the amplifier boost
        bool bridgeShown;
        int userTop;          // twips: after AMP GAIN, or after AMP BOOST
    };
    // Both the bridge and the boost button vanish in the second row, but USER moves up by one step
    // only: 630 + 6 * 495 = 3600 against 630 + 5 * 495 = 3105. The hidden bridge button therefore
    // does not shift it.
    for (const Case c : {Case{37, -1, true, 630 + 6 * 495}, Case{33, 0, false, 630 + 5 * 495}}) {
        ModVar::DeviceConn[Dev].Model = c.model;
        ModCommon::FwAmpBoost[Dev] = c.boost;
        Open();
        EXPECT_EQ(s.currentPage, P::Label);
        EXPECT_EQ(s.buttonStatus[P::Label], 1);
        EXPECT_EQ(s.buttonVisible[P::BridgeMode], c.bridgeShown) << int(c.model);
        // The firmware flag is -1 for true, so it is tested against zero and not against 1.
        EXPECT_EQ(s.buttonVisible[P::AmpBoost], c.boost != 0);
        EXPECT_FALSE(s.buttonVisible[P::ExtPot]);
        EXPECT_EQ(s.buttonTop[P::User], c.userTop);
        // The boost page sends on every click and so has nothing to apply or cancel.
        e.SelectPage(P::AmpBoost);
        EXPECT_FALSE(s.applyCancelShown);
        e.SelectPage(P::Admin);
        EXPECT_TRUE(s.applyCancelShown);
    }
}

TEST_F(SettingsEditorTest, LanPageShowsTheSettingsInUseAndSendsMaskGatewayThenAddress)
{
    // Twelve bytes from 26 on: address, subnet mask and gateway, four each. The length is passed
    // because the data contains zero bytes, which would end a plain C string.
    amp->WriteMemory(26, QByteArray("\xC0\xA8\x01\x14\xFF\xFF\xFF\x00\xC0\xA8\x01\x01", 12));
    I(25) = 1;                                   // DHCP stored
    Open();
    // Columns 4 to 7 hold the octets in use, as decimal text: 0xC0 becomes 192 and 0x14 becomes
    // 20.
    EXPECT_EQ(s.octetTexts[0][4], "192");
    EXPECT_EQ(s.octetTexts[0][7], "20");
    EXPECT_EQ(s.octetTexts[2][7], "1");
    EXPECT_TRUE(s.lanNoteShown);                 // linked over the LAN: read only
    EXPECT_FALSE(s.newLanEnabled);

    e.SelectPage(P::Lan);
    // Leaves DHCP. The mode travels as the fifth byte of the address command, and turns the stored
    // 1 at 25 into 0.
    e.LabelLANMode_Click(0);
    for (int i = 0; i < 4; ++i) {
        Type(Octets::Ip, i, QString::number(10 + i));
        Type(Octets::Net, i, i < 3 ? "255" : "0");
        Type(Octets::Gateway, i, QString::number(i == 3 ? 1 : 10 + i));
    }
    Apply(P::Lan);
    // The order is part of the check: mask, then gateway, then address, whatever order the boxes
    // were typed in.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(24, {255, 255, 255, 0}), Cmd(25, {10, 11, 12, 1}),
                                              Cmd(23, {10, 11, 12, 13, 0})}));
    EXPECT_EQ(amp->ReadMemory(25, 13), QByteArray("\x00\x0A\x0B\x0C\x0D\xFF\xFF\xFF\x00\x0A\x0B\x0C\x01", 13));
    // Once the amplifier holds the new values, the next tick finds no difference and drops the
    // change mark.
    e.Timer1_Timer();
    EXPECT_EQ(s.pageChanged[P::Lan], 0);
}

TEST_F(SettingsEditorTest, LanPageKeepsTheAddressesInUseWhenNoReplyComes)
{
    amp->WriteMemory(26, QByteArray("\x0A\x00\x00\x07", 4));
    Open();
    {
        // The braces end this scope before the checks, so only the refresh runs inside it.
        const ModRxTx::SendScope quiet;              // a refresh from the resynchronisation
        e.RefreshFormSettings(Dev);
    }
    EXPECT_EQ(s.octetTexts[0][7], "7");
    // From here on the amplifier does not answer. The read reports -1 and the octets shown before
    // must survive it.
    amp->SetFaults({.silent = true});
    e.InitLANPar();
    EXPECT_EQ(s.lastResult, -1);
    EXPECT_EQ(s.octetTexts[0][4], "10");
    EXPECT_EQ(s.octetTexts[0][7], "7");
}

TEST_F(SettingsEditorTest, OctetBoxesAreHeldToTheirRanges)
{
    Open();
    struct Case {
        Octets row;
        int index;
        const char* typed;
        const char* kept;
    };
    // The first address octet is held to 1 to 223 and the last to 1 to 254, so 224 becomes 223 and
    // 255 becomes 254. A mask octet may be 0, while a gateway's last octet may not. Text that is
    // no number leaves the box empty.
    const Case cases[] = {
        {Octets::Ip, 0, "0", "1"},       {Octets::Ip, 0, "224", "223"},   {Octets::Ip, 1, "300", "255"},
        {Octets::Ip, 3, "255", "254"},   {Octets::Ip, 2, "x", ""},        {Octets::Gateway, 3, "0", "1"},
        {Octets::Net, 0, "0", "0"},      {Octets::Net, 3, "256", "255"},  {Octets::Ip, 1, "12", "12"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.typed);
        // The correction comes back through the reference, which is how the box gets its new text.
        e.OctetChanged(c.row, c.index, text);
        EXPECT_EQ(text, QString::fromLatin1(c.kept)) << c.typed;
    }

    // A box left empty: the tick flashes APPLY, APPLY names the box and sends nothing.
    Open();
    e.SelectPage(P::Lan);
    Type(Octets::Net, 2, "");
    Apply(P::Lan);
    EXPECT_EQ(boxes.texts(), QStringList{"Please insert a correct Subnet Mask"});
    // One bad box stops the whole page, so no part of the LAN settings goes out alone. The edit
    // stays pending.
    EXPECT_TRUE(Received().empty());
    EXPECT_NE(s.pageChanged[P::Lan], 0);
}

TEST_F(SettingsEditorTest, EachPageSendsItsFramesOnApply)
{
    struct Case {
        const char* what;
        int16_t page;
        std::function<void(SettingsEditorTest&)> edit;
        std::vector<Bytes> frames;
    };
    // Several clicks are gathered into what APPLY sends. Recall mode flips bit 1 of the stored 48,
    // giving 50. Lock item 2 brings item 7 with it, 0x04 + 0x80 = 0x84, in the second of the two
    // lock bytes. In the bridge row the two clicks on 1 cancel out, and the remaining pairs go out
    // in ascending order, not in click order.
    const std::vector<Case> cases = {
        {"recall mode", P::RecallMode, [](auto& t) { t.e.LabelRecallMode_Click(1); }, {Write(56, {48 ^ 2})}},
        {"amp gain", P::AmpGain,
         [](auto& t) {
             t.e.LabelAmpGain_Click(1);
             t.e.LabelAmpGain_Click(3);
             t.e.LabelAmpGain_Click(4);
         },
         {Cmd(39, {7})}},
        {"lock functions", P::LockFunctions,
         [](auto& t) {
             ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
             t.e.LabelLockMode_Click(2);             // takes OUTPUT FIR along
         },
         {Write(46, {0, 0x84})}},
        {"bridge", P::BridgeMode,
         [](auto& t) {
             t.e.LabelBridgeEn_Click(2);
             t.e.LabelBridgeEn_Click(0);
             t.e.LabelBridgeEn_Click(1);
             t.e.LabelBridgeEn_Click(1);
         },
         {Cmd(17, {0, 1}), Cmd(17, {2, 1})}},
        {"user password", P::User,
         [](auto& t) {
             t.s.userText = "abc   ";
             t.s.userNewText = "xyz";
         },
         {Write(48, Text("xyz", 6))}},
        {"admin password", P::Admin,
         [](auto& t) {
             t.s.adminText = "Adm1n!";
             t.s.adminNewText = "new 42";
         },
         {Write(39, Text("new 42", 6))}},
    };
    for (const Case& c : cases) {
        // Every row starts from fresh modules. SetUp has to follow the reset, which would
        // otherwise wipe what it prepares, and the stored passwords come after both.
        ResetAllModules();
        SetUp();
        SetInfoText(48, "abc   ");
        SetInfoText(39, "Adm1n!");
        I(56) = 48;
        Open();
        // The lock functions are edited on the USER page, so that page is opened for them.
        e.SelectPage(c.page == P::LockFunctions ? int16_t(P::User) : c.page);
        c.edit(*this);
        Apply(c.page);
        EXPECT_EQ(Received(), c.frames) << c.what;
    }
    // The amplifier holds what was sent.
    EXPECT_EQ(amp->ReadMemory(39, 6), QByteArray("new 42"));
}

TEST_F(SettingsEditorTest, ExternalPotsSendAllEightAndTheBoostSendsEveryClick)
{
    ModVar::DeviceConn[Dev].Model = 37;          // four outputs: rows POT 1 to POT 4
    Open();
    e.InitExtPot();
    EXPECT_FALSE(s.potRowShown[4]);
    e.LabelPotConfig_Click(3);                   // disabled: takes no click
    // Choice 3 belongs to pot 1: it is refused until that pot is enabled, then shows up in the
    // frame for k = 1.
    e.LabelPotEn_Click(1);
    e.LabelPotConfig_Click(3);
    // Set directly in the state, so the tick and APPLY work on this page without SelectPage.
    s.currentPage = P::ExtPot;
    e.Timer1_Timer();
    e.UCBtnApply_Click();
    std::vector<Bytes> pots;
    // All eight pots are sent, although this model shows only four rows.
    for (int k = 0; k < 8; ++k)
        pots.push_back(Cmd(19, {k, k == 1 ? 1 : 0, 0, k == 1 ? 1 : 0}));
    EXPECT_EQ(Received(), pots);

    I(173) = 0;
    I(174) = 255;                                // on, HARD
    I(188) = 6;
    e.InitAmpBoost();
    e.LabelAmpBoostEnable_Click();               // off: SMOOTH is sent whatever is shown
    e.LabelAmpBoostAmount_Click(0);              // off: nothing
    e.LabelAmpBoostEnable_Click();               // on again: the remembered HARD
    e.AmpFreqItemSelected(4);
    // Four actions give three frames, without a tick or APPLY, since the amount click while off
    // sends nothing. The first byte is 0 for on and 1 for off. Switching off sends 127 for SMOOTH,
    // yet the 255 for HARD is remembered and returns when switched on again.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(54, {1, 127, 1, 6}), Cmd(54, {0, 255, 1, 6}), Cmd(54, {0, 255, 1, 4})}));
}

TEST_F(SettingsEditorTest, LabelsSendEveryNameAndMarkRenamedOutputPresets)
{
    ModVar::DeviceConn[Dev].Model = 36;          // 4 in, 4 out
    QString name = "Amp";
    ModDevice::SetDeviceName(Dev, name);
    // Inputs are channels 0 to 3 and outputs 8 to 11; the output numbers start at 8 however few
    // inputs the model has. Rows 4 and 12 are the first unused ones of each group.
    for (int16_t c : {0, 1, 2, 3, 8, 9, 10, 11})
        ModVar::SetChannelLabel(Dev, QStringLiteral("CH%1").arg(c), c);
    Open();
    EXPECT_FALSE(s.channelRowShown[4]);
    EXPECT_FALSE(s.channelRowShown[12]);

    QString typed = "  Stage 1 ";
    // Index -1 stands for the device name. Its outer blanks are trimmed before it is sent.
    e.NameChanged(-1, typed);
    QString out = "Sub";
    e.NameChanged(10, out);
    e.Timer1_Timer();
    e.UCBtnApply_Click();
    // One renamed channel sends its whole group: four names of six characters, 24 bytes in one
    // frame. The unchanged inputs go out too.
    Bytes inputs, outputs;
    for (const char* n : {"CH0", "CH1", "CH2", "CH3"})
        for (int b : Text(n, 6))
            inputs.push_back(b);
    for (const char* n : {"CH8", "CH9", "Sub", "CH11"})
        for (int b : Text(n, 6))
            outputs.push_back(b);
    // Output channel 10 is the third output, hence index 2. Only the renamed output gets its
    // preset marked.
    const int presetFlags = ModVar::ParamFieldAddress(ParamField::OutputPresetInfo, 2);
    EXPECT_EQ(presetFlags, 2030);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Write(3, Text("Stage 1", 16)), Write(217, inputs), Write(1078, outputs),
                                              Write(presetFlags, {2})}));
    EXPECT_EQ(ModVar::DeviceConn[Dev].DeviceName, "Stage 1");
    e.Timer1_Timer();
    EXPECT_EQ(s.pageChanged[P::Label], 0);

    // Names of blanks only or with characters beyond 127 are refused; a first such character
    // empties the box as it is typed.
    for (const QString& bad : {QString("   "), QString("S") + QChar(200)}) {
        // Written straight into the state so that the bad name reaches APPLY, instead of being
        // corrected by NameChanged first.
        s.channelTexts[9] = bad;
        e.Timer1_Timer();
        e.UCBtnApply_Click();
    }
    EXPECT_EQ(boxes.texts(), (QStringList{"Please enter a name", "Some symbols are not admitted"}));
    EXPECT_TRUE(Received().empty());
    QString first = QString(QChar(200)) + "x";
    e.NameChanged(9, first);
    EXPECT_TRUE(first.isEmpty());
}

TEST_F(SettingsEditorTest, ApplyFlashesWhileTheShownPageDiffersAndCancelRefills)
{
    I(56) = 0;
    Open();
    e.SelectPage(P::RecallMode);
    e.LabelRecallMode_Click(3);
    std::vector<int16_t> flashes;
    // The flash state flips on every tick while the shown page has a pending edit.
    for (int i = 0; i < 3; ++i) {
        e.Timer1_Timer();
        flashes.push_back(s.applyStatus);
    }
    EXPECT_EQ(flashes, (std::vector<int16_t>{1, 0, 1}));

    e.SelectPage(P::BridgeMode);                 // nothing pending there: no flash
    e.Timer1_Timer();
    EXPECT_EQ(s.applyStatus, 0);
    e.SelectPage(P::RecallMode);                 // the edit is still there
    e.Timer1_Timer();
    EXPECT_NE(s.pageChanged[P::RecallMode], 0);
    e.UCBtnCancel_Click();
    EXPECT_EQ(s.recallModeByte, 0);
    EXPECT_EQ(s.pageChanged[P::RecallMode], 0);

    // Two clicks flip the same bit twice, so the byte is back at its stored 0. The mark follows
    // the comparison with the stored value, not the number of clicks.
    e.LabelRecallMode_Click(3);                  // edited back: the next tick stops flashing
    e.LabelRecallMode_Click(3);
    e.Timer1_Timer();
    EXPECT_EQ(s.applyStatus, 0);

    // The USER page: lock edits flash the lock APPLY, password edits the page's APPLY.
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    e.SelectPage(P::User);
    e.LabelLockMode_Click(12);
    e.Timer1_Timer();
    EXPECT_EQ(s.apply1Status, 1);
    EXPECT_EQ(s.applyStatus, 0);
    s.userNewText = "pw";
    e.Timer1_Timer();
    EXPECT_NE(s.pageChanged[P::User], 0);
    e.UCBtnCancel_Click();                       // refills the boxes; the tick clears the flag
    EXPECT_TRUE(s.userNewText.isEmpty());
    // Each CANCEL undoes only its own part of the page: the first emptied the password box and
    // left the lock edit, which this one takes back.
    e.UCBtnCancel1_Click();
    EXPECT_EQ(e.LockBit(12), 0);
    e.Timer1_Timer();
    EXPECT_EQ(s.pageChanged[P::User], 0);
    EXPECT_EQ(s.pageChanged[P::LockFunctions], 0);
    EXPECT_TRUE(Received().empty());
}

TEST_F(SettingsEditorTest, PasswordChangesFollowTheExactSixCharacterRule)
{
    struct Case {
        const char* current;
        QString fresh;
        QStringList messages;
        bool sent;
        bool currentEmptied, freshEmptied;
    };
    // A wrong current password empties only the current box and a refused new one only the new
    // box, so the user retypes just the faulty part. Success empties both. The new password may be
    // shorter than six and is padded with blanks, but may be neither empty nor all blanks.
    const Case cases[] = {
        {"ab    ", "new", {}, true, true, true},
        {"ab", "new", {"Wrong User password"}, false, true, false},          // trailing spaces count
        {"AB    ", "new", {"Wrong User password"}, false, true, false},      // so does the case
        {"ab    ", "", {"Wrong New User Password lenght, insert 6 characters"}, false, false, true},
        {"ab    ", "      ", {"Wrong password lenght, max 6 characters"}, false, false, true},
        {"ab    ", QString("p") + QChar(0xE9), {"Wrong password"}, false, false, true},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // The first row changes the password, so it is put back for each row.
        SetInfoText(48, "ab    ");
        Open();
        e.SelectPage(P::User);
        // Filled after the page is opened, because loading the form refills the boxes.
        s.userText = c.current;
        s.userNewText = c.fresh;
        e.Timer1_Timer();
        e.UCBtnApply_Click();
        EXPECT_EQ(boxes.texts(), c.messages) << c.current << "/" << c.fresh.toStdString();
        EXPECT_EQ(!Received().empty(), c.sent) << c.current;
        EXPECT_EQ(s.userText.isEmpty(), c.currentEmptied) << c.current;
        EXPECT_EQ(s.userNewText.isEmpty(), c.freshEmptied) << c.fresh.toStdString();
    }
    // Only the first row sends anything, so its padded password is still in the amplifier.
    // SetInfoText in the later rows does not reach the amplifier's memory.
    EXPECT_EQ(amp->ReadMemory(48, 6), QByteArray("new   "));
}

TEST_F(SettingsEditorTest, LockItemsNeedTheAdministratorAndGoInPairs)
{
    I(46) = 0x10;                                // EXPORT PROGRAM locked
    Open();
    EXPECT_EQ(e.LockBit(12), 1);
    // Without the administrator the click brings a message and leaves the bit as it was.
    e.LabelLockMode_Click(7);
    EXPECT_EQ(boxes.texts(), QStringList{"Enter as Admin to modify the parameter"});
    EXPECT_EQ(e.LockBit(7), 0);
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    e.LabelLockMode_Click(7);
    EXPECT_EQ(e.LockBit(7), 1);
    // Setting item 7 sets item 2 as well, and clearing item 2 clears item 7 again.
    EXPECT_EQ(e.LockBit(2), 1);
    e.LabelLockMode_Click(2);
    EXPECT_EQ(e.LockBit(7), 0);
}

TEST_F(SettingsEditorTest, RefreshTakesOnlyItsOwnDeviceAndKeepsPagesBeingEdited)
{
    I(56) = 0;
    QString stored = "Amp";
    ModDevice::SetDeviceName(Dev, stored);
    Open();
    e.SelectPage(P::RecallMode);
    e.LabelRecallMode_Click(0);
    // This tick marks the recall page as changed, and that mark is what protects it from the
    // refresh below.
    e.Timer1_Timer();
    I(56) = 0x40;
    I(47) = 0x01;
    QString name = "Renamed";
    ModDevice::SetDeviceName(Dev, name);

    e.RefreshFormSettings(2);                    // another amplifier reported: nothing changes
    EXPECT_EQ(s.nameText, "Amp");
    e.RefreshFormSettings(Dev);
    EXPECT_EQ(s.nameText, "Renamed");
    EXPECT_EQ(e.LockBit(0), 1);
    // The stored byte is now 0x40, but the page keeps the 0x01 from the click. The pages without
    // an edit take the new values.
    EXPECT_EQ(s.recallModeByte, 0x01);           // the edit in progress is kept
}

// Stands in for the settings window: it registers itself as the view, records each input asked
// about and returns a preset answer. The reset goes ahead on 6 (Yes); the initial 7 refuses it.
class GroupReset : public SettingsEditorTest, public SettingsView {
public:
    int answer = 7;
    std::vector<int> asked;
    int AskGroupReset(int16_t device, int16_t input) override
    {
        asked.push_back(input);
        return answer;
    }
    ViewRegistration<SettingsView> registration{SettingsWindow, this};
};

TEST_F(GroupReset, ResetsAnInputOnlyAfterTheDialogsYes)
{
    ModVar::DeviceConn[Dev].Model = 36;          // 4 inputs
    I(147) = 0x03;
    I(132) = 0xFF;                               // input B's band mask, image order
    ModGroup::Groups[0].Used = -1;
    // Membership in a used group disables the reset of this input, while row 4 is hidden because
    // the model has four inputs.
    ModGroup::Groups[0].Member[2] = -1;          // input C of device 1 in a used group
    Open();
    EXPECT_FALSE(s.resetRowEnabled[2]);
    EXPECT_FALSE(s.resetRowShown[4]);

    e.LabelReset_Click(1);
    EXPECT_TRUE(Received().empty());
    answer = 6;
    ModGroup::GroupResetOptions = {0, 0, 0};
    e.LabelReset_Click(1);
    // Resetting input 1 clears its bit and leaves its neighbour's: 0x03 becomes 0x01.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Write(133, {0, 0}), Write(147, {0x01})}));
    EXPECT_EQ(I(132), 0);
    e.LabelReset_Click(2);                       // greyed row
    // The two entries are the refused and the accepted question for input 1. The greyed row never
    // gets as far as asking.
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));
}

// The LABEL page as a user types into it, in the window the running program opens: a character
// above code 127 typed into a name box empties the box (what was typed before it included), and
// the name starts again from the next character.
TEST(SettingsWindow, ACharacterAbove127TypedIntoANameBoxEmptiesIt)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.AddLan(1, 35);
    ModDevice::RefreshCounts(1);

    // Types one key event per character, since the box must react to each of them. Qt's key codes
    // for letters equal their upper-case ASCII codes, so 'u' is sent as 0x55; beyond 127 the key
    // is unknown and only the event's text carries the character.
    const auto type = [](QLineEdit* box, const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, c.unicode() > 127 ? Qt::Key_unknown : Qt::Key(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
        return box->text();
    };
    // ShowSettings blocks while its window is open, so the checks run in the second function, on
    // the open window.
    const bool seen = TestSupport::WithModal<FrmSettings>([] { ModSettings::ShowSettings(1); }, [&](FrmSettings& settings) {
        FrmSettings* window = &settings;
        // The device name, the first input and the first output.
        for (int index : {-1, 0, 8}) {
            QLineEdit* box = window->NameBox(index);
            box->setFocus();
            // The first character typed then replaces the name already in the box.
            box->selectAll();
            EXPECT_EQ(type(box, QStringLiteral("AB")), "AB") << index;
            EXPECT_EQ(type(box, QString(QChar(0xE9))), "") << index;
            EXPECT_EQ(type(box, QStringLiteral("C") + QChar(0xFC)), "") << index;
            EXPECT_EQ(type(box, QStringLiteral("Sub")), "Sub") << index;
        }
        EXPECT_EQ(ModSettings::Editor.S().nameText, "Sub");
        EXPECT_EQ(ModSettings::Editor.S().channelTexts[8], "Sub");
        // Closes the window so that ShowSettings can return.
        window->reject();
    });
    // Without this the test would pass even if the window never opened and none of the checks
    // inside ran.
    EXPECT_TRUE(seen);
}

} // namespace
