// The block scheme's output strip: bridge and lock looks, the speaker caption, and the boxes'
// clicks raising the strip's events.
#include "control/strip/BlockStrip.h"
#include "control/strip/UCBlockOutput.h"
#include "support/PaintedParts.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(BlockStrip, OnlyTheOddOutputOfABridgedPairShowsAStubAndLocksActAfterTheRedraw)
{
    BlockStrip odd;
    odd.Initialize(1);
    odd.BlockUpload(1, 1, true, true);
    EXPECT_TRUE(odd.Look().otherBoxes);   // stored only
    odd.RefreshBridge(1);
    EXPECT_EQ(odd.Look(), (OutputStripLook{false, false, false, false, false, false}));

    BlockStrip even;
    even.Initialize(0);
    even.RefreshBridge(1);
    EXPECT_EQ(even.Bridged(), 0);
    EXPECT_EQ(even.Look(), OutputStripLook{});

    even.ShowLock(false, true);   // values hidden: no captions, no block clicks; mute and speaker stay
    EXPECT_FALSE(even.Look().blockCaptions);
    EXPECT_FALSE(even.Look().driveCaption);
    EXPECT_TRUE(even.Look().otherBoxes);
    EXPECT_TRUE(even.Look().speakerClickable);
    even.ShowLock(true, false);   // all captions, nothing of the blocks clickable
    EXPECT_TRUE(even.Look().blockCaptions);
    EXPECT_FALSE(even.Look().blocksClickable);
}

TEST(BlockStrip, SpeakerCaptionIsCutOnceWhenItOverflows)
{
    const auto width = [](const QString& t) { return int(t.size()) * 10; };
    EXPECT_EQ(BlockStrip::SpeakerCaption("GENERIC", "", width, 300), "GENERIC - 0 ms");
    EXPECT_EQ(BlockStrip::SpeakerCaption("GENERIC", "1.25 ms", width, 300), "GENERIC - 1.25 ms");
    // Cut once, even though still too wide.
    EXPECT_EQ(BlockStrip::SpeakerCaption("LONG SPEAKER NAME", "", width, 150), "LONG SPEAKE.. - 0 ms");
    EXPECT_EQ(BlockStrip::SpeakerCaption("SHORT", "", width, 50), "SHORT - 0 ms");
}

TEST(BlockStrip, BoxesRaiseTheirEventsAndABridgedStripTakesNoClick)
{
    UCBlockOutput strip;
    strip.Initialize(0x00FF00, 5);
    QSignalSpy labels(&strip, &UCBlockStrip::LabelClick);
    QSignalSpy mutes(&strip, &UCBlockStrip::MuteClick);
    QSignalSpy speakers(&strip, &UCBlockOutput::SpeakerClick);
    const auto centre = [&](int box) { return QRectF(strip.BoxRect(box)).center(); };
    EXPECT_EQ(strip.BoxAt(centre(3)), 3);
    EXPECT_EQ(strip.BoxAt(centre(5)), 5);   // the mute box
    EXPECT_EQ(strip.BoxAt(centre(UCBlockOutput::SpeakerBox)), UCBlockOutput::SpeakerBox);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, centre(3).toPoint());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, centre(5).toPoint());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, centre(UCBlockOutput::SpeakerBox).toPoint());
    ASSERT_EQ(labels.count(), 1);
    EXPECT_EQ(labels[0][0].toInt(), 3);
    EXPECT_EQ(mutes.count(), 1);
    EXPECT_EQ(speakers.count(), 1);
    labels.clear();
    mutes.clear();
    speakers.clear();

    strip.UploadMute(1);
    EXPECT_TRUE(strip.Muted());
    strip.BlockUpload(5, 1, true, true);
    strip.RefreshBridge(1);
    for (int box = 0; box < strip.BoxCount(); ++box)
        EXPECT_EQ(strip.BoxAt(centre(box)), -1) << box;
    EXPECT_EQ(strip.ShownCaption(0), QString());
    EXPECT_EQ(labels.count() + mutes.count() + speakers.count(), 0);
}

// Captions too long for their boxes are drawn whole, never shortened with an ellipsis: the
// speaker's, sizing itself to its text, is centred on its box and runs past it; a block's stays in
// its box, which cuts it (the next box shows none of it).
TEST(BlockStrip, LongCaptionsAreDrawnWholeAndCutAtTheirEdges)
{
    UCBlockOutput strip;
    strip.Initialize(0x00FF00, 0);
    strip.UploadSpeakerCaption(QStringLiteral("FRONT FILL CENTRE CLUSTER"), QStringLiteral("12.50 ms"));
    const QString block = QStringLiteral("XOVER-FIR XOVER-FIR XOVER-FIR");
    strip.UploadBlockCaption(1, block);
    strip.UploadBlockCaption(2, QString());
    strip.resize(strip.size());
    strip.show();
    const PaintedParts::Painted painted = PaintedParts::Of(strip);
    const auto text = [&](const QString& t) {
        return std::find_if(painted.texts.begin(), painted.texts.end(), [&](const PaintedParts::Text& p) { return p.text == t; });
    };
    const QString speaker = strip.ShownCaption(UCBlockOutput::SpeakerBox);
    EXPECT_TRUE(speaker.endsWith(QStringLiteral(".. - 12.50 ms"))) << speaker.toStdString();
    const QRectF speakerBox(strip.BoxRect(UCBlockOutput::SpeakerBox));
    const auto drawnSpeaker = text(speaker);
    ASSERT_NE(drawnSpeaker, painted.texts.end());
    EXPECT_GT(drawnSpeaker->box.width(), speakerBox.width());
    EXPECT_NEAR(drawnSpeaker->box.center().x(), speakerBox.center().x(), 1.5);
    ASSERT_NE(text(block), painted.texts.end());

    // the empty block beside the long caption: its face alone, no dark caption pixel on it
    const QImage picture = strip.grab().toImage();
    const QRect next = strip.BoxRect(2).adjusted(2, 2, -2, -2);
    int dark = 0;
    for (int y = next.top(); y <= next.bottom(); ++y)
        for (int x = next.left(); x <= next.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

} // namespace
