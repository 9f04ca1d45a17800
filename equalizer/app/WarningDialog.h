// The rules of the small yes/no warning shown before a correction goes to an output in the
// crossover-FIR mode: the answer (6 yes, 7 no; the caller sets 7 first, so a dialog closed
// any other way counts as no) and the "do not ask again" choice, which holds for the rest of
// the run and is never stored.
#pragma once

#include <QString>
#include <cstdint>

namespace WarningDialog {

constexpr int32_t Yes = 6;
constexpr int32_t No = 7;
constexpr uint32_t CaptionColour = 0xC0C0C0;
constexpr uint32_t TickedColour = 0x1CA0FA;

inline int32_t WarningAnswer = No;
inline int16_t WarningDontAsk = 0;

// Button k (0 yes, 1 no): English for language flag 0, Chinese for any other value.
QString ButtonCaption(int k);
void ButtonClicked(int k);
// The check box's caption was clicked: the choice flips; the box shows the new value.
void CaptionClicked();
void CheckClicked(int value);
// 0xBBGGRR colour of the check box's caption.
uint32_t CheckCaptionColour();

void Reset();

} // namespace WarningDialog
