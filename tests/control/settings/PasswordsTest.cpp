// The lock prompt, the program password prompt and the program locks editor: the exact six
// character rule, what each sends (or keeps program-side), and the editor's four states.
#include "SettingsFixture.h"

#include "control/device/ModCommon.h"
#include "control/programs/ModPrograms.h"
#include "control/settings/ModSettings.h"
#include "control/settings/PasswordPrompts.h"
#include "control/settings/ProgramLocksEditor.h"

namespace {

using PasswordPrompts::Check;

// Runs the password prompts and the locks editor against a device whose user and administrator
// passwords are written before each test. A test hands typed text straight to the prompt or editor
// functions, then checks three outcomes: the returned result, the message boxes in boxes.shown,
// and the frames from Received(). The program password lives in separate bytes, which a test fills
// through SetProgramPassword before the step that needs them. Accepted editor input is read back
// from ModPrograms::ExportSettings, which Exported turns into a comparable list.
class PasswordsTest : public SettingsFixture {
public:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        SetInfoText(48, "ab    ");          // user
        SetInfoText(39, "Adm1n!");          // administrator
    }
    // Copies exactly six characters without padding, so the literal must spell out its blanks and
    // be at least six long.
    void SetProgramPassword(const char* six)
    {
        for (int i = 0; i < 6; ++i)
            P(1719 + i) = uint8_t(six[i]);
    }
    // Widened to int so that the bytes compare with a plain list of character codes.
    std::vector<int> Exported() const
    {
        return std::vector<int>(ModPrograms::ExportSettings.password.begin(), ModPrograms::ExportSettings.password.end());
    }
};

TEST_F(PasswordsTest, LockPromptComparesAllSixCharactersAndTogglesItsLock)
{
    struct Case {
        int16_t mode;
        const char* typed;
        Check check;
        std::vector<Bytes> frames;
    };
    // Row order matters, since an accepted password flips the lock: the same GuiLock input sends 1
    // the first time and 0 the second. The title checks after the loop rely on where the rows
    // leave each lock: GUI off, panel on, administrator logged in.
    const Case cases[] = {
        {PasswordPrompts::GuiLock, "ab", Check::Wrong, {}},              // trailing spaces count
        {PasswordPrompts::GuiLock, "AB    ", Check::Wrong, {}},          // so does the case
        {PasswordPrompts::GuiLock, "ab    ", Check::Accepted, {Write(54, {1})}},
        {PasswordPrompts::GuiLock, "ab    ", Check::Accepted, {Write(54, {0})}},
        {PasswordPrompts::PanelLock, "Adm1n!", Check::Wrong, {}},         // the user password only
        {PasswordPrompts::PanelLock, "ab    ", Check::Accepted, {Write(55, {1})}},
        {PasswordPrompts::AdminLogin, "ab    ", Check::Wrong, {}},
        {PasswordPrompts::AdminLogin, "Adm1n!", Check::Accepted, {}},     // program-side only
        {7, "ab    ", Check::Ignored, {}},
    };
    int wrong = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordPrompts::CheckPassword(Dev, c.mode, QString::fromLatin1(c.typed)), c.check) << c.typed;
        // Received() hands over the frames since its last call, so each row sees its own traffic
        // only.
        EXPECT_EQ(Received(), c.frames) << c.mode << " " << c.typed;
        wrong += c.check == Check::Wrong;
    }
    // Four rows are wrong and each shows one box. The ignored mode 7 shows none, which sets it
    // apart from a wrong password.
    ASSERT_EQ(boxes.shown.size(), size_t(wrong));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, "Wrong Password");
    EXPECT_EQ(boxes.shown[0].title, "Insert Password");
    EXPECT_EQ(ModVar::DeviceStates[Dev].AdminLoggedIn, 1);
    EXPECT_EQ(PasswordPrompts::PromptTexts(Dev, PasswordPrompts::AdminLogin).title, "Admin Logout");
    EXPECT_EQ(PasswordPrompts::PromptTexts(Dev, PasswordPrompts::PanelLock).title, "Unlock Panel");
    EXPECT_EQ(PasswordPrompts::PromptTexts(Dev, PasswordPrompts::GuiLock).title, "Lock GUI");
}

TEST_F(PasswordsTest, ProgramPasswordPromptRemembersOnlyTheRightPassword)
{
    SetProgramPassword("Pr0g 7");
    struct Case {
        QString typed;
        bool closes, cleared;
        QString message, title;
    };
    // A wrong length, six blanks or a character such as 0x80 is refused with the typed text left
    // alone. Only well-formed text that fails the comparison asks for the box to be cleared. The
    // right password stands last, because the program stays editable once it has been given.
    const Case cases[] = {
        {"Pr0g", false, false, "Wrong Password", "Insert Password"},
        {"Pr0g 77", false, false, "Wrong Password", "Insert Password"},
        {"      ", false, false, "Wrong Password", "Insert Password"},
        {QString("Pr0") + QChar(0x80) + "g7", false, false, QString("Symbol ") + QChar(0x80) + " not admitted.", "Wrong Password"},
        {"pR0G 7", false, true, "Wrong Password", "Program Password"},
        {"Pr0g 7", true, false, "", ""},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        bool cleared = false;
        EXPECT_EQ(PasswordPrompts::EnterProgramPassword(Dev, c.typed, cleared), c.closes) << c.typed.toStdString();
        EXPECT_EQ(cleared, c.cleared);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            // An ASSERT, because the next lines index the first box.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(boxes.shown[0].title, c.title);
        }
        EXPECT_EQ(ModCommon::ProgramEditable(Dev), c.closes ? 1 : 0);
    }
    EXPECT_TRUE(Received().empty());
}

