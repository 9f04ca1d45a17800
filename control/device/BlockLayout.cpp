/*
 * Copies fields between a device block and the program's image, guided by a table. A field starts
 * at the same offset on both sides, and only the order of the bytes inside it can differ.
 */
#include "control/device/BlockLayout.h"

#include <cstring>

namespace BlockLayout {

void BlockToImage(std::span<const BlockField> fields, const uint8_t* block, uint8_t* image)
{
    for (const BlockField& f : fields) {
        // With a single element, or elements of one byte, there is no order to change, so the
        // field is copied whole.
        if (f.count == 1 || f.width == 1) {
            std::memcpy(image + f.offset, block + f.offset, size_t(f.size()));
            continue;
        }
        for (int i = 0; i < f.count; ++i)
            for (int j = 0; j < f.width; ++j)
                image[f.imagePos(i, j)] = block[f.blockPos(i, j)];
    }
}

void ImageToBlock(std::span<const BlockField> fields, const uint8_t* image, uint8_t* block)
{
    for (const BlockField& f : fields) {
        if (f.count == 1 || f.width == 1) {
            std::memcpy(block + f.offset, image + f.offset, size_t(f.size()));
            continue;
        }
        for (int i = 0; i < f.count; ++i)
            for (int j = 0; j < f.width; ++j)
                block[f.blockPos(i, j)] = image[f.imagePos(i, j)];
    }
}

void WalkOffsets(std::span<const BlockField> fields, std::span<int16_t> offsets)
{
    int16_t counter = 0;
    // The shorter span ends the walk. Fields of 8, 1 and 16 bytes get the offsets 0, 8 and 9.
    for (size_t k = 0; k < fields.size() && k < offsets.size(); ++k) {
        offsets[k] = counter;
        counter = int16_t(counter + fields[k].size());
    }
}

void FillDefaults(std::span<const BlockField> fields, uint8_t* image)
{
    // Bytes that no field covers keep their old value.
    for (const BlockField& f : fields)
        std::memset(image + f.offset, f.fill, size_t(f.size()));
}

} // namespace BlockLayout
