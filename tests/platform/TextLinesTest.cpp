// The one text-line reader: CR LF, LF and CR alone end lines alike, mixed in one file too; the
// last line end leaves no empty line; a limit stops the split early.
#include "platform/TextLines.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLines, EveryLineEndReadsAlike)
{
    struct Case {
        const char* name;
        QByteArray text;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"LF", "a=1\nb=2\n", {"a=1", "b=2"}},
        {"CR alone", "a=1\rb=2\r", {"a=1", "b=2"}},
        {"no line end after the last line", "a=1\r\nb=2", {"a=1", "b=2"}},
        {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"empty lines inside stay", "a\r\n\r\nb\n\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"a lone line end", "\r\n", {""}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLines::Split(c.text), c.lines);
        QStringList expected;
        for (const QByteArray& line : c.lines)
            expected.push_back(QString::fromLatin1(line));
        EXPECT_EQ(TextLines::Split(QString::fromLatin1(c.text)), expected);
    }
}

TEST(TextLines, ALimitStopsAfterOneLineMore)
{
    EXPECT_EQ(TextLines::Split("a\nb\nc\nd\n", 2), (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(TextLines::Split("a\nb", 2), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(TextLines::Split("a\r\nb\r\n", 0), QList<QByteArray>{"a"});
}

} // namespace
