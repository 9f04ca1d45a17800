/*
 * Stores and loads length-prefixed text; Read changes the caller's text only when it succeeds.
 */
#include "amp/RecordText.h"

#include "platform/Cp1252.h"

namespace RecordText {

void Write(QDataStream& out, const QString& text)
{
    const QByteArray bytes = Cp1252::Encode(text).left(INT16_MAX);
    out << int16_t(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

bool Read(QDataStream& in, QString& text, int maxBytes)
{
    int16_t length = 0;
    in >> length;
    // A failed read leaves length 0, which without the status check would pass as an empty text.
    if (in.status() != QDataStream::Ok || length < 0 || length > maxBytes)
        return false;
    QByteArray bytes(length, '\0');
    if (in.readRawData(bytes.data(), length) != length)
        return false;
    text = Cp1252::Decode(bytes);
    return true;
}

} // namespace RecordText
