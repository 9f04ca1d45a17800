#include "control/response/ResponseCurves.h"

namespace {

// What every curve reads before it is first written.
const std::array<float, ResponseGrid::PointCount> ZeroCurve{};

template <typename Row>
void ClearRow(Row& row)
{
    for (Curve& c : row)
        c.Clear();
}

} // namespace

const float* Curve::Data() const
{
    return points_ ? points_.get() : ZeroCurve.data();
}

float* Curve::Write()
{
    if (!points_)
        points_ = std::make_unique<float[]>(ResponseGrid::PointCount);
    return points_.get();
}

namespace ResponseCurves {

void ClearDevice(int16_t device)
{
    if (device < 0 || device >= DeviceSlots)
        return;
    ClearRow(BandMagnitude[device]);
    ClearRow(BandPhase[device]);
    ClearRow(XoverMagnitude[device]);
    ClearRow(XoverPhase[device]);
    ClearRow(FirMagnitude[device]);
    ClearRow(FirPhase[device]);
    ClearRow(ChannelMagnitude[device]);
    ClearRow(ChannelPhase[device]);
}

void ClearAll()
{
    for (int16_t d = 0; d < DeviceSlots; ++d)
        ClearDevice(d);
    LoudnessCurve.Clear();
    for (int g = 0; g < Groups; ++g) {
        ClearRow(GroupBandMagnitude[g]);
        ClearRow(GroupBandPhase[g]);
        GroupMagnitude[g].Clear();
        GroupPhase[g].Clear();
    }
    ClearRow(ViewAllMagnitude);
    ClearRow(ViewAllPhase);
    ViewAllChannelFlag.fill(0);
    ExternalIrPhaseWrapped.Clear();
}

} // namespace ResponseCurves