TEST_F(PasswordsTest, ProgramLocksEditorExportsByItsState)
{
    // Box 12 is bit 4 of this high byte (8 + 4), hence 0x10 here and in lockHigh below.
    I(46) = 0x10;                                 // device lock: EXPORT PROGRAM
    ProgramLocksEditor editor;

    // State 0, no password: the administrator password goes only with the option ticked.
    editor.Open(Dev);
    EXPECT_EQ(editor.State(), 0);
    EXPECT_EQ(editor.Panel(), 3);
    EXPECT_FALSE(editor.AdminOption());
    EXPECT_TRUE(editor.Ticked(12));
    // Button 0 is OK. Three characters are refused and the editor stays open; with the option
    // ticked, the same button passes with empty boxes.
    EXPECT_FALSE(editor.ButtonAction(0, "abc", ""));
    EXPECT_EQ(boxes.texts(), QStringList{"Please enter 6 characters"});
    editor.CheckPwdAdmin_Click(true);
    EXPECT_TRUE(editor.ButtonAction(0, "", ""));
    EXPECT_TRUE(ModPrograms::ExportSettings.confirmed);
    EXPECT_EQ(Exported(), (std::vector<int>{'A', 'd', 'm', '1', 'n', '!'}));
    EXPECT_EQ(ModPrograms::ExportSettings.lockHigh, 0x10);

    // State 1: a password not typed here shows the program's own bits, read only, until it is typed.
    SetProgramPassword("secret");
    P(1726) = 0x01;                               // program lock: OUTPUT PEAK LIMITER
    editor.Open(Dev);
    EXPECT_EQ(editor.State(), 1);
    // The device lock is still set, yet box 12 is clear: in state 1 only the program's own bits
    // show. Once the password is typed the two sets are joined.
    EXPECT_FALSE(editor.Ticked(12));
    EXPECT_TRUE(editor.Ticked(0));
    EXPECT_FALSE(editor.BoxEnabled());
    EXPECT_FALSE(editor.Text3_Enter("secreT"));
    EXPECT_TRUE(editor.Text3_Enter("secret"));
    EXPECT_EQ(editor.State(), 2);
    EXPECT_TRUE(editor.Ticked(12));               // device or program bit

    // State 3: CHANGE PASSWORD, then OK with an empty box keeps the old password.
    editor.ButtonAction(2, "", "");
    EXPECT_EQ(editor.State(), 3);
    editor.Check1_Click(5);
    // Two blanks count as an empty box here, so "secret" is exported again.
    EXPECT_TRUE(editor.ButtonAction(0, "", "  "));
    EXPECT_EQ(Exported(), (std::vector<int>{'s', 'e', 'c', 'r', 'e', 't'}));
    EXPECT_EQ(ModPrograms::ExportSettings.lockHigh, 0x10);
    // The program's bit 0 plus the ticked box 5: 0x01 + 0x20 = 0x21.
    EXPECT_EQ(ModPrograms::ExportSettings.lockLow, 0x21);

    // A confirmed new password with a space keeps it; CANCEL accepts nothing.
    editor.Open(Dev);
    editor.Text3_Enter("secret");
    editor.ButtonAction(2, "", "");
    EXPECT_TRUE(editor.Text4_Enter("new pw"));
    EXPECT_EQ(editor.KeptText(), "new pw");
    EXPECT_TRUE(editor.ButtonAction(0, "", "new pw"));
    EXPECT_EQ(Exported(), (std::vector<int>{'n', 'e', 'w', ' ', 'p', 'w'}));
    editor.Open(Dev);
    // Open withdraws the confirmation left by the previous OK. CANCEL returns true just as an
    // accepted OK does, so this flag is what tells the two apart.
    EXPECT_FALSE(ModPrograms::ExportSettings.confirmed);
    EXPECT_TRUE(editor.ButtonAction(1, "", ""));
    EXPECT_FALSE(ModPrograms::ExportSettings.confirmed);

    // Equal to the administrator password: editable at once, OK exports it unchanged.
    SetProgramPassword("Adm1n!");
    editor.Open(Dev);
    EXPECT_EQ(editor.State(), 2);
    EXPECT_TRUE(editor.ButtonAction(0, "", ""));
    EXPECT_EQ(Exported(), (std::vector<int>{'A', 'd', 'm', '1', 'n', '!'}));
    EXPECT_TRUE(Received().empty());              // the editor never talks to the amplifier
}

TEST_F(PasswordsTest, PromptsOpenThroughTheWindowHostWithAnnouncesHeldOff)
{
    SeenSettingsWindows windows;
    int16_t busyInside = 0;
    // Samples the flag while the prompt is open. busyInside starts at 0, so the check for -1 also
    // fails if the callback never runs.
    windows.whileOpen = [&] { busyInside = ModRxTx::LinkBusyFlag; };
    ModSettings::ShowPasswordPrompt(Dev, PasswordPrompts::PanelLock, 300, 400);
    EXPECT_EQ(windows.passwordPrompts, 1);
    EXPECT_EQ(busyInside, -1);
    // The flag has to be released once the prompt returns.
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(PasswordPrompts::PwdPromptMode, PasswordPrompts::PanelLock);
    ModSettings::ProgramPasswordPrompt(Dev);
    ModSettings::ShowProgramLocks(Dev);
    EXPECT_EQ(windows.programPasswords, std::vector<int16_t>{Dev});
    EXPECT_EQ(windows.programLocks, std::vector<int16_t>{Dev});
}

} // namespace
