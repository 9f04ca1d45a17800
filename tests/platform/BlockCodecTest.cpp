/*
 * Stores byte arrays through Encode and checks that Decode either restores them exactly with
 * result 0, or returns -1 with a message and leaves its output as it was. The second test starts
 * from one good record and derives damaged copies from it. The cases share one set of checks, so
 * SCOPED_TRACE adds the case name to a failure.
 */
#include "platform/BlockCodec.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The fixed seed yields the same bytes on each run, so a failure can be repeated.
QByteArray Random(int n, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (char& b : out)
        b = char(random.bounded(256));
    return out;
}

TEST(BlockCodec, RoundTripsEveryKindOfBlock)
{
    const struct {
        const char* name;
        QByteArray plain;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray(1, '\x7F')},
        {"information block of zeros", QByteArray(192, '\0')},
        {"random parameter block", Random(2304, 1)},
        {"whole backup image", Random(0x1B0000, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so that the empty case proves Decode replaces old content.
        QByteArray plain("stale");
        QString error;
        ASSERT_EQ(BlockCodec::Decode(BlockCodec::Encode(c.plain), plain, &error), 0) << error.toStdString();
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(BlockCodec, RefusesDamagedRecordsAndLeavesTheOutputAlone)
{
    const QByteArray plain = Random(4096, 3) + QByteArray(4096, 'x');
    const QByteArray good = BlockCodec::Encode(plain);
    // XOR with 0x10 inverts one bit, so the byte is certain to differ; good itself stays intact
    // for the next case.
    auto flipped = [&](int at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x10);
        return b;
    };
    QByteArray hugeLength = good;
    // With all four bytes at 0xFF the length is the largest unsigned value in either byte order.
    hugeLength[4] = hugeLength[5] = hugeLength[6] = hugeLength[7] = char(0xFF);
    QByteArray shorterLength = good;
    shorterLength[4] = char(static_cast<uint8_t>(shorterLength[4]) - 1);

    const struct {
        const char* name;
        QByteArray stored;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only, cut", good.left(7)},
        {"header without stream", good.left(12)},
        {"cut in the stream", good.left(good.size() / 2)},
        {"last byte missing", good.left(good.size() - 1)},
        {"trailing bytes", good + QByteArray("xx")},
        {"wrong magic", flipped(0)},
        {"damaged checksum", flipped(9)},
        {"damaged stream", flipped(good.size() / 2)},
        {"announced length too large", hugeLength},
        {"announced length too small", shorterLength},
        {"plain data, not a record", plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out("untouched");
        QString error;
        EXPECT_EQ(BlockCodec::Decode(c.stored, out, &error), -1);
        EXPECT_EQ(out, QByteArray("untouched"));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
