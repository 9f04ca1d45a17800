// Writes the system data file that the build installs as data/sysdata.bin.
//   MakeSysData <output file>
#include "platform/SystemDataFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path target = argv[1];
    const auto bytes = SystemDataFile::Serialize(SystemDataFile::Standard());

    // Check what was written reads back, so a format change cannot ship a file the programs refuse.
    SystemDataFile::SystemData check;
    std::string why;
    if (!SystemDataFile::Parse(bytes, check, &why)) {
        std::fprintf(stderr, "MakeSysData: the standard data does not read back: %s\n", why.c_str());
        return 1;
    }
    std::error_code ec;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const auto temporary = std::filesystem::path(target).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();   // what the disk refuses may show only in the last flush
        if (!out) {
            std::fprintf(stderr, "MakeSysData: cannot write %s\n", temporary.string().c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::fprintf(stderr, "MakeSysData: cannot rename to %s: %s\n", target.string().c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
