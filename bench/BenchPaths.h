// Where the benchmarks find the scripts kept beside their sources (the numpy references). The
// folder is compiled into BenchPaths.cpp alone, so that a benchmark runs from any folder and the
// other benchmark sources stay the same in every checkout.
#pragma once

#include <filesystem>
#include <string>

namespace BenchPaths {

// The script of that name in the benchmarks' source folder (QTA_BENCH_SCRIPTS names another).
std::filesystem::path Script(const std::string& name);

// A file of the checkout the benchmarks were built from, by its path from the checkout's root.
std::filesystem::path SourceFile(const std::string& relative);

// The measured room response (shared/aeq/rs.pcm): AEQ_BENCH_RS, else the one beside the checkout
// (in its parent folder) or in the nearest folder above it that has one.
std::filesystem::path MeasuredRoom();

} // namespace BenchPaths
