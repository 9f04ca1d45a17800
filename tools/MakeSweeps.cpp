// Writes the sweeps the build installs: the measurement sweep and its inverse (TS/SW.wav and
// TS/ISW.wav), and the amplifier calibration's sweeps, inverses and markers in the Sweep folder.
//   MakeSweeps <sweep.wav> <inverse.wav> <sweep folder>
#include "platform/aeq/Sweep.h"
#include "platform/aeq/SweepFile.h"
#include "platform/aeq/WavFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "MakeSweeps: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// One calibration sweep set: the sweep, its inverse, and the marker that lets a calibration
// stand the sweep in for a missing recording (a header announcing no samples).
bool WriteCalibrationSet(const std::filesystem::path& folder, const Sweep::Plan& plan, const char* sweepName,
                         const char* inverseName, const char* markerName)
{
    const auto sweep = CalibrationSweeps::StoredSweep(plan);
    return WriteBytes(folder / sweepName, SweepFile::Encode(plan.rate, sweep))
           && WriteBytes(folder / inverseName, SweepFile::Encode(plan.rate, CalibrationSweeps::StoredInverse(sweep, plan)))
           && WriteBytes(folder / markerName, SweepFile::HeaderBytesOf(plan.rate, 0));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <sweep.wav> <inverse.wav> <sweep folder>\n", argv[0]);
        return 2;
    }
    const auto sweep = Sweep::MakeSweep();
    const auto inverse = Sweep::MakeInverse(sweep);
    std::error_code ec;
    for (int i = 1; i <= 2; ++i) {
        const std::filesystem::path target = argv[i];
        if (target.has_parent_path())
            std::filesystem::create_directories(target.parent_path(), ec);
    }
    std::string why;
    if (!WavFile::WriteFloat(argv[1], {Sweep::kRate, sweep}, &why) || !WavFile::WriteFloat(argv[2], {Sweep::kRate, inverse}, &why)) {
        std::fprintf(stderr, "MakeSweeps: %s\n", why.c_str());
        return 1;
    }
    // the inverses are made from the sweeps as stored (16-bit), so that they invert what plays
    const std::filesystem::path folder = argv[3];
    std::filesystem::create_directories(folder, ec);
    using namespace CalibrationSweeps;
    if (!WriteCalibrationSet(folder, Plan(), SweepName, InverseName, MarkerName)
        || !WriteCalibrationSet(folder, FullRangePlan(), FullRangeSweepName, FullRangeInverseName, FullRangeMarkerName))
        return 1;
    return 0;
}
