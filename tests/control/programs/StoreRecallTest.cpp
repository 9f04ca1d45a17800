// The store and recall window's logic against an emulated amplifier: the frames of a store and
// a recall, what changes only after the amplifier took the store, the refusals, and the
// program lock section's password rules and writes as a table.
#include "ProgramsFixture.h"

#include "control/programs/StoreDialog.h"

#include <functional>

namespace {

namespace Map = DeviceMemoryMap;
using Mode = StoreDialog::Mode;

class StoreRecall : public ProgramsTest {
public:
    DeviceStateRecord& State() { return ModVar::DeviceStates[Dev]; }
};

// Stops at the terminator and does not append it, so padding spaces or zero bytes have to be given
// by the caller.
Bytes Text(const char* text)
{
    Bytes b;
    for (const char* c = text; *c; ++c)
        b.push_back(uint8_t(*c));
    return b;
}

TEST_F(StoreRecall, AStoreWritesTheNameStoresTheProgramAndUpdatesTheTables)
{
    // 0x83 is 131; without bit 7 it is 3. Memories count from 0 here and from 1 in texts, so
    // memory 4 appears as P5 in the caption.
    I(38) = 0x83;
    StoreDialog dialog(Dev, Mode::Store);
    EXPECT_EQ(dialog.selected(), 3) << "the list opens on the current program, bit 7 masked";
    dialog.Select(4);
    dialog.name = QStringLiteral("LIVE");
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    EXPECT_EQ(dialog.Execute(), StoreDialog::Outcome::Close);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Are you sure ?")});
    // The order matters: the name first goes into the live program at 192, filled with spaces to
    // 16 characters, and command 31 then stores the live program in memory 4. Sent the other way
    // round, the memory would keep the old name.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Write(192, Text("LIVE            ")), Cmd(31, {4})}));
    EXPECT_EQ(State().StoredProgramNames[4], QStringLiteral("LIVE            "));
    EXPECT_EQ(I(38), 4);
    EXPECT_EQ(ModCommon::CaptionProgramText[Dev], QStringLiteral(" - P5: LIVE"));
    EXPECT_EQ(amp->ReadMemory(Map::ProgramBase(4) + 192, 16), QByteArray("LIVE            "));
}

TEST_F(StoreRecall, AStoreTheAmplifierDidNotTakeChangesNothing)
{
    // The lock box is set under an administrator login, so this store asks for a locked memory as
    // well as a new name. Neither may show up in the tables afterwards.
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    StoreDialog admin(Dev, Mode::Store);
    admin.Select(7);
    admin.lockBox = 1;
    admin.name = QStringLiteral("NEW");
    // Both are copies taken before Execute, so later changes to the live tables can't alter what
    // they are compared with.
    const auto names = State().StoredProgramNames;
    const auto image = ModVar::ParamImages[Dev];
    // Replaces the handling of command 31 alone. An empty optional means no reply, so the store
    // runs into its timeout.
    amp->SetHandler(31, [](Emulator::AmpState&, const Emulator::Frame&) { return std::optional<QByteArray>(); });
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    EXPECT_EQ(admin.Execute(), StoreDialog::Outcome::Close);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.texts().back(), "Program P8 \"NEW\" was not stored: the amplifier did not confirm it.");
    EXPECT_EQ(boxes.shown.back().title, "Store Program");
    EXPECT_EQ(State().StoredProgramNames, names);
    EXPECT_EQ(State().StoredProgramFlags[7], 0);
    EXPECT_EQ(P(16), image[16]) << "the live overwrite flag follows only a taken store";
    EXPECT_EQ(ModVar::ParamImages[Dev][0], image[0]);
}

TEST_F(StoreRecall, RefusalsKeepTheWindowOpenAndSendNothing)
{
    // A non-zero flag marks memory 2 as locked, for the refused store in the table and for the
    // recall further down.
    State().StoredProgramFlags[2] = 1;
    struct Case {
        const char* name;
        QString text;
        int program;
        int answer;
        QString message;
    };
    // The first three rows are given Yes as the answer, so only the check itself can be what keeps
    // the window open. U+00C8 is code 200 and is refused although the other characters are plain
    // letters.
    const Case cases[] = {
        {"spaces only", "   ", 0, Dialogs::Yes, "Please enter the Name"},
        {"code 200", QStringLiteral("AB\u00c8"), 0, Dialogs::Yes, "Wrong Name"},
        {"locked memory", "X", 2, Dialogs::Yes, "Program locked"},
        {"answered No", "X", 0, Dialogs::No, "Are you sure ?"},
    };
    for (const Case& c : cases) {
        StoreDialog dialog(Dev, Mode::Store);
        dialog.Select(c.program);
        dialog.name = c.text;
        Dialogs::Scripted boxes;
        boxes.answers = {c.answer};
        EXPECT_EQ(dialog.Execute(), StoreDialog::Outcome::Stay) << c.name;
        // value(0) yields an empty string when no box was shown, so a missing message fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(boxes.texts().value(0), c.message) << c.name;
        EXPECT_TRUE(Received().empty()) << c.name;
    }
    StoreDialog locked(Dev, Mode::Recall);
    locked.Select(2);
    EXPECT_TRUE(locked.lockLabelShown()) << "a locked memory may still be recalled";

    ModVar::DeviceConn[Dev].OnLine = 0;
    StoreDialog offline(Dev, Mode::Store);
    offline.name = QStringLiteral("X");
    EXPECT_EQ(offline.Execute(), StoreDialog::Outcome::Stay);
}

