// The impulse-response page (IR page) of the main window: the workspace response ("\Tmp\Ir.tmp"
// in the equalizer folder, kept across runs and handed to the equalizer engine), the verify
// capture's file, and the page's sound-card buttons (measure, microphone test, verify, verify
// plots shown, and the driver's control panel, which the LISTEN page has too). The page's window parts are reached through MeasurePageView.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <vector>

class CalcPlotControl;

class MeasurePageView {
public:
    virtual ~MeasurePageView() = default;
    // Sound-card button k (0 measure, 1 microphone test, 2 verify, 3 verify plots): 1 pressed.
    virtual void ShowAsioButton(int /*k*/, int /*status*/) {}
    virtual void EnableAsioButton(int /*k*/, bool /*enabled*/) {}
    // The name of the response in use, as caption and tool tip of its label.
    virtual void ShowIrName(const QString& /*name*/) {}
    // The measurement window (mode in ModMeasure::MeasureMode) and the microphone test, modal.
    virtual void RunMeasureWindow() {}
    virtual void RunMicTestWindow() {}
    // The logic of measurement plot k (0..2); nullptr while the page has none.
    virtual CalcPlotControl* MeasurePlotLogic(int) { return nullptr; }
    // The busy picture: 0 idle, 1..8 the animation's frames.
    virtual void ShowProcessingFrame(int) {}
    // The cut window's controls show IrCutPanel::PanelFace.
    virtual void ShowCutWindowPanel() {}
};
inline ViewSlot<MeasurePageView> MeasurePageSlot{"FrmWizTunora IR page"};

namespace MeasurePage {

// Loads the workspace response into the engine, or writes and loads the flat default one when
// there is none (or it is of another version, or one the engine refuses). False when neither
// could be handed over.
bool LoadLastIr();
bool LoadDefaultIr();
// A measured impulse response (48 kHz) converted by the engine and written as the workspace
// response (SaveMyIr) or as the verify capture's file; name on success, "" on failure.
QString SaveMyIr(const QString& name, const std::vector<double>& samples);
QString SaveMyIrVerify(const QString& name, const std::vector<double>& samples);
// The workspace file handed to the engine again; false (engine unchanged) when it cannot be read.
bool ReloadWorkspaceIr();
// The name in use shown on the page ("" hides nothing: the label is simply empty).
void ShowCurrentIrName(const QString& suffix = QString());

// The import (0) and export (1) picture buttons: a file dialog, then the file read into the
// workspace response or the workspace response written to the file.
bool ImageBtnIr_Click(int index);
// A refusal's message: text, then on a line of its own why (as a sentence) when it is known.
QString WithReason(const QString& text, const QString& why);

// The sound-card buttons.
void UCBtnAsio_Click(int index);
// The control-panel button of the IR page (0) or the LISTEN page (1): the chosen driver's own
// settings panel when the driver opens; nothing, and no message, otherwise.
void UCBtnCtrlPnl_Click(int index);
// Combo index (0..2 IR page, 3..5 LISTEN page: driver, input, output) fills the window's
// sound-card menu (PopupRouting::MenuAsio) with its list, the choice checked; false (nothing
// to pop up) when the list is empty. The item chosen goes to MenuAsioItem_Click.
inline int16_t AsioMenuOwner = 0;
bool UCComboAsio_Click(int index);
void MenuAsioItem_Click(int index);

// The verify computation the verify button runs after a capture; true when the verify traces
// were computed (set by the verify page when it is there).
using VerifyComputation = bool (*)();
void UseVerifyComputation(VerifyComputation computation);

void Reset();

} // namespace MeasurePage
