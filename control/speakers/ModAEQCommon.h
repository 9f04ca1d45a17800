// The control program's share of the equalizer's common module: the point mapper its variant
// of the equalizer plot (calibration verification) maps traces with, made by the main window's
// load.
#pragma once

#include "platform/PlotPointMapper.h"

#include <memory>

namespace ModAEQCommon {

inline std::unique_ptr<PlotPointMapper> PointMapper;

void Reset();

} // namespace ModAEQCommon
