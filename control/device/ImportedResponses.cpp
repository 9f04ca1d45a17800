/*
 * Resets one slot's imported record and swaps its curves with empty ones, ignoring a slot that is
 * out of range.
 */
#include "control/device/ImportedResponses.h"

namespace ModImportFdt {

void ClearDevice(int16_t slot)
{
    if (slot < 0 || slot >= DeviceSlots)
        return;
    const auto s = size_t(slot);
    ImportedResponses[s] = ImportedResponseRecord{};
    for (auto* table : {&ImportedMagnitude, &ImportedPhase})
        for (ImportedCurve& curve : (*table)[s])
            ImportedCurve().swap(curve);
}

} // namespace ModImportFdt
