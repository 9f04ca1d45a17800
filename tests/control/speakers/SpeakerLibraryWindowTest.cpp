// The speaker library window's logic on the emulated amplifier: its lines and button states,
// ASSIGN, the deletion with the clean-up of the programs that use the speaker (plain question,
// DELETE, FACTORY, locked programs, a closed box), the rename dialog and the custom box.
#include "PresetsFixture.h"

#include "control/speakers/CalibrationRun.h"
#include "control/speakers/SpeakerLibraryWindow.h"

namespace {

using ModCalibrate::Libraries;

// Fixture in which library entry 1 has three users: output index 2 of the current program and the
// stored programs with indexes 2 and 11, displayed as 3 and 12. The deletion tests depend on this
// set of users.
class LibraryWindow : public PresetsTest {
public:
    void SetUp() override
    {
        PresetsTest::SetUp();
        // The output the window works for, counted from 0, so messages call it OUT3.
        ModCalibrate::LibraryOutput = 2;
        // One name with spaces around it and one null name, to show how the list of programs
        // prints them: P03:SHOW A and P12: with nothing after it.
        ModVar::DeviceStates[Dev].StoredProgramNames[2] = QStringLiteral("  SHOW A  ");
        ModVar::DeviceStates[Dev].StoredProgramNames[11] = QString();
        ModVar::StoredProgramRecords[Dev][2][1] = 1;
        ModVar::StoredProgramRecords[Dev][11][3] = 1;
        // Puts the same index into the amplifier's stored program 3, so that the rewrite can be
        // checked in its memory and not just in the local records.
        amp->WriteMemory(0x8000 * 3 + 192 + PF::Speaker + 1, QByteArray(1, '\x01'));
    }
    // Codes empties the recorder, so a second call counts only the frames that arrived after the
    // first.
    int Count(uint8_t code)
    {
        int n = 0;
        for (const auto& [c, address] : Codes(*amp))
            n += c == code;
        return n;
    }
};

TEST_F(LibraryWindow, LinesButtonsAndAssign)
{
    SpeakerLibraryWindow w(Dev);
    EXPECT_EQ(w.outputCount(), 4);
    ASSERT_GE(w.lines().size(), 3);
    // Lines are numbered one above the entry: entry 0, the built-in speaker, is 01 and entry 1 is
    // 02.
    EXPECT_EQ(w.lines()[0], QStringLiteral("01: GENERIC - 0 ms"));
    EXPECT_TRUE(w.lines()[1].startsWith(QStringLiteral("02: WOOFER 15 - "))) << w.lines()[1].toStdString();
    EXPECT_EQ(w.lines()[2], QStringLiteral("03: EMPTY"));
    EXPECT_EQ(w.selected(), 1) << "output 3 plays entry 1";
    const auto on = w.buttonStates();
    // ASSIGN is off because the output already plays the selected entry.
    EXPECT_TRUE(!on.assign && on.verify && on.rename && on.remove && on.calibrate);
    w.Select(2);
    const auto empty = w.buttonStates();
    // On an empty entry the sole action left is calibrating a new speaker into it.
    EXPECT_TRUE(!empty.assign && !empty.verify && !empty.rename && !empty.remove && empty.calibrate);

    // GENERIC selected for an output that has a speaker: ASSIGN blinks and assigns entry 0.
    w.Select(0);
    // Tick alternates between 1 and 0 while the selection differs from the output's speaker; after
    // Assign they agree and it stays at 0.
    EXPECT_EQ(w.Tick(), 1);
    EXPECT_EQ(w.Tick(), 0);
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    amp->Recorder().Clear();
    w.Assign();
    EXPECT_EQ(boxes.texts(), QStringList{"The speaker GENERIC will be assigned to OUT3.\r\nDo you want to continue ?"});
    EXPECT_EQ(P(PF::Speaker + 2), 0);
    EXPECT_EQ(Count(0x33), 1);
    EXPECT_EQ(w.Tick(), 0) << "the blinking stops";

    ModVar::DeviceConn[Dev].OnLine = 0;
    const auto off = w.buttonStates();
    EXPECT_TRUE(!off.assign && !off.verify && !off.rename && !off.remove && !off.calibrate);
    // A delay of 0 on a library entry means unknown and is printed as --, whereas for GENERIC it
    // is a real 0 ms.
    Libraries[Dev].Delays[1] = 0;
    EXPECT_EQ(SpeakerLibraryWindow::Line(Dev, 0), QStringLiteral("01: GENERIC - 0 ms"));
    EXPECT_EQ(SpeakerLibraryWindow::Line(Dev, 1), QStringLiteral("02: WOOFER 15 - --ms"));
}

TEST_F(LibraryWindow, DeletingASpeakerNoProgramUsesAsksPlainly)
{
    // Removes the three uses set up by the fixtures, one live and two stored; a single one left
    // would bring up the custom box instead.
    SetSpeaker(Dev, *amp, 2, 0);
    ModVar::StoredProgramRecords[Dev][2][1] = 0;
    ModVar::StoredProgramRecords[Dev][11][3] = 0;
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    EXPECT_FALSE(SpeakerLibraryWindow::ConfirmSpeakerDelete(Dev, 1));
    EXPECT_TRUE(SpeakerLibraryWindow::ConfirmSpeakerDelete(Dev, 1));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("DELETE SPEAKER"));
    EXPECT_TRUE(boxes.customShown.empty());
}

