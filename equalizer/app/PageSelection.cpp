/*
 * Switches the main window between its four pages and handles clicks on panel strips and panel
 * images. SelectPage records the page, runs that page's own steps, then marks its button, shows
 * its frame and finally has the view apply the collected geometry. The reduced build takes a
 * shorter path without sessions. Entering page 3 also replaces the automatic session entry. Strip
 * and image clicks change the open flags of the page's panel column, mostly through MouseTracking,
 * which reads CurrentPage in turn.
 */
#include "equalizer/app/PageSelection.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/MouseTracking.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>

namespace PageSelection {

namespace {

using I = WizItem;

void ShowPlotTools(bool shown)
{
    WizGeometry& g = Geometry();
    g.SetVisible(I::ImageProcessing, shown);
    // Relies on the three plot view images being consecutive in WizItem.
    for (int k = 0; k < 3; ++k)
        g.SetVisible(I::ImagePlotView0 + k, shown);
}

void ShowSessionTools(bool shown)
{
    Geometry().SetVisible(I::ImageBtn2, shown);
    Geometry().SetVisible(I::FrameSession, shown);
}

void Warn(const QString& text)
{
    Dialogs::MsgBox(text, Dialogs::Exclamation, ModLanguageStrings::StrIRTitleFrame[3]);
}

// The path has no extension: the deletion in EnterListen adds ".aeq" itself, while
// AutoSaveCurrentAeq hands the bare path to BuildAeqRecord.
QString AutoEntryPath(const QString& session)
{
    return ModAEQSession::SessionsFolder() + QLatin1Char('/') + session + QLatin1Char('/') + ModAEQSession::AutoSavedName;
}

void EnterListen()
{
    ShowPlotTools(true);
    PlotView::LoadnPlot(PlotView::PlotViewMode);
    // Both limits are fetched for the current device and channel before the buttons are refreshed,
    // so the refresh cannot run with those of an earlier channel.
    ChannelStages::ChannelTapLimit = ModAEQDevice::MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    ChannelStages::ChannelPeqLimit = ModAEQDevice::MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    ChannelStages::RefreshEnableButtons();

    // one automatic entry in the whole tree: the old ones go first
    for (const QString& session : ModAEQSession::SessionNames) {
        const QString path = AutoEntryPath(session) + QStringLiteral(".aeq");
        // A file that cannot be deleted only brings a warning, and the loop goes on with the next
        // session. Sessions missing from SessionNames are not visited.
        if (QFile::exists(path) && !QFile::remove(path))
            Warn(QStringLiteral("The automatic entry %1 cannot be deleted.").arg(QDir::toNativeSeparators(path)));
    }
    // A negative index means there is no session at all, so Session1 is made to give the automatic
    // entry a place. If its folder cannot be created, the steps still run on, and the save does
    // nothing as long as no session is current.
    if (ModAEQSession::LastSession() < 0) {
        const QString folder = ModAEQSession::SessionsFolder() + QStringLiteral("/Session1");
        if (!ModAEQImportTarget::EnsureFolder(folder))
            Warn(QStringLiteral("The session folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
        // The list was loaded before the folder existed, so it is read again before Session1 is
        // selected by name.
        ModAEQSession::LoadSessionList();
        if (ModAEQSession::SelectSessionNamed(QStringLiteral("Session1"))) {
            if (WizTunoraView* view = View())
                view->ShowSessionName(ModAEQSession::CurrentSessionName());
        }
    }
    // The save comes after the deletions, which would otherwise remove the new entry, and before
    // the session's files are loaded, so that loading finds it in place.
    AutoSaveCurrentAeq();
    ListenPage::LoadSessionFiles();
    ShowSessionTools(false);
    Geometry().SetVisible(I::ImageBtn7, true);
}

} // namespace

namespace {

// The control program's build: the AEQ page alone has steps of its own (no sessions).
void SelectReducedPage(int page)
{
    WizGeometry& g = Geometry();
    // The other pages have no steps here; for them only the buttons and frames below change.
    if (page == 2) {
        ShowPlotTools(false);
        g.SetVisible(I::ImageBtn7, false);
        PlotView::LoadnPlot(PlotView::PlotViewMode);
        ShowSessionTools(false);
        ChannelStages::LoadInfoDevice();
        ShowPageButtons();
    }
    static const QString captions[4] = {QStringLiteral("INFO"), QStringLiteral("IR"), QStringLiteral("AEQ"),
                                        QStringLiteral("LISTEN")};
    if (WizTunoraView* view = View())
        for (int k = 0; k < 4; ++k)
            view->ShowPageButton(k, k == page ? 1 : 0, captions[k]);
    // the AEQ page's panel frame stays hidden: its plots are shown alone
    for (int k = 0; k < 4; ++k)
        g.SetVisible(I::FramePages0 + k, k == page && k != 2);
    if (WizTunoraView* view = View())
        view->ApplyGeometry();
}

} // namespace

void SelectPage(int page)
{
    // Set before the page's steps, so everything they call already sees the new page. The value is
    // not checked: with a page outside 0 to 3 no button is marked and all four page frames are
    // hidden.
    CurrentPage = int16_t(page);
    if (WizBuild::Reduced()) {
        SelectReducedPage(page);
        return;
    }
    WizGeometry& g = Geometry();
    switch (page) {
    case 0:
        ShowPlotTools(false);
        g.SetVisible(I::ImageBtn7, true);
        PlotView::plotResize();
        ShowSessionTools(false);
        break;
    case 1:
        ShowPlotTools(true);
        g.SetVisible(I::ImageBtn7, true);
        PlotView::LoadnPlot(PlotView::PlotViewMode);
        ShowSessionTools(false);
        break;
    case 2:
        ShowPlotTools(true);
        g.SetVisible(I::ImageBtn7, true);
        PlotView::LoadnPlot(PlotView::PlotViewMode);
        ShowSessionTools(true);
        ChannelStages::LoadInfoDevice();
        // Page 2 is the one whose steps reveal the page buttons, in the reduced build as well.
        ShowPageButtons();
        break;
    case 3:
        EnterListen();
        break;
    default:
        break;
    }
    const auto& t = ModLanguageStrings::StrPageBtn;
    // The captions are taken from the language table at each selection, so changed texts show at
    // the next page change; only "IR" is fixed.
    const QString captions[4] = {t[0], QStringLiteral("IR"), ModLanguageStrings::StrIRTitleFrame[8],
                                 ModLanguageStrings::StrIRTitleFrame[3]};
    if (WizTunoraView* view = View())
        for (int k = 0; k < 4; ++k)
            view->ShowPageButton(k, k == page ? 1 : 0, captions[k]);
    for (int k = 0; k < 4; ++k)
        g.SetVisible(I::FramePages0 + k, k == page);
    // Must come last: the visibility changes above are only collected in Geometry() until the view
    // applies them.
    if (WizTunoraView* view = View())
        view->ApplyGeometry();
}

void ShowPageButtons()
{
    for (int k = 0; k < 4; ++k)
        Geometry().SetVisible(I::UCBtnSelPage0 + k, true);
}

void UCBtnSelPage_Click(int index)
{
    // A click on the current page does nothing, which on page 3 avoids deleting and rewriting the
    // automatic entry. A direct call of SelectPage with the same page does repeat the page's
    // steps.
    if (index != CurrentPage)
        SelectPage(index);
}

void AutoSaveCurrentAeq()
{
    const QStringList& names = ModAEQSession::SessionNames;
    const int current = ModAEQSession::CurrentSession;
    // With no current session, or an index the list no longer covers, nothing is saved and no
    // warning appears.
    if (current < 0 || current >= names.size())
        return;
    const QString path = AutoEntryPath(names[current]);
    if (!ModAEQSession::BuildAeqRecord(path))
        Warn(QStringLiteral("The automatic entry %1.aeq cannot be written.\n%2")
                 .arg(QDir::toNativeSeparators(path), ModAEQSession::LastError));
}

namespace {

// Every strip is told its state, so the earlier mark goes without being remembered: index 1 of 3
// gives false, true, false. An index outside the count clears them all but is still stored.
void Highlight(int page, int16_t& selected, int index, int count)
{
    selected = int16_t(index);
    if (WizTunoraView* view = View())
        for (int i = 0; i < count; ++i)
            view->ShowStripSelected(page, i, i == index);
}

} // namespace

// The count of 6 has to agree with the panel count in MouseTracking::ToggleParamPanel.
void LoadPictureVertical(int index)
{
    Highlight(2, SelectedStrip, index, 6);
}

void LoadPictureVerticalMis(int index)
{
    Highlight(1, SelectedStripMis, index, 3);
}

void LoadPictureVerticalListen(int index)
{
    Highlight(3, SelectedStripListen, index, 2);
}

void StripClicked(int page, int index)
{
    switch (page) {
    case 1:
        // an IR strip only highlights; no IR panel opens
        LoadPictureVerticalMis(index);
        LoadPictureVerticalMis(index);
        break;
    case 2:
        LoadPictureVertical(index);
        MouseTracking::ToggleParamPanel(index);
        // Opening the panel may scroll the column, and ScrollIntoView then lets SelectStripInView
        // choose the strip. The second call puts the mark back on the strip that was clicked.
        LoadPictureVertical(index);
        break;
    case 3:
        LoadPictureVerticalListen(index);
        MouseTracking::ToggleParamPanelListen(index);
        // Repeated for the same reason as on page 2.
        LoadPictureVerticalListen(index);
        break;
    default:
        break;
    }
}

void PanelImageClicked(int page, int index)
{
    ModAEQCommon::PanelColumn& column = ModAEQCommon::Column(page);
    if (index < 0 || index >= column.count)
        return;
    ModAEQCommon::PanelRecord& panel = column.panels[size_t(index)];
    if (WizBuild::Reduced()) {
        // the calibration build shows the verification's plots: a panel click closes it
        panel.isOpen = 0;
        if (WizTunoraView* view = View())
            view->ShowPanelOpen(page, index, false);
        ModAEQCommon::Arrange(page);
        if (WizTunoraView* view = View())
            view->ApplyGeometry();
        return;
    }
    // Closed panels of pages 2 and 3 are opened through MouseTracking because it also scrolls them
    // into view and lays out the target panel.
    if (panel.isOpen == 0 && page == 2) {
        MouseTracking::ToggleParamPanel(index);
        return;
    }
    if (panel.isOpen == 0 && page == 3) {
        MouseTracking::ToggleParamPanelListen(index);
        return;
    }
    // Reached when an open panel is closed, or when a panel opens on a page other than 2 and 3.
    // The flag must be 0 or 1 for the subtraction to flip it.
    panel.isOpen = int16_t(1 - panel.isOpen);
    if (WizTunoraView* view = View())
        view->ShowPanelOpen(page, index, panel.isOpen == 1);
    // The column is arranged only after the flag has changed, and the view applies the geometry
    // after that; in another order the window would show the old layout.
    ModAEQCommon::Arrange(page);
    if (WizTunoraView* view = View())
        view->ApplyGeometry();
}

void Reset()
{
    CurrentPage = 0;
    // 255 lies above every strip index, so it stands for no strip selected.
    SelectedStrip = SelectedStripMis = SelectedStripListen = 255;
}

} // namespace PageSelection

QTA_MODULE_RESET(PageSelection);
