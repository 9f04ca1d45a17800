// The tool-bar checks before the programs windows open: the locked functions (save by the device
// or the program lock, store and backup by the device lock alone; lifted by the administrator
// login), the off-line refusals, and the
// factory test window only in a run started with the factory-test keys.
#include "ProgramsFixture.h"

#include "control/app/ModSplash.h"
#include "control/programs/FactoryTest.h"
#include "control/programs/ProgramToolbar.h"

#include <functional>

namespace {

class ProgramToolbarChecks : public ProgramsTest {};

// Each row starts from the same neutral state, applies its one change through prepare, then
// compares both the returned permission and the boxes shown. An empty expected message means that
// no box may appear, which the factory test refusal relies on.
TEST_F(ProgramToolbarChecks, RefusalsByLockLoginAndLink)
{
    struct Case {
        const char* name;
        std::function<void(ProgramsTest&)> prepare;
        std::function<bool()> check;
        bool allowed;
        QString message;
    };
    // Bit 0x01 locks store and bit 0x10 locks save and backup. P(1725) holds the program's lock
    // byte and I(46) the device's, so the same bit gives different answers by where it is set:
    // 0x01 in P(1725) leaves store allowed, in I(46) it refuses it.
    const Case cases[] = {
        {"save, export locked by the program", [](ProgramsTest& t) { t.P(1725) = 0x10; },
         [] { return ProgramToolbar::SaveAllowed(1); }, false, "The current program can't be exported"},
        {"save, locked but administrator", [](ProgramsTest& t) { t.P(1725) = 0x10; ModVar::DeviceStates[1].AdminLoggedIn = 1; },
         [] { return ProgramToolbar::SaveAllowed(1); }, true, ""},
        {"store, locked by the device", [](ProgramsTest& t) { t.I(46) = 0x01; },
         [] { return ProgramToolbar::StoreAllowed(1); }, false, "Function locked"},
        {"store, locked by the program only", [](ProgramsTest& t) { t.P(1725) = 0x01; },
         [] { return ProgramToolbar::StoreAllowed(1); }, true, ""},
        {"store, free", [](ProgramsTest&) {}, [] { return ProgramToolbar::StoreAllowed(1); }, true, ""},
        {"restore, off-line", [](ProgramsTest&) { ModVar::DeviceConn[1].OnLine = 0; },
         [] { return ProgramToolbar::RestoreAllowed(1); }, false, "Can't restore, Device off-line"},
        {"backup, off-line", [](ProgramsTest&) { ModVar::DeviceConn[1].OnLine = 0; },
         [] { return ProgramToolbar::BackupAllowed(1); }, false, "Can't backup, Device off-line"},
        {"backup, export locked", [](ProgramsTest& t) { t.I(46) = 0x10; },
         [] { return ProgramToolbar::BackupAllowed(1); }, false, "Can't Backup, locked function"},
        {"factory test without the factory-test keys", [](ProgramsTest& t) { ModVar::DeviceStates[1].AdminLoggedIn = 1; },
         [] { return FactoryTest::MayOpen(1); }, false, ""},
        {"factory test after the factory-test keys, no administrator", [](ProgramsTest&) { ModSplash::FactoryTestFlag = -1; },
         [] { return FactoryTest::MayOpen(1); }, true, ""},
    };
    for (const Case& c : cases) {
        // All rows share one device slot, so everything a prepare can touch is put back before the
        // next one runs. OnLine counts as true at -1.
        P(1725) = P(1726) = 0;
        I(46) = I(47) = 0;
        ModVar::DeviceStates[Dev].AdminLoggedIn = 0;
        ModVar::DeviceConn[Dev].OnLine = -1;
        ModSplash::FactoryTestFlag = 0;
        c.prepare(*this);
        Dialogs::Scripted boxes;
        EXPECT_EQ(c.check(), c.allowed) << c.name;
        // Joining with a bar makes a second, unexpected box change the text and fail the row.
        EXPECT_EQ(boxes.texts().join('|'), c.message) << c.name;
    }
}

TEST_F(ProgramToolbarChecks, FactoryTestSendsTheGroupsBytes)
{
    FactoryTest test(Dev);
    EXPECT_TRUE(test.Send(0));
    // The address goes out high byte first: 0x7FF becomes 7, 255, where the untouched group 0
    // sends 1, 0. The slider set to 0 goes out as 255, the value ByteText(0) shows as FF.
    test.group(1).address = 0x7FF;
    test.group(1).sliders[1] = 0;
    test.group(1).dspType = 2;
    EXPECT_TRUE(test.Send(1));
    test.group(0).dspNumber = -1;
    Dialogs::Scripted boxes;
    EXPECT_FALSE(test.Send(0));
    EXPECT_EQ(boxes.texts(), QStringList{"errore"});
    // Compared after the refused send, so the two frames also prove that a dspNumber of -1 put
    // nothing on the line.
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(64, {15, 1, 0, 0, 0, 0, 0, 0}), Cmd(64, {15, 7, 255, 0, 255, 0, 2, 0})}));
    EXPECT_EQ(FactoryTest::ByteText(0), QStringLiteral("FF"));
}

} // namespace
