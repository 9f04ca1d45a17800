/*
 * Copies or zeroes fields in raw byte images, with every position and size taken from the layout
 * tables, so that a moved field needs no change here.
 */
#include "amp/KeptFields.h"

#include <algorithm>

namespace KeptFields {

void Copy(std::span<const InfoField> fields, const uint8_t* from, uint8_t* to)
{
    for (InfoField f : fields) {
        const BlockField& field = InfoBlock::Field(f);
        std::copy_n(from + field.offset, field.size(), to + field.offset);
    }
}

void Clear(std::span<const InfoField> fields, uint8_t* image)
{
    for (InfoField f : fields) {
        const BlockField& field = InfoBlock::Field(f);
        std::fill_n(image + field.offset, field.size(), uint8_t(0));
    }
}

void KeepRecalled(uint8_t recallMode, const uint8_t* from, uint8_t* to, int inputs, int outputs)
{
    for (const RecallKept& kept : RecallKeeps) {
        // The factory mode 48 has bits 4 and 5 set, so links and amplifier gain are copied.
        if (((recallMode >> kept.bit) & 1) == 0)
            continue;
        const BlockField& field = ParamBlock::Field(kept.field);
        const int limit = kept.entries == Entries::Inputs ? inputs : kept.entries == Entries::Outputs ? outputs : field.count;
        // The clamp keeps a channel count above the field's entries from spilling into the next
        // field.
        const int entries = std::clamp(limit, 0, int(field.count));
        for (int i = 0; i < entries; ++i)
            for (int j = 0; j < field.width; ++j)
                to[field.imagePos(i, j)] = from[field.imagePos(i, j)];
    }
}

} // namespace KeptFields
