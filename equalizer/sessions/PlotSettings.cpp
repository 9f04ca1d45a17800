/*
 * Edits the trace colours in a working copy and puts them into use only after a confirmed Apply,
 * which also redraws and saves them. The timer tick compares the copy with the colours in use and
 * sets the changed flag that Apply and Cancel depend on, so the tick must keep running while the
 * window is open. The reset of the trace lists is separate and takes effect as soon as it is
 * confirmed.
 */
#include "equalizer/sessions/PlotSettings.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"

namespace MP = ModAEQPlotCalcolate;

namespace {

const QString& Text(int index)
{
    return ModLanguageStrings::StrAeqSet[size_t(index)];
}

bool Confirmed(int titleIndex)
{
    // Any answer but No counts as consent.
    return Dialogs::MsgBox(ModLanguageStrings::StrAreyuoSure, Dialogs::YesNo, Text(titleIndex)) != Dialogs::No;
}

} // namespace

const std::array<QString, PlotSettings::Slots>& PlotSettings::SlotNames()
{
    static const std::array<QString, Slots> names{
        QStringLiteral("IR"),     QStringLiteral("IR-C"),           QStringLiteral("IR-C WIN"),
        QStringLiteral("AEQ"),    QStringLiteral("IR-C Equalized"), QStringLiteral("IR-CS Equalized"),
        QStringLiteral("IR-S"),   QStringLiteral("IR-CS"),          QStringLiteral("Target"),
        QStringLiteral("PostEQ"), QStringLiteral("Target + PostEQ")};
    return names;
}

PlotSettings::PlotSettings()
{
    LoadWorkingColours();
}

void PlotSettings::LoadWorkingColours()
{
    working_ = MP::TraceColors;
}

void PlotSettings::ChooseTraceColour(int slot, uint32_t colour)
{
    // Keeps the lower 24 bits, so 0xFF0000FF is stored as 0x0000FF; a slot outside 0 to 10 is
    // ignored.
    if (slot >= 0 && slot < Slots)
        working_[size_t(slot)] = colour & 0xFFFFFF;
}

void PlotSettings::ResetColours()
{
    working_ = MP::DefaultTraceColors;
}

void PlotSettings::TimerBlink_Timer()
{
    // Compares whole arrays, so picking the old colour again clears the flag at the next tick.
    changed_ = working_ != MP::TraceColors;
    if (changed_) {
        blink_ = !blink_;
        applyStatus_ = blink_ ? 1 : 0;
    } else if (applyStatus_ == 1) {
        // Changes have ended while the button looked pressed; without this it would stay so.
        applyStatus_ = 0;
    }
}

bool PlotSettings::UCButtonApply_Click()
{
    if (!changed_)
        return false;
    // The button looks pressed while the question is open.
    applyStatus_ = 1;
    const bool yes = Confirmed(3);
    if (yes)
        ApplyTraceColours();
    applyStatus_ = 0;
    return yes;
}

bool PlotSettings::UCButtonCancel_Click()
{
    if (!changed_)
        return false;
    const bool yes = Confirmed(8);
    if (yes)
        LoadWorkingColours();
    return yes;
}

void PlotSettings::ApplyTraceColours()
{
    // The colours in use must be replaced first: the redraw and the save below are not handed the
    // working copy.
    MP::TraceColors = working_;
    MP::ApplyTraceColors();
    if (!ModAEQProject::SaveTraceColors(ModAEQProject::TmpPath(QStringLiteral("TraceColor.tmp"))))
        ModAEQProject::TellWorkspaceNotWritten();
}

bool PlotSettings::UCButtonResetTraces_Click()
{
    if (!Confirmed(12))
        return false;
    // The design plots share one set of counts, while each listen plot is reset with its own.
    for (PlotTraceModel& model : PlotTraceLists::Design)
        model.ReInitPosTrace(PlotTraceModel::DesignCounts);
    for (PlotTraceModel& model : PlotTraceLists::Listen)
        model.ReInitPosTrace(model.counts());
    // the plots take their lists again from the models (selector reloaded, redrawn); the colours
    // in use are unchanged
    MP::ApplyTraceColors();
    if (!ModAEQProject::SavePlotTraceLists())
        ModAEQProject::TellWorkspaceNotWritten();
    return true;
}
