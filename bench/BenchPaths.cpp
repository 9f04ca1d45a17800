/*
 * Builds paths from the compiled-in source folder; a non-empty environment variable, where one is
 * read, wins without a check that its path exists.
 */
#include "BenchPaths.h"

#include <cstdlib>

namespace BenchPaths {

std::filesystem::path Script(const std::string& name)
{
    if (const char* folder = std::getenv("QTA_BENCH_SCRIPTS"); folder && *folder)
        return std::filesystem::path(folder) / name;
    return std::filesystem::path(QTA_BENCH_SOURCE_DIR) / name;
}

std::filesystem::path SourceFile(const std::string& relative)
{
    // A trailing slash in the macro would make parent_path() strip only that slash.
    return std::filesystem::path(QTA_BENCH_SOURCE_DIR).parent_path() / relative;
}

std::filesystem::path MeasuredRoom()
{
    if (const char* file = std::getenv("AEQ_BENCH_RS"); file && *file)
        return file;
    // the checkout is the benchmarks' source folder's parent
    std::filesystem::path folder = std::filesystem::path(QTA_BENCH_SOURCE_DIR).parent_path();
    while (true) {
        const auto parent = folder.parent_path();
        const auto candidate = parent / "shared" / "aeq" / "rs.pcm";
        // From /a/repo this tries /a, then /. The root is its own parent, which ends the climb, so
        // the path returned may not exist.
        if (std::filesystem::exists(candidate) || parent == folder)
            return candidate;
        folder = parent;
    }
}

} // namespace BenchPaths
