// How the response math reads a device's parameter image: by the field's offset in the
// amplifier's own parameter block. The one place to re-point when the image keeps a field
// somewhere else than its device offset.
#pragma once

#include <cstdint>

namespace ParamImageAccess {

using Reader = uint8_t (*)(int16_t device, int deviceOffset);

// Reads ModVar::ParamImages[device][deviceOffset]; 0 for a slot or offset outside the image.
uint8_t DirectRead(int16_t device, int deviceOffset);

inline Reader Read = &DirectRead;

inline uint8_t Byte(int16_t device, int deviceOffset)
{
    return Read(device, deviceOffset);
}

inline bool Bit(int16_t device, int deviceOffset, int bit)
{
    return ((Byte(device, deviceOffset) >> bit) & 1) != 0;
}

} // namespace ParamImageAccess
