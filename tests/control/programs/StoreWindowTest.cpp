// The store and recall window: the 50 memories lie in four columns, every one in view.
#include "ProgramsFixture.h"

#include "control/programs/FrmStore.h"

#include <QCoreApplication>
#include <QListWidget>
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

} // namespace
