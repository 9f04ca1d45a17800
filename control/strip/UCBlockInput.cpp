/*
 * Lays out the input strip: a mute box, then blocks 0..6 every 630 twips, each 585 wide.
 */
#include "control/strip/UCBlockInput.h"

UCBlockInput::UCBlockInput(QWidget* parent) : UCBlockStrip(5205, parent)
{
    AddBox(Kind::Mute, -1, 30, 330, QStringLiteral("M"));
    static const char* Captions[] = {"GATE", "GAIN", "DLF", "DLY", "PEQ", "CMP", "FIR"};
    for (int k = 0; k < 7; ++k)
        AddBox(Kind::Block, k, 420 + 630.0 * k, 585, QString::fromLatin1(Captions[k]));
}
