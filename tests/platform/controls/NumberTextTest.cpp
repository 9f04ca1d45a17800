// Numbers as users type and read them: either separator accepted, the locale's shown.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between number text and doubles in both directions, with the decimal
// separator chosen by one global flag. The tests share that flag, so the fixture sets it back to 0
// after each test, and a comma chosen by one cannot change what the next one formats.
class NumberTextTest : public ::testing::Test {
protected:
    void TearDown() override { NumberText::DecimalCommaFlag = 0; }
};

TEST_F(NumberTextTest, WhatCountsAsANumber)
{
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    // Refused text must also parse to 0 with ok false. "1,5," fails on its second separator, and
    // "1e5" because exponents are not accepted.
    const Case cases[] = {
        {"20000", true, 20000}, {"-7.5", true, -7.5}, {"-7,5", true, -7.5}, {" 12 ", true, 12},
        {"+3", true, 3},        {".5", true, 0.5},    {"", false, 0},       {"-", false, 0},
        {",", false, 0},        {"1-2", false, 0},    {"1.2.3", false, 0},  {"1e5", false, 0},
        {"abc", false, 0},      {"1,5,", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const double v = NumberText::Parse(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(NumberText::IsNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(ok, c.number) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST_F(NumberTextTest, ShownRoundedInDecimalWithTheLocaleSeparator)
{
    EXPECT_EQ(NumberText::Format(0.1), "0.1");
    // Rounding hides the binary error of a sum such as 0.3 - 0.1, which would otherwise show 17
    // digits.
    EXPECT_EQ(NumberText::Format(0.19999999999999998), "0.2");
    EXPECT_EQ(NumberText::Format(20000), "20000");
    EXPECT_EQ(NumberText::Format(-15), "-15");
    EXPECT_EQ(NumberText::Format(1e-7), "0.0000001");
    NumberText::DecimalCommaFlag = 1;
    EXPECT_EQ(NumberText::Format(0.1), "0,1");
    EXPECT_EQ(NumberText::Separator(), QChar(','));
}

} // namespace
