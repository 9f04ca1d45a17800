#include "control/fir/ModFirMir.h"

#include "control/app/Placeholders.h"

namespace ModFirMir {

void DesignOutputXoverFir(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::DesignOutputXoverFir, {device, channel});
}

void ComputeChannelMirResponse(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::ComputeChannelMirResponse, {device, channel});
}

} // namespace ModFirMir
