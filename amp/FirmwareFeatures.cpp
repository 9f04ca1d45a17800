/*
 * Works out which features an amplifier has from its model and firmware version. RowOf picks the
 * row of minimum versions for the model, VersionOf combines two bytes of the information block
 * into a version, and Of compares that version with the row column by column.
 */
#include "amp/FirmwareFeatures.h"

namespace FirmwareFeatures {

const Row& RowOf(int model)
{
    static const Row rows[] = {
        {19, "1.9", {23, 24, 27, 40, 43, 44, 45}, 47},
        {14, "1.4", {17, 18, 20, 26, 28, 29, -1}, 31},
        {16, "1.6", {23, 24, 25, 40, 43, 44, 45}, 47},
        {25, "2.5", {28, 29, 30, 36, 38, 40, -1}, 41},
        {0, "0.0", {0, 0, 0, 40, 43, 44, -1}, 0},
        {0, "", {0, 0, 0, 0, 0, 0, -1}, 0},
    };
    switch (model) {
    case 32: case 41: return rows[0];
    case 33: case 37: return rows[1];
    case 34: case 40: return rows[2];
    case 36: return rows[3];
    case 38: case 39: return rows[4];
    // Models not listed get the last row, whose zeros and -1 grant every feature to a version of 0
    // or more.
    default: return rows[5];
    }
}

int16_t VersionOf(const InfoBlock::Image& info)
{
    const BlockField& field = InfoBlock::Field(InfoField::FirmwareVersion);
    return Version(info[size_t(field.imagePos(0, 0))], info[size_t(field.imagePos(0, 1))]);
}

Features Of(int model, int16_t version)
{
    const Row& row = RowOf(model);
    auto has = [&](int column) {
        const int16_t threshold = row.thresholds[size_t(column)];
        // A negative threshold is met by any version. Model 33 at version 17 has ampBoost (17 >=
        // 17) but not hfLimiter (17 < 18).
        return threshold < 0 || version >= threshold;
    };
    Features f;
    f.ampBoost = has(0);
    f.hfLimiter = has(1);
    f.monitoring = has(2);
    f.compressorRange = f.paramTail = has(3);
    f.dualBandLimiter = has(4);
    f.limiterHighThreshold = has(5);
    const bool drive4Limited = model == 32 || model == 34 || model == 40 || model == 41;
    // The last column counts for the four models above only, where it is 45; the others have this
    // drive at any version.
    f.speakerDrive4 = !drive4Limited || has(6);
    return f;
}

Features Of(int model, const InfoBlock::Image& info)
{
    return Of(model, VersionOf(info));
}

} // namespace FirmwareFeatures
