/*
 * Clears the subsystem's shared state, redraws the channel window after large changes, and builds
 * and shows its program caption.
 */
#include "control/programs/ModPrograms.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPages.h"
#include "control/response/ModGraph.h"
#include "platform/ModuleState.h"

namespace ModPrograms {

void Reset()
{
    ParamLoadCopy.fill(0);
    LoadingFirTaps.fill(0);
    LatencySide.fill(0);
    LatencyAlignment = LatencyAlignmentRecord{};
    ExportSettings = ProgramExportSettings{};
    CopyDialog = CopyDialogState{};
    SavedInputCopyBlocks.fill(0);
    SavedOutputCopyBlocks.fill(0);
}

void RefreshChannelWindow(int16_t device)
{
    // Has to be a named object: it lasts until the function returns and so covers all refreshes
    // below.
    const ModRxTx::SendScope suppress;
    ModFunc::ShowDevicePage(device);
    // Pages from 16 up get the device page alone, without channel page and plot.
    if (ModDevice::EditorPage[size_t(device)] < 16) {
        ModFunc::ShowChannelPage(device);
        ModGraph::RefreshChannelPlot(device, ModDevice::EditorChannel[size_t(device)]);
    }
}

// Clearing the flag is enough: SaveProgramFile looks at the password and lock bytes only when it
// is set.
void WithdrawExportSettings() { ExportSettings.confirmed = false; }

void SetProgramCaption(int16_t device, const QString& programText)
{
    ModCommon::CaptionProgramText[size_t(device)] = programText;
    ChannelWindow::ShowWindowCaption(device);
    ModDevice::ShowDeviceProgram(device);
}

// Program 4 with the name "LIVE  " gives " - P5: LIVE"; a name of spaces only leaves nothing after
// the colon and its space.
QString StoredProgramCaption(int program, const QString& name)
{
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return QStringLiteral(" - P") + QString::number(program + 1) + QStringLiteral(": ") + trimmed;
}

} // namespace ModPrograms

QTA_MODULE_RESET(ModPrograms);
