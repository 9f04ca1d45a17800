// The number boxes' key filter with the minus option (the control program's fields, which always
// allow it, are tested through ModCommon::FilterKeyAscii): a "-" where the box takes no signed
// value is refused wherever it is typed; where it does, only first and once.
#include "platform/controls/NumberKeys.h"

#include <gtest/gtest.h>

TEST(NumberKeysTest, MinusOnlyWhereTheBoxTakesSignedValues)
{
    const struct {
        const char* text;
        int selectionStart, selectionLength;
        NumberKeys::Options options;
        int16_t keyAfter;   // 0 = refused
    } cases[] = {
        {"", 0, 0, NumberKeys::Digits, 0},
        {"5", 0, 0, NumberKeys::Decimal, 0},
        {"-5", 0, 2, NumberKeys::Digits, 0},
        {"", 0, 0, NumberKeys::SignedDecimal, '-'},
        {"-5", 0, 2, NumberKeys::SignedDecimal, '-'},
        {"-5", 2, 0, NumberKeys::SignedDecimal, 0},
        {"", 0, 0, {.decimals = false, .numbersOnly = false, .minus = false}, '-'},   // any text
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int16_t key = '-';
        EXPECT_EQ(NumberKeys::Filter(text, c.selectionStart, c.selectionLength, key, c.options), 0);
        EXPECT_EQ(key, c.keyAfter) << c.text << " over " << c.selectionStart << "+" << c.selectionLength;
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}
