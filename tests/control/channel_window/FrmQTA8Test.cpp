// The channel window itself over an emulated amplifier: it registers as the channel window's
// view, shows what the store holds, hands its events to the logic and tears down on close.
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/UCBtnPage.h"
#include "control/strip/UCHLimiter.h"
#include "control/strip/UCMeterLabel.h"
#include "support/EmulatorHarness.h"

#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace CW = ChannelWindow;
using CW::Ctl;

TEST(FrmQTA8Test, TheWindowShowsItsPagesAndForwardsItsEvents)
{
    EmulatorHarness harness;
    constexpr int16_t Dev = 1;
    auto amp = harness.AddLan(Dev, 33).amp;
    ModVar::ReadInfoBlock(Dev, 0);
    ModVar::ReadParamBlock(Dev, 0);
    amp->Recorder().Clear();
    ModDevice::EditorPage[Dev] = 16;
    ModDevice::EditorDeviceToOpen = Dev;
    auto* window = new FrmQTA8;
    window->show();
    EXPECT_EQ(CW::Window.get(), window);
    EXPECT_EQ(window->ShownFrame(), 1);
    EXPECT_TRUE(amp->Frames().empty());

    // Output 3's page from its button on the selector.
    UCBtnPage& selector = *window->PageButtons();
    QPoint at;
    for (int y = 0; y < selector.height() && at.isNull(); ++y)
        for (int x = 0; x < selector.width() && at.isNull(); ++x)
            if (selector.PageAt(QPointF(x, y)) == 10)
                at = QPoint(x, y);
    QTest::mouseClick(&selector, Qt::LeftButton, {}, at);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 10);
    EXPECT_EQ(window->ShownFrame(), 0);
    EXPECT_TRUE(window->Control(Ctl::FrameOut)->isVisible());

    // A gain typed on the level page reaches the amplifier; the slider follows the store.
    auto* field = qobject_cast<QLineEdit*>(window->Control(Ctl::GainText, 9));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("-3"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(qobject_cast<QSlider*>(window->Control(Ctl::Slider1, 9))->value(), 151);
    ASSERT_EQ(amp->Frames().size(), 1u);
    EXPECT_EQ(uint8_t(amp->Frames()[0][3]), 4);

    // The tick's reading reaches the meter; the HF limiter strip's typed level is sent.
    CW::Invoke(Ctl::UCMeterLevel, 9, CW::Method::GestVuMeterLev, {Dev, 9, 0, 1, 0});
    auto* meter = dynamic_cast<UCMeterLabel*>(window->Control(Ctl::UCMeterLevel, 9));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->LampColour(UCMeterLabel::OverLamp), MeterLamps::Red);
    auto* hf = dynamic_cast<UCHLimiter*>(window->Control(Ctl::UCHLim));
    ASSERT_NE(hf, nullptr);
    ModCommon::FwHfLimiter[Dev] = -1;
    hf->LevelEntered(QStringLiteral("30"));
    ASSERT_EQ(amp->Frames().size(), 2u);
    EXPECT_EQ(uint8_t(amp->Frames()[1][3]), 55);

    QPointer<FrmQTA8> open(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());   // deleted on close
    delete open.data();
    EXPECT_FALSE(CW::Window);
    EXPECT_EQ(ModVar::DeviceConn[Dev].EditorOpen, 0);
    EXPECT_FALSE(ChannelEditor::WindowLoaded);
}
