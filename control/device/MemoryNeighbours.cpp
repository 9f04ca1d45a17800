/*
 * Derives channel counts, a name and two flags from a model code; codes outside 32 to 41 give zero
 * or an empty name.
 */
#include "control/device/MemoryNeighbours.h"

#include "control/device/ModVar.h"

namespace ModDevice {

// The slot is used as an index as it comes, so it must lie within DeviceConn.
int16_t InputCount(int16_t slot)
{
    switch (ModVar::DeviceConn[size_t(slot)].Model) {
    case 32: case 38: case 39: case 41: return 2;
    case 33: case 34: case 36: case 37: case 40: return 4;
    case 35: return 8;
    default: return 0;
    }
}

int16_t OutputCount(int16_t slot) { return InputCount(slot); }

} // namespace ModDevice

namespace MemoryNeighbours {

QString ModelName(int code)
{
    static const char* const names[10] = {"QTA2-8hRN", "QTA4-4hRN", "QTA4-10hRN", "QTA8-6hRN", "QTA4-6hRN",
                                          "QTAX-4hRN", "QTA2-8hRA", "QTA2-5hRA", "QTA4-12hRN", "QTA2-12hRN"};
    // The range test guards the index: code 35 reads names[3].
    return code >= 32 && code <= 41 ? QString::fromLatin1(names[code - 32]) : QString();
}

uint8_t ModelFlagA(int code) { return code >= 32 && code <= 41 ? 1 : 0; }
uint8_t ModelFlagB(int code) { return code >= 32 && code <= 41 && code != 35 && code != 37 ? 1 : 0; }

} // namespace MemoryNeighbours
