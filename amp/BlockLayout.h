// The shape of a fixed byte block of the amplifier, described once as a table of fields and
// walked by one converter each way. A field is `count` entries of `width` bytes. The amplifier
// (and every file that stores a block) keeps an entry's bytes together: element (i, j) lies at
// offset + width x i + j ("block order"). The program's images keep all first bytes of the
// entries, then all second bytes, and so on: (i, j) at offset + i + count x j ("image order").
// A field of one entry, or of one byte per entry, is the same in both orders.
#pragma once

#include <cstdint>
#include <span>

struct BlockField {
    const char* name;
    int16_t offset;   // first byte; the same number in block and image
    int16_t count;    // entries (channels); 1 for a plain run of bytes
    int16_t width;    // bytes per entry
    uint8_t fill;     // factory value of every byte unless the block's defaults say more

    constexpr int size() const { return count * width; }
    constexpr int blockPos(int entry, int j = 0) const { return offset + width * entry + j; }
    constexpr int imagePos(int entry, int j = 0) const { return offset + entry + count * j; }
};

namespace BlockLayout {

// True when the fields follow each other without gap or overlap from byte 0 and end at total.
constexpr bool IsContiguous(std::span<const BlockField> fields, int total)
{
    int next = 0;
    for (const BlockField& f : fields) {
        if (f.offset != next || f.count < 1 || f.width < 1)
            return false;
        next += f.size();
    }
    return next == total;
}

// Block order -> image order over every field of the table.
void BlockToImage(std::span<const BlockField> fields, const uint8_t* block, uint8_t* image);
// Image order -> block order over every field of the table.
void ImageToBlock(std::span<const BlockField> fields, const uint8_t* image, uint8_t* block);
// Every byte of the image set to its field's factory value.
void FillDefaults(std::span<const BlockField> fields, uint8_t* image);

} // namespace BlockLayout
