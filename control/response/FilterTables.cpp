/*
 * Builds the signed level labels once, on first use, and hands out the shared table.
 */
#include "control/response/FilterTables.h"

#include <cstdlib>

namespace FilterTables {

std::string LevelLabelText(int level)
{
    if (level == 0)
        return " 0";
    std::string text = (level > 0 ? "+" : "-") + std::to_string(std::abs(level));
    // One-digit levels gain a leading space: 5 gives " +5", 15 gives "+15".
    return text.size() == 2 ? " " + text : text;
}

const std::array<std::string, LevelLabelCount>& LevelLabelTable()
{
    static const std::array<std::string, LevelLabelCount> table = [] {
        std::array<std::string, LevelLabelCount> t;
        // Zoom 1, shift 2, k 3 fills index 59 with level -20.
        for (int zoom = 0; zoom < 4; ++zoom)
            for (int shift = 0; shift < 6; ++shift)
                for (int k = 0; k < 7; ++k)
                    t[zoom * 42 + shift * 7 + k] = LevelLabelText((3 - shift - k) * 5 * (zoom + 1));
        return t;
    }();
    return table;
}

} // namespace FilterTables
