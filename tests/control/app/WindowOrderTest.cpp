// Which window stands over which, in the program started through its real start-up wiring: the
// windows the main window owns outside its client area stay over it, and the windows inside
// the client area keep their order through what the user does.
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"

#include "control/app/MDIFrmMain.h"
#include "control/monitoring/FrmAmpMonitor.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class WindowOrder : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;

    MDIFrmMain* Start()
    {
        main_ = program_.Start();
        if (main_) {
            main_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main_));
        }
        return main_;
    }
    void Click(const char* name)
    {
        auto* label = main_->findChild<ClickLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // A window the window system keeps over its owner, the main window: a tool window or a
    // dialog of the main window's (a plain window of its own drops behind the main window at
    // the first click there).
    ::testing::AssertionResult KeptOverMain(QWidget* window) const
    {
        if (!window || !window->isVisible())
            return ::testing::AssertionFailure() << "not open";
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Tool && type != Qt::Dialog)
            return ::testing::AssertionFailure() << "a window of its own (type " << int(type) << ")";
        if (window->parentWidget() != main_ || !window->windowHandle()
            || window->windowHandle()->transientParent() != main_->windowHandle())
            return ::testing::AssertionFailure() << "not owned by the main window";
        return ::testing::AssertionSuccess();
    }

private:
    ControlProgram program_{h};
    MDIFrmMain* main_ = nullptr;
};

TEST_F(WindowOrder, MonitoringAndMeterWindowsStayOverTheMainWindow)
{
    h.AddLan(1, 35);
    ASSERT_NE(Start(), nullptr);
    Click("ImageBtnMonitoring");
    EXPECT_TRUE(KeptOverMain(FrmAmpMonitor::Instance())) << "monitoring window";
    Click("ImageButton6");
    EXPECT_TRUE(KeptOverMain(dynamic_cast<QWidget*>(ModMonitor::MeterWindow.get()))) << "meter window";
}

} // namespace
