/*
 * Bounds-checked reads of single bytes from a device's parameter image, positioned by the block
 * layout.
 */
#include "control/response/ParamImageAccess.h"

#include "control/device/ModVar.h"

namespace ParamImageAccess {

uint8_t Byte(int16_t device, ParamField field, int entry, int j)
{
    const BlockField& f = ParamBlock::Field(field);
    // Must precede the indexing below; entry and j count from 0, so f.count itself is already
    // outside.
    if (!ModVar::ValidSlot(device) || entry < 0 || entry >= f.count || j < 0 || j >= f.width)
        return 0;
    return ModVar::ParamImages[size_t(device)][size_t(f.imagePos(entry, j))];
}

} // namespace ParamImageAccess
