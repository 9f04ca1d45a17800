// The cut window's controls on the page, as logic: the automatic-window button, the start and
// end boxes (ms), the length label, the taper box and its up/down, and the window curve in the
// design plots. The window settings are the design page's IrWindow, handed to the engine on
// every change; a manual change switches the automatic window off. The page's window shows
// Face and hands the boxes' keys here (MeasurePageView::ShowCutWindowPanel).
#pragma once

#include <QString>

namespace IrCutPanel {

struct Face {
    int autoStatus = 1;                 // UCLabelAutotIrCutWin: 1 automatic, 0 manual
    QString start, end, length, taper;  // TextIrCutWin(0), TextIrCutWin(1), LabelIrCutWin, TextTaper
    int upDown = 0;                     // UCUpDownTaper: taper / 5
};
inline Face PanelFace;

// Builds the window curve from start to end (s) around the peak, registers it in the design
// plots (slot 2 of the time type) and shows the values.
void DrawIrCutWindow(double start, double end);
// The manual window of the current mode becomes (start, end); drawn and handed to the engine.
void SetIrCutWindow(double start, double end);
// Shows the window in force (automatic or the mode's manual pair); the AEQ-mode change calls it.
void RefreshIrCutWindow();
void ApplyAutoIrCutWindow();
void ApplyManualIrCutWindow();
void UCLabelAutotIrCutWin_Click();

// Enter in window box index (0 start, 1 end) with the texts of both boxes (ms). A text that is
// no number says so and shows the stored value again.
void TextIrCutWin_Enter(int index, const QString& startText, const QString& endText);
void TextIrCutWin_LostFocus(int index);
// A design plot's window lines were dragged to (x0, x1), seconds.
void UCPlot1_UpdateIrCutWindow(double x0, double x1);
// Enter in the taper box, an up/down step (value = taper / 5), and the taper applied.
void TextTaper_Enter(const QString& text);
void UCUpDownTaper_UpDownClick(int value);
void ApplyIrCutTaper(int taper);

void Reset();

} // namespace IrCutPanel
