// How the response math reads a device's parameter image: by the field's offset in the
// amplifier's own parameter block. The one place to change when the image keeps a field
// somewhere else than its device offset.
#pragma once

#include <cstdint>

namespace ParamImageAccess {

// Reads ModVar::ParamImages[device][deviceOffset]; 0 for a slot or offset outside the image.
uint8_t Byte(int16_t device, int deviceOffset);

inline bool Bit(int16_t device, int deviceOffset, int bit)
{
    return ((Byte(device, deviceOffset) >> bit) & 1) != 0;
}

} // namespace ParamImageAccess
