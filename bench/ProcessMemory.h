// The resident memory of this process, as the kernel counts it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A line of /proc/self/status ("VmRSS:" now, "VmHWM:" at most so far) in MB; -1 when it cannot be read.
inline double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024;
    return -1;
}
