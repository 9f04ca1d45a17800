// The program password the user last entered for each slot (six character codes), written by
// the program password prompt and the backup window and read by the lock rules.
#pragma once

#include <array>
#include <cstdint>

namespace ModVar {

inline std::array<std::array<int16_t, 6>, 33> EnteredProgramPassword{};

} // namespace ModVar