TEST_F(StoreRecall, ARecallReadsBackTheProgramAndLimitsTheInputDelay)
{
    // Memory 6 holds another program: input 1 with 28000 samples of delay.
    QByteArray block = amp->ReadMemory(192, 2304);
    // The block was read from address 192, so its indexes are those of P(): the name at 0 to 15,
    // and the delay of input 1 in bytes 83 and 91 (milliseconds, high and low) and 99 (samples). 1
    // * 256 + 35 is 291 ms; at 96 samples per millisecond, plus 64, that makes 28000.
    block.replace(0, 16, "RECALLED        ");
    block[83] = 1;        // 291 ms and 64 samples
    block[91] = 35;
    block[99] = 64;
    amp->WriteMemory(Map::ProgramBase(6) + 192, block);
    // The device's own delay uses the same split into three bytes: 0 * 256 + 10 ms and 40 samples,
    // so 10 * 96 + 40 = 1000.
    I(107) = 0;
    I(115) = 10;
    I(123) = 40;   // 1000 samples of group delay
    StoreDialog dialog(Dev, Mode::Recall);
    dialog.Select(6);
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    EXPECT_EQ(dialog.Execute(), StoreDialog::Outcome::Close);
    const auto frames = Received();
    ASSERT_FALSE(frames.empty());
    // Only the first frame is fixed here; the frames that read the program back come after it.
    EXPECT_EQ(frames.front(), Cmd(29, {6}));
    EXPECT_EQ(ModVar::ProgramName(Dev), QStringLiteral("RECALLED"));
    // The recalled 28000 samples and the 1000 of group delay exceed what is allowed together, so
    // the input delay is cut to 290 * 96 + 55 = 27895, which brings the sum to 28895.
    EXPECT_EQ(P(83) * 256 + P(91), 290);
    EXPECT_EQ(P(99), 55);
    EXPECT_EQ(ModCommon::CaptionProgramText[Dev], QStringLiteral(" - P7: RECALLED"));
    EXPECT_EQ(I(38), 6);

    // A recall the amplifier does not answer changes no image.
    const auto image = ModVar::ParamImages[Dev];
    // Set only after the successful recall above, which needs the normal reply to command 29.
    amp->SetHandler(29, [](Emulator::AmpState&, const Emulator::Frame&) { return std::optional<QByteArray>(); });
    StoreDialog again(Dev, Mode::Recall);
    again.Select(6);
    Dialogs::Scripted failed;
    failed.answers = {Dialogs::Yes};
    EXPECT_EQ(again.Execute(), StoreDialog::Outcome::Close);
    ASSERT_FALSE(failed.texts().isEmpty());
    // Start and end are compared separately, which leaves the name between the quotes open.
    EXPECT_TRUE(failed.texts().back().startsWith("Program P7 \""));
    EXPECT_TRUE(failed.texts().back().endsWith("\" was not recalled: the amplifier did not confirm it."));
    EXPECT_EQ(ModVar::ParamImages[Dev], image);
}

// ---- Program locks ----------------------------------------------------------------------------

struct LockCase {
    const char* name;
    const char* programPassword;     // "" none
    std::function<void(StoreDialog&)> act;
    int state;                       // the state the section is in when the store runs
    Bytes writes;                    // the lock write that follows the flag write
    QStringList messages;
    bool stored;
};

