// The store and recall window: the 50 memories lie in four columns, every one in view; the
// job's button closes the window after a store or recall the amplifier did not take, as after
// one it took, and a refusal keeps it open.
#include "ProgramsFixture.h"

#include "amp/DeviceLink.h"
#include "control/programs/FrmStore.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <set>

namespace {

class StoreWindow : public ProgramsTest {};

TEST_F(StoreWindow, AllFiftyMemoriesShowInFourColumnsWithoutScrolling)
{
    for (const auto mode : {StoreDialog::Mode::Store, StoreDialog::Mode::Recall}) {
        FrmStore window(Dev, mode);
        window.show();
        QCoreApplication::processEvents();
        QListWidget* list = window.list();
        ASSERT_EQ(list->count(), 50);
        std::set<int> columns;
        for (int n = 0; n < list->count(); ++n) {
            const QRect r = list->visualItemRect(list->item(n));
            SCOPED_TRACE(n);
            EXPECT_TRUE(list->viewport()->rect().contains(r)) << "memory " << n + 1 << " is out of view";
            columns.insert(r.left());
        }
        EXPECT_EQ(columns.size(), 4u);
        // memories run down each column: 1 and 2 share a column, 14 starts the second
        EXPECT_EQ(list->visualItemRect(list->item(0)).left(), list->visualItemRect(list->item(1)).left());
        EXPECT_GT(list->visualItemRect(list->item(13)).left(), list->visualItemRect(list->item(12)).left());
        // a whole 16-character name of capitals fits its column
        list->item(7)->setText(QStringLiteral("08: XXXXXXXXXXXXXXXX"));
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(7)->text()),
                  list->visualItemRect(list->item(7)).width() + 8);
    }
}

TEST_F(StoreWindow, AFailedJobClosesTheWindowAndARefusalKeepsIt)
{
    struct Case {
        const char* what;
        StoreDialog::Mode mode;
        bool amplifierSilent;   // takes no store (31) or recall (29)
        int answer;             // to "Are you sure ?" or the recall question
        const char* message;    // the last box shown
        bool closes;
    };
    const Case cases[] = {
        {"store not taken", StoreDialog::Mode::Store, true, Dialogs::Yes, "Program P1 \"KEEP\" was not stored: the amplifier did not confirm it.", true},
        {"recall not taken", StoreDialog::Mode::Recall, true, Dialogs::Yes, nullptr, true},
        {"store answered No", StoreDialog::Mode::Store, false, Dialogs::No, "Are you sure ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModVar::DeviceConn[Dev].OnLine = -1;
        if (!harness.Tcp().IsConnected(Dev))
            ASSERT_EQ(harness.Tcp().Connect(Dev, harness[Dev].address, DeviceLink::TcpPort(), 2000), 0);
        const bool store = c.mode == StoreDialog::Mode::Store;
        if (c.amplifierSilent)
            amp->SetHandler(store ? 31 : 29, [](Emulator::AmpState&, const Emulator::Frame&) { return std::optional<QByteArray>(); });
        else
            amp->SetHandler(store ? 31 : 29, {});
        FrmStore window(Dev, c.mode);
        window.show();
        QCoreApplication::processEvents();
        if (store) {
            QLineEdit* name = nullptr;
            for (QLineEdit* field : window.findChildren<QLineEdit*>())
                if (field->isVisible())
                    name = field;
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, "KEEP");
        }
        Dialogs::Scripted boxes;
        boxes.answers = {c.answer};
        QTest::mouseClick(window.jobButton(), Qt::LeftButton);
        ASSERT_FALSE(boxes.texts().isEmpty());
        if (c.message)
            EXPECT_EQ(boxes.texts().back(), c.message);
        EXPECT_EQ(window.isVisible(), !c.closes);
    }
}

} // namespace
