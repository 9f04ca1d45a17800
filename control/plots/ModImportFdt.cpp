#include "control/plots/ModImportFdt.h"

#include "platform/ModuleState.h"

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

void Reset()
{
    for (int16_t slot = 0; slot < DeviceSlots; ++slot)
        ClearDevice(slot);
    FftFrequencies.clear();
}

} // namespace ModImportFdt

QTA_MODULE_RESET(ModImportFdt);
