// The channel window's tool-bar buttons of the programs subsystem, for the window to call from
// its button handler: each checks the user's rights (ProgramToolbar) and opens its window
// modally with the main tick held off.
#pragma once

#include <cstdint>

class QWidget;

namespace FrmProgramsToolbar {

enum Button { LoadProgram = 0, SaveProgram = 1, Store = 2, Recall = 3, Copy = 16, Restore = 17, Backup = 18 };

void Press(int16_t device, int button, QWidget* parent = nullptr);
// The factory test window, modeless; only in a run started with the factory-test keys. Each
// opening makes it 4455 twips wide and 7140 high.
constexpr double FactoryTestWidth = 4455;
constexpr double FactoryTestHeight = 7140;
void OpenFactoryTest(int16_t device, QWidget* parent = nullptr);

} // namespace FrmProgramsToolbar
