// The texts the shared controls show of their own, in the programs' language. The equalizer
// puts its language's texts into Texts when its window texts are loaded; the control program
// keeps these (English) ones.
#pragma once

#include <QString>
#include <array>

namespace ControlTexts {

struct Set {
    QString AddCaption = QStringLiteral("ADD");          // editable grid buttons
    QString RemoveCaption = QStringLiteral("REMOVE");
    QString OffText = QStringLiteral("OFF");              // first of the OFF/ON captions
    QString WrongValue = QStringLiteral("Wrong value");   // a refused entry
    QString GainTitle = QStringLiteral("GAIN");
    QString IrCutWindow = QStringLiteral("IR Cut Window");   // long name of the trace "IR-C Win"
};

inline Set Texts;

// Back to the English texts.
void Reset();

// Band widths in octaves, and smoothing widths (entry 0 switches smoothing off).
inline const std::array<QString, 4> BandWidthTexts = {QStringLiteral("1"), QStringLiteral("1/2"),
                                                      QStringLiteral("1/3"), QStringLiteral("1/6")};
inline const std::array<QString, 8> SmoothingTexts = {
    QStringLiteral("OFF"), QStringLiteral("1"),    QStringLiteral("1/2"),  QStringLiteral("1/3"),
    QStringLiteral("1/6"), QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("1/48")};

} // namespace ControlTexts