TEST_F(LibraryWindow, DeleteGivesTheUsersGenericAndRewritesTheirPrograms)
{
    SpeakerLibraryWindow w(Dev);
    w.Select(1);
    Dialogs::Scripted boxes;
    // Answers are button positions from 1, so 3 is DELETE, and closing the box counts as 1,
    // CANCEL.
    boxes.answers = {3};   // DELETE
    amp->Recorder().Clear();
    w.Delete();
    ASSERT_EQ(boxes.customShown.size(), 1u);
    const Dialogs::CustomRequest& box = boxes.customShown[0];
    EXPECT_EQ(box.captions, (QStringList{"CANCEL", "FACTORY", "DELETE"}));
    EXPECT_EQ(box.closeAnswer, 1);
    // Takes the second line of the text, the list of users, with the program names trimmed.
    EXPECT_EQ(box.text.section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("Current Program, P03:SHOW A, P12:, "));
    EXPECT_EQ(P(PF::Speaker + 2), 0);
    EXPECT_EQ(ModVar::StoredProgramRecords[Dev][2][1], 0);
    EXPECT_EQ(ModVar::StoredProgramRecords[Dev][11][3], 0);
    EXPECT_EQ(amp->ReadMemory(0x8000 * 3 + 192 + PF::Speaker + 1, 1), QByteArray(1, '\0')) << "program 3 rewritten";
    EXPECT_EQ(Libraries[Dev].Names[1], QStringLiteral("EMPTY"));
    ASSERT_GE(w.lines().size(), 2);
    EXPECT_EQ(w.lines()[1], QStringLiteral("02: EMPTY"));
    const auto codes = Codes(*amp);
    // For commands other than block reads and writes, Codes pairs the code with the first
    // parameter, here the output index 2.
    EXPECT_NE(std::find(codes.begin(), codes.end(), std::make_pair(0x33, 2)), codes.end()) << "output 3 assigned GENERIC";
    EXPECT_NE(std::find_if(codes.begin(), codes.end(), [](const auto& c) { return c.first == 0x34; }), codes.end());
}

TEST_F(LibraryWindow, FactoryResetsTheUsersAndClosingTheBoxChangesNothing)
{
    // Copy of the live parameters, to prove that closing the box leaves them untouched.
    const auto image = ModVar::ParamImages[Dev];
    {
        // Scoped so that this set of answers is gone before the next one is installed.
        Dialogs::Scripted closed;   // no answer: the box was closed
        EXPECT_FALSE(SpeakerLibraryWindow::ConfirmSpeakerDelete(Dev, 1));
        EXPECT_EQ(closed.customShown.size(), 1u);
    }
    EXPECT_EQ(ModVar::ParamImages[Dev], image);
    EXPECT_TRUE(amp->Frames().empty());

    // A locked stored program refuses until the administrator is logged in.
    ModVar::DeviceStates[Dev].StoredProgramFlags[11] = 1;
    {
        Dialogs::Scripted boxes;
        EXPECT_FALSE(SpeakerLibraryWindow::ConfirmSpeakerDelete(Dev, 1));
        EXPECT_EQ(boxes.texts(), QStringList{"The selected speaker is used by Locked Program(s)."});
    }
    // The lock on program index 11 stays set; the login alone makes the difference to the refusal
    // above.
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    Dialogs::Scripted boxes;
    boxes.answers = {2};   // FACTORY
    EXPECT_TRUE(SpeakerLibraryWindow::ConfirmSpeakerDelete(Dev, 1));
    // Collects the first parameter of each command 32. The values 0, 3 and 12 stand for the
    // current program and the two stored ones, counted from 1.
    std::vector<int> factory;
    for (const QByteArray& f : amp->Frames())
        if (uint8_t(f[3]) == 32)
            factory.push_back(uint8_t(f[4]));
    EXPECT_EQ(factory, (std::vector<int>{0, 3, 12}));
    EXPECT_EQ(ModVar::DeviceStates[Dev].StoredProgramNames[2], QStringLiteral("FACTORY PRESET"));
    EXPECT_EQ(ModVar::DeviceStates[Dev].StoredProgramNames[11], QStringLiteral("FACTORY PRESET"));
    EXPECT_EQ(ModVar::StoredProgramRecords[Dev][2][1], 0);
}

