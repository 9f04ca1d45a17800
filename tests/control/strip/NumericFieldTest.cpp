// The channel window's numeric fields as a user types into them: the shaped field lets only a
// number's keys through and reports Enter by whether the text is a number; the field with
// arrows reports every key it does not know and every arrow step, never a value set by code.
#include "control/strip/UCShapeText.h"
#include "control/strip/UCTextUpDown.h"
#include "platform/NumberText.h"
#include "platform/widgets/UpDownArrows.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ChannelStrip::UCShapeText;
using ChannelStrip::UCTextUpDown;

TEST(NumericFields, ShapedFieldTakesTheKeysOfANumber)
{
    UCShapeText field;
    field.Initialize("20000", 0x141414, 0xFFFFFF, false, false, true, 285, 885);
    EXPECT_EQ(field.ShownText(), "20000");
    QSignalSpy numbers(&field, &UCShapeText::KeyPress);
    QSignalSpy errors(&field, &UCShapeText::KeyPressError);

    const struct {
        const char* keys;
        bool decimals;
        int comma;
        const char* left;
    } cases[] = {
        {"12a3+", false, 0, "123"}, {"-1-2", false, 0, "-12"}, {"1-", false, 0, "1"},
        {"1.5,", false, 0, "15"},   {"1.5.", true, 1, "1,5"},  {"2.5", true, 0, "2.5"},
    };
    for (const auto& c : cases) {
        UCShapeText f;
        f.Initialize("", 0x141414, 0xFFFFFF, c.decimals, false, true, 285, 885);
        NumberText::DecimalCommaFlag = c.comma;
        f.Field()->setFocus();
        QTest::keyClicks(f.Field(), QString::fromLatin1(c.keys));
        EXPECT_EQ(f.Field()->text(), QString::fromLatin1(c.left)) << c.keys;
    }
    NumberText::DecimalCommaFlag = 0;

    // Typed over the selected value: the minus sign and the separator of what it replaces go
    // with it.
    for (const char* shown : {"20000", "-2.5"}) {
        UCShapeText f;
        f.Initialize(QString::fromLatin1(shown), 0x141414, 0xFFFFFF, true, false, true, 285, 885);
        f.Field()->setFocus();
        QTest::keyClick(f.Field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.Field(), "-1.5");
        EXPECT_EQ(f.Field()->text(), "-1.5") << shown;
    }

    field.cCaption(" 250 ");
    QTest::keyClick(field.Field(), Qt::Key_Return);
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0][0].toString(), "250");
    for (const char* text : {"", "-"}) {
        field.cCaption(QString::fromLatin1(text));
        QTest::keyClick(field.Field(), Qt::Key_Return);
    }
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].toString(), QString(QChar(13)));
    EXPECT_EQ(numbers.size(), 1);

    field.eEnabled(false);
    EXPECT_FALSE(field.isEnabled());
    EXPECT_EQ(field.Field()->palette().color(QPalette::Text), QColor(128, 128, 128));
}

TEST(NumericFields, ArrowFieldReportsStepsAndUnknownKeys)
{
    UCTextUpDown field;
    field.Initialize("8.0", 0x141414, 0xFFFFFF, false, true, 2, 48, 8, 315, 810);
    QSignalSpy steps(&field, &UCTextUpDown::KeyUpDown);
    QSignalSpy enters(&field, &UCTextUpDown::KeyPress);
    QSignalSpy errors(&field, &UCTextUpDown::KeyPressError);

    field.SetValues("x", 100);
    EXPECT_EQ(field.CurrentValue(), 48);
    field.SetValues("y", 1);
    EXPECT_EQ(field.CurrentValue(), 2);
    EXPECT_EQ(field.ShownText(), "y");
    EXPECT_EQ(steps.size(), 0);

    field.Arrows()->Step(1);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0][0].value<int16_t>(), 3);
    EXPECT_EQ(field.CurrentValue(), 3);
    EXPECT_EQ(field.ShownText(), "y");

    field.SetValues("", 8);
    QTest::keyClicks(field.Field(), "+-a.");
    EXPECT_EQ(field.Field()->text(), "+-a.");   // reported, and typed all the same
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].toString(), "a");
    EXPECT_EQ(errors[1][0].toString(), ".");
    field.SetValues(" 12.5 ", 8);
    QTest::keyClick(field.Field(), Qt::Key_Return);
    ASSERT_EQ(enters.size(), 1);
    EXPECT_EQ(enters[0][0].toString(), "12.5");
}

} // namespace
