#include "control/plots/ModImportFdt.h"

#include "control/app/Placeholders.h"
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

ExternalIrView ExternalIr(int16_t device, int16_t channel)
{
    if (device < 0 || device >= DeviceSlots || channel < 0 || channel >= Channels)
        return {};
    const auto d = size_t(device);
    const auto c = size_t(channel);
    auto points = [](const ImportedCurve& curve) { return curve.size() == size_t(CurvePoints) ? curve.data() : nullptr; };
    return {ImportedResponses[d].Shown[c], points(ImportedMagnitude[d][c]), points(ImportedPhase[d][c])};
}

void ComputeChannelFirResponse(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::ComputeChannelFirResponse, {device, channel});
}

void Reset()
{
    for (int16_t slot = 0; slot < DeviceSlots; ++slot)
        ClearDevice(slot);
    FftFrequencies.clear();
}

} // namespace ModImportFdt

QTA_MODULE_RESET(ModImportFdt);
