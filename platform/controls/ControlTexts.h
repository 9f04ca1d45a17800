// The texts the shared controls show of their own, in the programs' language. The equalizer
// fills them from its language tables when its window texts are loaded; the control program
// keeps these (English) ones.
#pragma once

#include <QString>
#include <array>

namespace ControlTexts {

inline QString AddCaption = QStringLiteral("ADD");          // editable grid buttons
inline QString RemoveCaption = QStringLiteral("REMOVE");
inline QString OffText = QStringLiteral("OFF");              // first of the OFF/ON captions
inline QString WrongValue = QStringLiteral("Wrong value");   // a refused entry
inline QString GainTitle = QStringLiteral("GAIN");
// Long name of the trace "IR-C Win" in the trace selectors.
inline QString IrCutWindow = QStringLiteral("IR Cut Window");

// Band widths in octaves, and smoothing widths (entry 0 switches smoothing off).
inline const std::array<QString, 4> BandWidthTexts = {QStringLiteral("1"), QStringLiteral("1/2"),
                                                      QStringLiteral("1/3"), QStringLiteral("1/6")};
inline const std::array<QString, 8> SmoothingTexts = {
    QStringLiteral("OFF"), QStringLiteral("1"),    QStringLiteral("1/2"),  QStringLiteral("1/3"),
    QStringLiteral("1/6"), QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("1/48")};

} // namespace ControlTexts
