// How the response math reads a device's parameter image: by field and entry, through the
// block layout. The image keeps two-dimensional fields (a PEQ band of a channel) index-major,
// so an entry's byte is never at "field start + width x entry"; the layout knows where it is.
#pragma once

#include "amp/ParamBlockLayout.h"

#include <cstdint>

namespace ParamImageAccess {

// Byte j of entry `entry` of the field in ModVar::ParamImages[device]; 0 for a slot, entry or
// byte outside the image or the field.
uint8_t Byte(int16_t device, ParamField field, int entry = 0, int j = 0);

inline bool Bit(int16_t device, ParamField field, int bit)
{
    return ((Byte(device, field) >> bit) & 1) != 0;
}

} // namespace ParamImageAccess
