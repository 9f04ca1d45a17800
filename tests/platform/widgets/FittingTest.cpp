// Windows that keep room for their title, labels that fit outside texts, and the drop-down field
// that opens on a click anywhere on it.
#include "platform/widgets/DropDownField.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(WindowTitle, ASmallWindowIsWidenedForItsTitleAndForEveryNewTitle)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    const int alone = window.sizeHint().width();
    const QString title = QStringLiteral("TCP/IP - Connect Device 192.168.100.200");
    window.setWindowTitle(title);
    WindowTitle::KeepWhole(&window);
    ASSERT_GT(WindowTitle::WidthFor(title), alone);
    window.adjustSize();
    EXPECT_GE(window.width(), WindowTitle::WidthFor(title));
    const int height = window.height();
    EXPECT_EQ(height, window.sizeHint().height());   // the room takes width only

    const QString longer = title + QStringLiteral(" and more");
    window.setWindowTitle(longer);
    window.adjustSize();
    EXPECT_GE(window.width(), WindowTitle::WidthFor(longer));
    EXPECT_EQ(window.height(), height);
    WindowTitle::KeepWhole(&window);   // a second call adds nothing
    window.adjustSize();
    EXPECT_EQ(window.height(), height);
}

TEST(FitText, NarrowsThenShrinksToFitThenLetsTheEdgeCutItWithTheWholeTextInTheToolTip)
{
    QLabel label;
    label.setFixedWidth(100);
    QFont font = label.font();
    font.setPixelSize(14);
    label.setFont(font);

    FitText::Show(&label, QStringLiteral("Stage"));
    EXPECT_EQ(label.text(), "Stage");
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_EQ(label.font().stretch(), QFont::Unstretched);

    // Too wide at the label's size: narrower at that size first, so it keeps its height.
    const QString sixteen = QStringLiteral("Main PA Left Amp");
    ASSERT_GT(QFontMetrics(font).horizontalAdvance(sixteen), 100);
    QFont condensed = font;
    condensed.setStretch(QFont::Condensed);
    ASSERT_LE(QFontMetrics(condensed).horizontalAdvance(sixteen), 100);
    FitText::Show(&label, sixteen);
    EXPECT_EQ(label.text(), sixteen);
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_LT(label.font().stretch(), QFont::Unstretched);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(sixteen), 100);
    EXPECT_TRUE(label.toolTip().isEmpty());

    // Too wide even narrowed: smaller.
    label.setFixedWidth(80);
    FitText::Show(&label, QStringLiteral("Main PA Right Amp"));
    EXPECT_LT(label.font().pixelSize(), 14);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("Main PA Right Amp")), 80);
    label.setFixedWidth(100);

    const QString markup = QStringLiteral("<b>WWWWWWWWWWWWWWWWWWWWWWWW</b>");
    FitText::Show(&label, markup);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.font().pixelSize(), FitText::SmallestPixels);
    EXPECT_EQ(label.text(), markup);   // whole, the label's edge cuts it
    EXPECT_EQ(label.toolTip(), "<qt>&lt;b&gt;WWWWWWWWWWWWWWWWWWWWWWWW&lt;/b&gt;</qt>");

    FitText::Show(&label, QStringLiteral("Stage"));   // back at the label's own size
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_TRUE(label.toolTip().isEmpty());
}

// The columns of an image that hold a drawn pixel.
std::pair<int, int> InkColumns(const QImage& image)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(FitText, ALongButtonCaptionIsCentredPastBothSidesOfItsBoxNeverShortened)
{
    QImage image(240, 30, QImage::Format_RGB32);
    auto paint = [&](const QString& text) {
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font = QApplication::font();
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::black);
        FitText::PaintCaption(p, QRectF(90, 0, 60, 30), text);
    };
    paint(QStringLiteral("Calculate the correction"));
    const auto [first, last] = InkColumns(image);
    EXPECT_LT(first, 88);
    EXPECT_GT(last, 152);
    EXPECT_NEAR((first + last) / 2.0, 120, 2);

    paint(QStringLiteral("OK"));     // a caption that fits stays centred
    const auto [okFirst, okLast] = InkColumns(image);
    EXPECT_NEAR((okFirst + okLast) / 2.0, 120, 2);

    // a box measured to its caption (a fractional width) draws the caption whole, as a button
    // whose caption fits it does
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const QString reset = QStringLiteral("Reset");
    const double exact = QFontMetricsF(font).horizontalAdvance(reset);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        FitText::PaintCaption(p, QRectF(90, 0, exact, 30), reset);
    }
    QImage whole(image.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter p(&whole);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(90, 0, exact, 30), Qt::AlignCenter, reset);
    }
    EXPECT_EQ(image, whole);
}

TEST(FitText, CaptionsWrapAtSpacesBeforeTheyShrinkAndNeverBreakAWord)
{
    QLabel label;
    label.setFixedSize(44, 40);
    QFont font = label.font();
    font.setPixelSize(11);
    label.setFont(font);

    FitText::ShowLines(&label, QStringLiteral("FW Update"));
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_EQ(label.text(), "FW Update");

    // One word wider than the box at the label's size: narrower at that size, still whole.
    QFont ten = font;
    ten.setPixelSize(10);
    const QString word = QStringLiteral("Settings");
    label.setFixedWidth(QFontMetrics(ten).horizontalAdvance(word));
    FitText::ShowLines(&label, word);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_LT(label.font().stretch(), QFont::Unstretched);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(word), label.width());
    EXPECT_EQ(label.text(), word);

    // Too wide even narrowed: smaller, still whole.
    QFont condensed = ten;
    condensed.setStretch(QFont::Condensed);
    label.setFixedWidth(QFontMetrics(condensed).horizontalAdvance(word));
    FitText::ShowLines(&label, word);
    EXPECT_LT(label.font().pixelSize(), 11);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(word), label.width());
    EXPECT_EQ(label.text(), word);

    // Nothing fits at the smallest size: one line the label's edge cuts, whole in the tip.
    FitText::ShowLines(&label, QStringLiteral("WWWWWWWWWWWW"));
    EXPECT_EQ(label.font().pixelSize(), FitText::SmallestPixels);
    EXPECT_EQ(label.text(), "WWWWWWWWWWWW");
    EXPECT_EQ(label.toolTip(), "<qt>WWWWWWWWWWWW</qt>");
    EXPECT_FALSE(label.wordWrap());
}

TEST(DropDownField, OpensOnAClickAnywhereAndOnItsKeys)
{
    DropDownField field;
    field.setText(QStringLiteral("QTA4-6hRN"));
    field.resize(field.sizeHint());
    EXPECT_GT(field.sizeHint().width(), QFontMetrics(field.font()).horizontalAdvance(field.text()));
    QSignalSpy clicked(&field, &DropDownField::clicked);
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(4, field.height() / 2));                  // on the text
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(field.width() - 4, field.height() / 2));  // on the arrow
    QTest::mouseClick(&field, Qt::RightButton, {}, QPoint(4, field.height() / 2));
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(&field, Qt::Key_Space);
    QTest::keyClick(&field, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Return);   // stays with the window's default button
    EXPECT_EQ(clicked.count(), 4);
}

} // namespace
