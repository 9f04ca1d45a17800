// A transaction that waits on a silent amplifier keeps the windows alive: timers fire and windows
// repaint meanwhile, the busy pointer shows, and what the user does during the wait is dropped.
#include "support/EmulatorHarness.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/LinkWait.h"
#include "platform/widgets/QtLinkWait.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using Emulator::Faults;

class PaintCounter : public QWidget {
public:
    int paints = 0;
    int paintsDuringTransaction = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        paintsDuringTransaction += ModRxTx::TransactionActive() ? 1 : 0;
    }
};

// A silent amplifier in slot 1; the status command waits 5000 ms scaled down to 500 ms, three
// times over USB.
class SilentAmplifier : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        h.SetTimeoutScale(0.1);
        auto& device = GetParam() ? h.AddUsb(1, 5) : h.AddLan(1);
        device.amp->SetFaults(Faults{.silent = true});
    }
    // Runs the status command; during its wait, every 20 ms, during(elapsed ms) is called.
    int16_t WaitOnStatus(const std::function<void(int)>& during)
    {
        QElapsedTimer clock;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ModRxTx::TransactionActive())
                during(int(clock.elapsed()));
        });
        timer.start();
        clock.start();
        return ModRxTx::RxTxCommand(1, CmdStatus);
    }

    EmulatorHarness h;
};

INSTANTIATE_TEST_SUITE_P(Links, SilentAmplifier, testing::Bool(), [](const auto& info) { return info.param ? "Usb" : "Lan"; });

TEST_P(SilentAmplifier, TimersFireAndWindowsRepaintWhileTheTransactionWaits)
{
    PaintCounter window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int ticks = 0;
    EXPECT_EQ(WaitOnStatus([&](int) {
                  ++ticks;
                  window.update();
              }),
              -1);
    EXPECT_GE(ticks, 5);
    EXPECT_GE(window.paintsDuringTransaction, 2);
    EXPECT_FALSE(LinkWait::Active());
}

// Input is sent as the window system sends it: to the window, which hands it to its widgets.
TEST_P(SilentAmplifier, BusyPointerShowsAndInputMadeDuringTheWaitIsDropped)
{
    LinkWait::QtPresenter presenter;
    LinkWait::SetPresenter(&presenter);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Connect", &window);
    auto* held = new QPushButton("Held", &window);
    auto* fader = new QSlider(Qt::Horizontal, &window);
    auto* name = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(held), static_cast<QWidget*>(fader),
                       static_cast<QWidget*>(name)})
        layout->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();
    const auto at = [&](QWidget* w, QPoint p = {-1, -1}) { return w->mapTo(&window, p.x() < 0 ? w->rect().center() : p); };
    const QPoint faderEnd = at(fader, {fader->width() - 2, fader->height() / 2});
    name->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    QSignalSpy heldClicks(held, &QPushButton::clicked);

    // A press made before the wait whose release comes during it.
    QTest::mousePress(handle, Qt::LeftButton, {}, at(held));
    ASSERT_TRUE(held->isDown());

    bool pointerShown = false;
    bool released = false;
    EXPECT_EQ(WaitOnStatus([&](int elapsed) {
                  if (elapsed > LinkWait::QtPresenter::PointerDelayMs + 50 && QApplication::overrideCursor())
                      pointerShown = QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                  if (!released) {
                      QTest::mouseRelease(handle, Qt::LeftButton, {}, at(held));
                      released = true;
                  }
                  QTest::mouseClick(handle, Qt::LeftButton, {}, at(button));
                  QTest::mouseClick(handle, Qt::LeftButton, {}, faderEnd);
                  QTest::keyClick(handle, Qt::Key_A);
              }),
              -1);
    EXPECT_TRUE(pointerShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Nothing of it arrives afterwards either; the held press is let go without a click.
    QTest::qWait(50);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(heldClicks.count(), 0);
    EXPECT_FALSE(held->isDown());
    EXPECT_EQ(fader->value(), 0);
    EXPECT_EQ(name->text().toStdString(), "");

    // Outside a wait the same input works as usual.
    QTest::mouseClick(handle, Qt::LeftButton, {}, at(button));
    name->setFocus();
    QTest::keyClick(handle, Qt::Key_A);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(name->text().toStdString(), "a");
    LinkWait::SetPresenter(nullptr);
}

// A box that opens during a wait (none of the program's does, but a window may) can be answered.
TEST(LinkWaitPresenter, ModalBoxOpenedDuringAWaitTakesInput)
{
    LinkWait::QtPresenter presenter;
    LinkWait::SetPresenter(&presenter);
    QWidget window;
    window.show();
    int boxClicks = 0;
    {
        const LinkWait::Scope waiting;
        QDialog box(&window);
        auto* ok = new QPushButton("OK", &box);
        QObject::connect(ok, &QPushButton::clicked, [&] { ++boxClicks; });
        box.setModal(true);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    EXPECT_EQ(boxClicks, 1);
    LinkWait::SetPresenter(nullptr);
}

// The pointer's timer starts only once a wait runs the event loop (a quick exchange never does),
// yet its delay counts from the wait's start: a wait that first blocked in the link shows it in time.
TEST(LinkWaitPresenter, PointerDelayCountsFromTheStartOfTheWait)
{
    LinkWait::QtPresenter presenter;
    LinkWait::SetPresenter(&presenter);
    {
        const LinkWait::Scope waiting;
        QThread::msleep(LinkWait::QtPresenter::PointerDelayMs);   // blocked in a link call
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const QDeadlineTimer deadline(LinkWait::QtPresenter::PointerDelayMs / 2);
        LinkWait::Until([] { return QApplication::overrideCursor() != nullptr; }, deadline, [](int ms) {
            QThread::msleep(ms);
            return false;
        });
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    LinkWait::SetPresenter(nullptr);
}

} // namespace
