// What the logic behind the main window asks of the window itself. The window implements it
// and registers itself in WizTunoraSlot for its lifetime (ViewRegistration), so that the logic
// never reaches a window that is not there.
#pragma once

#include "equalizer/app/WizGeometry.h"
#include "platform/ViewSlot.h"

#include <QPoint>
#include <QString>

class WizTunoraView {
public:
    virtual ~WizTunoraView() = default;

    // Unloads the window (and so ends the program) without asking.
    virtual void CloseWindow() = 0;
    virtual void SetTitle(const QString& title) = 0;
    // Shows Geometry() on the controls (only what changed since the last call).
    virtual void ApplyGeometry() = 0;
    // The window's frame in screen twips, read afresh.
    virtual WizFrame ReadFrame() const = 0;
    // The mouse cursor on the screen, in pixels.
    virtual QPoint CursorPixels() const = 0;

    // Page button k: status 1 the active look, 0 the other.
    virtual void ShowPageButton(int k, int status, const QString& caption) = 0;
    virtual void ShowPlotViewPicture(int k, bool on) = 0;
    // page 1 IR, 2 AEQ, 3 LISTEN: highlight vertical title strip index or not.
    virtual void ShowStripSelected(int page, int index, bool selected) = 0;
    // The text of vertical title strip index of page 1, 2 or 3 (drawn not selected).
    virtual void ShowStripText(int, int, const QString&) {}
    // The title and the open/closed picture of parameter panel index of page 1, 2 or 3.
    virtual void ShowPanelTitle(int page, int index, const QString& title) = 0;
    virtual void ShowPanelOpen(int page, int index, bool open) = 0;
    virtual void ShowPanelScroll(int page, int value, int maximum) = 0;
    virtual void ShowSessionName(const QString& name) = 0;
    // Sound-card combo k (0..2 IR page, 3..5 LISTEN page): caption and enabled state.
    virtual void ShowAsioCombo(int, const QString&, bool) {}
    // Why no sound card can be chosen, read whole on the IR and LISTEN pages in the place of the
    // channel boxes; empty: the channel boxes.
    virtual void ShowSoundCardNotice(const QString&) {}

    // Channel capabilities and the IIR (0) and FIR (1) enable buttons.
    virtual void ShowChannelCaptions(const QString& channel, const QString& peq, const QString& taps) = 0;
    virtual void ShowStageButton(int index, int status, const QString& caption) = 0;
    // The FIR button, the link picture and its "Link" label together.
    virtual void ShowFirStageControls(bool visible) = 0;
    virtual void ShowLinkPicture(bool linked) = 0;

    // Plots and grids of the pages.
    virtual void HidePlotReadout(PlotFamily family, int n) = 0;
    virtual void MenuPlotType(PlotFamily family, int n, int plotType) = 0;
    virtual void ScrollGrid(WizItem grid, int step) = 0;
    virtual void GridMenuItemSelected(WizItem grid, bool smoothingMenu, int index) = 0;

    // The modal crossover-FIR warning; the answer lands in WarningDialog::WarningAnswer.
    virtual void ShowWarningDialog() = 0;
    // The verify-plot button shows the hand pointer while it is enabled.
    virtual void ShowVerifyButtonPointer() = 0;
};

inline ViewSlot<WizTunoraView> WizTunoraSlot{"FrmWizTunora"};

// The window registered now, or nullptr.
inline WizTunoraView* View()
{
    return WizTunoraSlot.get();
}