TEST_F(StoreRecall, LockSectionStatesAndWrites)
{
    const Bytes admin = Text("ADMINP");
    // The expected states are 0 for a program without a password, 1 for a password that is neither
    // the administrator's nor typed correctly, 2 for one equal to the administrator password, and
    // 3 once the right one was entered. In state 1 the store goes through but no lock bytes are
    // written. The eight bytes at 1911 are the six password characters and two lock bytes;
    // lockBoxes[3] sets bit 3 of the last one, hence 8.
    const std::vector<LockCase> cases = {
        {"no password, use admin password", "", [](StoreDialog&) {}, 0,
         Write(1911, Bytes{'A', 'D', 'M', 'I', 'N', 'P', 0, 0}), {"               Are you sure ? "}, true},
        {"no password, own password", "", [](StoreDialog& d) { d.useAdminPassword = 0; d.password = "OWN PW"; d.lockBoxes[3] = 1; }, 0,
         Write(1911, Bytes{'O', 'W', 'N', ' ', 'P', 'W', 0, 8}), {"               Are you sure ? "}, true},
        {"no password, five characters", "", [](StoreDialog& d) { d.useAdminPassword = 0; d.password = "ABCDE"; }, 0, {},
         {"Please enter 6 characters"}, false},
        {"admin password, every box cleared", "ADMINP", [](StoreDialog& d) { d.lockBoxes.fill(0); }, 2,
         Write(1911, Bytes(8, 0)), {"               Are you sure ? "}, true},
        {"other password, not given", "SECRET", [](StoreDialog&) {}, 1, {}, {"               Are you sure ? "}, true},
        {"other password, wrong one typed", "SECRET",
         [](StoreDialog& d) { d.programPassword = "WRONG!"; d.ProgramPasswordEntered(); }, 1, {},
         {"Wrong Password", "               Are you sure ? "}, true},
        {"other password given, kept on change", "SECRET",
         [](StoreDialog& d) { d.programPassword = "SECRET"; d.ProgramPasswordEntered(); d.ChangePassword(); d.lockBoxes[0] = 1; }, 3,
         Write(1911, Bytes{'S', 'E', 'C', 'R', 'E', 'T', 0, 1}), {"               Are you sure ? "}, true},
        {"new password with a bad symbol", "SECRET",
         [](StoreDialog& d) { d.programPassword = "SECRET"; d.ProgramPasswordEntered(); d.ChangePassword(); d.newPassword = QStringLiteral("AB\u00e9DEF"); }, 3,
         {}, {QStringLiteral("Symbol \u00e9 not admitted.")}, false},
    };
    for (const LockCase& c : cases) {
        ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
        I(38) = 0;
        for (int i = 0; i < 6; ++i) {
            I(39 + i) = uint8_t(admin[size_t(i)]);
            // The first character is tested because an empty literal holds nothing but its
            // terminator, and reading on to index 5 would leave the array. A password given in the
            // table must therefore have six characters.
            P(1719 + i) = c.programPassword[0] ? uint8_t(c.programPassword[i]) : 0;
        }
        // Stored rows leave lock bytes behind, such as the 8 of the second row, so they are
        // cleared before the next dialog is built.
        P(1725) = P(1726) = 0;
        I(46) = I(47) = 0;
        StoreDialog dialog(Dev, Mode::Store);
        Dialogs::Scripted boxes;
        // One answer is queued for each expected box, in order. A wrong password takes the Ok of
        // its message first, and the Yes is still there for the question.
        for (const QString& m : c.messages)
            boxes.answers.push_back(m.contains(QStringLiteral("Are you sure")) ? Dialogs::Yes : Dialogs::Ok);
        // Runs with the scripted boxes already in place, since ProgramPasswordEntered can show a
        // message itself.
        c.act(dialog);
        EXPECT_EQ(dialog.lockPanelState(), c.state) << c.name;
        dialog.name = QStringLiteral("P");
        dialog.Execute();
        EXPECT_EQ(boxes.texts(), c.messages) << c.name;
        const auto frames = Received();
        // Received hands over only what arrived since the previous call, so a refused row sees no
        // frames even after rows that stored.
        if (!c.stored) {
            EXPECT_TRUE(frames.empty()) << c.name;
            continue;
        }
        ASSERT_GE(frames.size(), 3u) << c.name;
        // 208 is 192 + 16, the live program's overwrite flag, which goes out before the lock bytes
        // and the name.
        EXPECT_EQ(frames[0], Write(208, {0})) << c.name;
        const bool lockWrite = !c.writes.empty();
        if (lockWrite) {
            EXPECT_EQ(frames[1], c.writes) << c.name;
        }
        // The lock write moves the name and the store back by one place: flag, name, store without
        // it, and flag, lock, name, store with it.
        EXPECT_EQ(frames[lockWrite ? 2 : 1][0], 21) << c.name << ": then the name";
        EXPECT_EQ(frames[lockWrite ? 3 : 2], Cmd(31, {0})) << c.name;
    }
}

} // namespace
