/*
 * Reorders a block's bytes between the two layouts and fills an image with factory values, guided
 * by the caller's field table. Both conversions share one template walk with the positions
 * swapped, so going there and back restores every field. Bytes that belong to no field are left
 * untouched, and source and target must be separate buffers.
 */
#include "amp/BlockLayout.h"

#include <cstring>

namespace BlockLayout {

namespace {

// Every field from one order into the other; one-dimensional fields are the same in both.
template <bool ToImage>
void Convert(std::span<const BlockField> fields, const uint8_t* from, uint8_t* to)
{
    for (const BlockField& f : fields) {
        if (f.count == 1 || f.width == 1) {
            std::memcpy(to + f.offset, from + f.offset, size_t(f.size()));
            continue;
        }
        for (int i = 0; i < f.count; ++i)
            for (int j = 0; j < f.width; ++j) {
                // With offset 10, count 3 and width 2, element (1, 1) lies at 10 + 2 + 1 = 13 in
                // the block and at 10 + 1 + 3 = 14 in the image.
                if constexpr (ToImage)
                    to[f.imagePos(i, j)] = from[f.blockPos(i, j)];
                else
                    to[f.blockPos(i, j)] = from[f.imagePos(i, j)];
            }
    }
}

} // namespace

void BlockToImage(std::span<const BlockField> fields, const uint8_t* block, uint8_t* image)
{
    Convert<true>(fields, block, image);
}

void ImageToBlock(std::span<const BlockField> fields, const uint8_t* image, uint8_t* block)
{
    Convert<false>(fields, image, block);
}

void FillDefaults(std::span<const BlockField> fields, uint8_t* image)
{
    for (const BlockField& f : fields)
        std::memset(image + f.offset, f.fill, size_t(f.size()));
}

} // namespace BlockLayout