TEST_F(LibraryWindow, RenameAndNewSpeakerNamesAreChecked)
{
    // Mode 0 together with slot 1 makes the dialog rename entry 1.
    ModCalibrate::SharedDialogMode = 0;
    ModCalibrate::CalibrationSpeakerSlot = 1;
    SpeakerNameDialog dialog(Dev);
    EXPECT_EQ(dialog.title(), QStringLiteral("RENAME SPEAKER: WOOFER 15"));
    Dialogs::Scripted boxes;
    // Refused in turn: a name already in the library whatever its case, even the entry's own;
    // blanks; a character outside ASCII; and the word shown for free entries.
    for (const QString& refused : {QStringLiteral("woofer 15"), QStringLiteral("   "), QStringLiteral("caf\u00e9"), QStringLiteral("empty")}) {
        dialog.text = refused;
        EXPECT_FALSE(dialog.Ok()) << refused.toStdString();
    }
    ASSERT_GE(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[0], QStringLiteral("Found a speaker with the same name. \r\nPlease change it"));
    EXPECT_EQ(boxes.texts()[1], QStringLiteral("Please enter a valid Name"));
    // The spaces around the name are dropped before it is stored, and the record is then padded to
    // 16 characters.
    dialog.text = QStringLiteral(" GENERIC ");
    EXPECT_TRUE(dialog.Ok());
    EXPECT_EQ(dialog.renamedLine, QStringLiteral("02: GENERIC"));
    EXPECT_EQ(amp->ReadMemory(Directory + 1, 16), QByteArray("GENERIC         "));

    // CALIBRATE AMP refuses names before anything is touched; a good one opens the window.
    SpeakerLibraryWindow w(Dev);
    boxes.shown.clear();
    for (const QString& refused : {QStringLiteral(""), QStringLiteral("generic")}) {
        w.name = refused;
        w.Calibrate();
        // A refused name is also cleared from the window's field.
        EXPECT_EQ(w.name, QString());
    }
    EXPECT_EQ(boxes.texts(), (QStringList{"Please enter a valid Name", "Found a speaker with the same name.\r\nPlease change it"}));
    // The calibration window's opener, as the main window's host: what it sees when asked.
    struct SeenCalibrationHost : CalibrationRun::WindowHost {
        // Device and open flag as they are at the moment of the call, since the flag has changed
        // again by the time Calibrate returns.
        std::vector<std::vector<int>> shown;
        void ShowCalibration() override
        {
            shown.push_back({CalibrationRun::SelectedDevice, ModCalibrate::CalibrationWindowOpen});
        }
        ViewRegistration<CalibrationRun::WindowHost> registration{CalibrationRun::Windows, this};
    } host;
    w.name = QStringLiteral(" SUB 18 ");
    w.Calibrate();
    // The flag is -1 while the window is being shown and back to 0 afterwards. Slot 2 is the first
    // free entry, as entry 1 is taken.
    EXPECT_EQ(host.shown, (std::vector<std::vector<int>>{{Dev, -1}}));
    EXPECT_EQ(ModCalibrate::CalibrationSpeakerName, QStringLiteral("SUB 18"));
    EXPECT_EQ(ModCalibrate::CalibrationSpeakerSlot, 2);
    EXPECT_EQ(ModCalibrate::CalibrationWindowOpen, 0);

    // While typing, a character outside ASCII empties the whole field, not just that character.
    w.NameEdited(QStringLiteral("ab\u00e9"));
    EXPECT_EQ(w.name, QString());
}

TEST(CustomMsgBox, ButtonSetsFollowTheCaptionsAndClosingNeverDeletes)
{
    Dialogs::Scripted boxes;
    // Four answers for five boxes: 7 belongs to no button and the fifth box finds no answer left,
    // which counts as closed. Both must give 1, so that neither ends in a deletion.
    boxes.answers = {1, 2, 3, 7};
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "ONLY", "", "", 48), 1);
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "A", "B", ""), 2);
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "A", "", "C"), 3);
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "CANCEL", "FACTORY", "DELETE"), 1) << "an answer no button gives";
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "CANCEL", "FACTORY", "DELETE"), 1) << "closed";
    ASSERT_EQ(boxes.customShown.size(), 5u);
    EXPECT_EQ(boxes.customShown[0].captions, QStringList{"ONLY"});
    EXPECT_EQ(boxes.customShown[0].style, 48);
    EXPECT_EQ(boxes.customShown[1].captions, (QStringList{"A", "B"}));
    // An empty caption in the middle keeps its place, so C still answers 3, while empty captions
    // at the end are dropped.
    EXPECT_EQ(boxes.customShown[2].captions, (QStringList{"A", "", "C"}));
    // With no provider installed nobody can answer, and the result is again the first button.
    Dialogs::SetProvider(nullptr);
    EXPECT_EQ(Dialogs::CustomMsgBox("t", "T", "CANCEL", "FACTORY", "DELETE"), 1);
}

} // namespace
