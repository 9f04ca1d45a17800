// The stored form of every encoded block in our files (program files, backups, presets, the
// snapshot, equalizer records): zlib-compressed with a small header that carries a magic,
// the plain length and a CRC-32, so that a truncated or corrupt record is refused, never
// taken as data. Both programs must use this one codec.
#pragma once

#include <QByteArray>
#include <QString>

class BlockCodec {
public:
    static QByteArray Encode(const QByteArray& plain);
    // 0 on success (plain holds the data); -1 when stored is not a whole, intact record.
    static int Decode(const QByteArray& stored, QByteArray& plain, QString* error = nullptr);
};
