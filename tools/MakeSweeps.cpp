// Writes the measurement sweep and its inverse that the build installs as TS/SW.wav and
// TS/ISW.wav.
//   MakeSweeps <sweep.wav> <inverse.wav>
#include "platform/aeq/Sweep.h"
#include "platform/aeq/WavFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sweep.wav> <inverse.wav>\n", argv[0]);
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
    return 0;
}
