// Monitoring log files made byte by byte for the reader tests: a header and records whose page
// slots are filled field by field.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

struct LogBytes {
    QByteArray bytes;

    explicit LogBytes(uint8_t model = 35, QByteArray uniqueId = QByteArray::fromHex("001A60E00001"))
    {
        bytes = QByteArray(16, '\0');
        bytes[0] = 2;
        bytes[1] = char(model);
        bytes.replace(2, 6, uniqueId);
    }

    // A record dated y/m/d h:mi:s whose slot p has elapsed time t0 + 120 p.
    int AddRecord(int y, int m, int d, int h, int mi, int s, uint32_t t0)
    {
        QByteArray r(256, '\0');
        r[0] = char(y >> 8), r[1] = char(y), r[2] = char(m), r[3] = char(d), r[4] = char(h), r[5] = char(mi), r[6] = char(s);
        for (int p = 0; p < 4; ++p)
            PutU32(r, 24 + 48 * p, t0 + 120u * uint32_t(p));
        bytes += r;
        return Records() - 1;
    }
    int Records() const { return int((bytes.size() - 16) / 256); }
    char* Slot(int record, int page) { return bytes.data() + 16 + 256 * record + 24 + 48 * page; }

    void SetTime(int record, int page, uint32_t t) { PutU32At(Slot(record, page), t); }
    void SetWord(int record, int page, int pageOffset, int value)
    {
        char* s = Slot(record, page) + 8 + pageOffset;
        s[0] = char(value >> 8);
        s[1] = char(value);
    }
    void SetStatus(int record, int page, int channel, uint8_t b) { Slot(record, page)[4 + channel] = char(b); }
    void SetStandby(int record, int page, uint8_t b) { Slot(record, page)[47] = char(b); }
    // Mains readings a and b (already raised) on slot 0, current and power words on every slot.
    void SetMains(int record, int a, int b) { SetWord(record, 0, 28, a), SetWord(record, 0, 30, b); }
    void SetCurrentPower(int record, int current, int power)
    {
        for (int p = 0; p < 4; ++p)
            SetWord(record, p, 16, current), SetWord(record, p, 18, power);
    }

    bool Write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    static void PutU32(QByteArray& b, int at, uint32_t v) { PutU32At(b.data() + at, v); }
    static void PutU32At(char* at, uint32_t v)
    {
        at[0] = char(v >> 24), at[1] = char(v >> 16), at[2] = char(v >> 8), at[3] = char(v);
    }
};
