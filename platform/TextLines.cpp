/*
 * Cuts a text into lines in one pass, with one template serving raw bytes and decoded text alike.
 */
#include "platform/TextLines.h"

namespace {

template <class Text, class Lines>
Lines SplitText(const Text& text, qsizetype limit)
{
    Lines lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
        // With a limit of 2, a text of four lines returns here with its first three: one more than
        // the limit, which is the caller's sign.
        if (limit >= 0 && lines.size() > limit)
            return lines;
    }
    if (start < n)
        lines.push_back(text.mid(start));
    return lines;
}

} // namespace

namespace TextLines {

QList<QByteArray> Split(const QByteArray& bytes, qsizetype limit)
{
    return SplitText<QByteArray, QList<QByteArray>>(bytes, limit);
}

QStringList Split(const QString& text)
{
    return SplitText<QString, QStringList>(text, -1);
}

} // namespace TextLines
