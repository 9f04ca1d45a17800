// The tests' way into a modal window fails a test whose window never closes, instead of hanging.
#include "support/ModalWindow.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

bool LeftOpen()
{
    QDialog dialog;
    return TestSupport::WithModal<QDialog>([&dialog] { dialog.exec(); }, [](QDialog&) {}, 300);
}

} // namespace

TEST(ModalWindowSupport, AWindowLeftOpenIsClosedAtTheDeadlineAndTheTestFails)
{
    bool seen = true;
    EXPECT_NONFATAL_FAILURE(seen = LeftOpen(), "still open");
    EXPECT_FALSE(seen);

    QDialog dialog;
    EXPECT_TRUE(TestSupport::WithModal<QDialog>([&dialog] { dialog.exec(); }, [](QDialog& d) { d.accept(); }));
}
