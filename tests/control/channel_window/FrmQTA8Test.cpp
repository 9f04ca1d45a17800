// The channel window itself over an emulated amplifier: it registers as the channel window's
// view, shows what the store holds, hands its events to the logic and tears down on close.
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/channel_window/FrmQTA8Parts.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/UCBtnPage.h"
#include "control/strip/UCHLimiter.h"
#include "control/strip/UCMeterLabel.h"
#include "support/ChannelPage.h"
#include "support/EmulatorHarness.h"

#include <QLabel>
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

// Each block of the pages reads the title its editor gives it: the frames their captions, the
// HF limiter's and the loudness filter's frames none, their strips their own titles over them.
TEST(FrmQTA8Test, EachBlockReadsItsOwnTitle)
{
    EmulatorHarness harness;
    constexpr int16_t Dev = 1;
    harness.AddLan(Dev, 33);
    ModVar::ReadInfoBlock(Dev, 0);
    ModVar::ReadParamBlock(Dev, 0);
    ModDevice::EditorPage[Dev] = 0;
    ModDevice::EditorDeviceToOpen = Dev;
    ModCommon::FwHfLimiter[Dev] = -1;
    auto* window = new FrmQTA8;
    window->show();

    const struct {
        Ctl side;   // FrameIn0, FrameOut, or FrameParam for the routing page's frame 14
        const char* name;
        const char* caption;
    } frames[] = {
        {Ctl::FrameIn0, "GATE", "GATE"},           {Ctl::FrameIn0, "COMPRESSOR", "RMS COMPRESSOR"},
        {Ctl::FrameIn0, "LOUDNESS", ""},           {Ctl::FrameOut, "COMPRESSOR", "RMS COMPRESSOR"},
        {Ctl::FrameOut, "PEAK LIMITER", "PEAK LIMITER"}, {Ctl::FrameOut, "HF LIMITER", ""},
        {Ctl::FrameParam, nullptr, "Noise Generator"},
    };
    for (const auto& f : frames) {
        QWidget* frame = f.name ? window->Control(f.side)->findChild<QWidget*>(QLatin1String(f.name))
                                : window->Control(f.side, 14);
        auto* block = dynamic_cast<ChannelPages::BlockFrame*>(frame);
        ASSERT_NE(block, nullptr) << (f.name ? f.name : f.caption);
        EXPECT_EQ(block->Caption().toStdString(), f.caption) << (f.name ? f.name : f.caption);
    }

    // The strips' titles where their editors place them (twips in the strip, 15 to a pixel), shown
    // on input A's and on output 1's page.
    const auto title = [](QWidget* strip, const char* text) {
        for (QLabel* label : strip->findChildren<QLabel*>())
            if (label->text() == QLatin1String(text))
                return label;
        return static_cast<QLabel*>(nullptr);
    };
    QWidget* loudness = window->Control(Ctl::UCInpDLF);
    QLabel* dlf = title(loudness, "DYNAMIC LOUDNESS FILTER");
    ASSERT_NE(dlf, nullptr);
    EXPECT_TRUE(dlf->isVisible());
    EXPECT_EQ(dlf->geometry(), QRect(6, 2, 183, 16));
    EXPECT_GE(dlf->width(), dlf->fontMetrics().horizontalAdvance(dlf->text()));

    ASSERT_TRUE(TestSupport::ChooseChannelPage(window, 8));
    QWidget* hf = window->Control(Ctl::UCHLim);
    QLabel* hard = title(hf, "HARD LIM");
    ASSERT_NE(hard, nullptr);
    EXPECT_TRUE(hard->isVisible());
    EXPECT_EQ(hard->geometry(), QRect(0, 4, 71, 16));
    // Its block's other parts stand under it.
    for (QWidget* part : hf->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part != hard)
            EXPECT_GE(part->y(), hard->geometry().bottom()) << part->metaObject()->className();

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
