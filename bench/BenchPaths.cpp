#include "BenchPaths.h"

#include <cstdlib>

namespace BenchPaths {

std::filesystem::path Script(const std::string& name)
{
    if (const char* folder = std::getenv("QTA_BENCH_SCRIPTS"); folder && *folder)
        return std::filesystem::path(folder) / name;
    return std::filesystem::path(QTA_BENCH_SOURCE_DIR) / name;
}

} // namespace BenchPaths
