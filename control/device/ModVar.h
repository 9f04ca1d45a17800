// Per-slot images of each amplifier's memory and the device tables every subsystem shares.
// Images hold two-dimensional fields index-major; device memory, transfer buffer and files
// hold them channel-major; only the block codecs convert.
#pragma once

#include "control/device/DeviceConnRecord.h"
#include <array>
#include <cstdint>

namespace ModVar {

constexpr int DeviceSlots = 33;
constexpr int InfoBlockSize = 192;
constexpr int ParamBlockSize = 2304;

using InfoImage = std::array<uint8_t, InfoBlockSize>;
using ParamImage = std::array<uint8_t, ParamBlockSize>;

inline std::array<DeviceConnRecord, DeviceSlots> DeviceConn{};
inline int16_t UsbComPort = 1;

inline std::array<InfoImage, DeviceSlots> InfoImages{};
inline std::array<ParamImage, DeviceSlots> ParamImages{};

} // namespace ModVar
