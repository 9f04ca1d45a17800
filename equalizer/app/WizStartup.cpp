/*
 * Brings the main window's logic from nothing to its restored last state. The work is split around
 * the texts: PrepareObjects, then LoadTexts, then PrepareTablesAndMenus, then StartAEQ. The
 * functions pass nothing to each other and communicate through the state of the modules they call,
 * so the order is the only thing that connects them.
 */
#include "equalizer/app/WizStartup.h"

#include "amp/ModCountry.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/PlotPointMapper.h"

namespace WizStartup {

QString TitleCaption()
{
    const DeviceConnRecord& conn = ModMain::AeqConnRecord;
    QString link;
    switch (conn.LinkKind) {
    case 0:
        link = QStringLiteral("USB");
        break;
    case 1:
        link = conn.IpAddress;
        break;
    case 2:
        link = QStringLiteral("IP:") + conn.IpAddress;
        break;
    default:
        break;
    }
    // The test for a negative channel must come before the cast to size_t, which would turn -1
    // into a huge index. Outside the table the name is empty.
    const int channel = ModMain::AeqChannel;
    const QString name = channel >= 0 && channel < int(ModAEQPlotCalcolate::ChannelLabels.size())
                             ? ModAEQPlotCalcolate::ChannelLabels[size_t(channel)]
                             : QString();
    // One call fills all three places in a single pass, so a percent sign and digit in a device
    // name are not taken for a placeholder.
    return QStringLiteral("AEQ: %1 - %2 - CH-%3").arg(conn.DeviceName, link, name);
}

// Stops at the first failure, before any window text is loaded.
bool LoadTexts(QString* why)
{
    if (!ModLanguage::LoadLanguageFile(why))
        return false;
    ModLanguageStrings::LoadWindowTexts();
    ModLanguageStrings::FillSharedStrings();
    return true;
}

void PrepareObjects()
{
    WarningDialog::WarningDontAsk = 0;
    ModCountry::DetectCommaDecimal();
    ModAEQCommon::MakePointMapper();
    if (!ModAEQProject::LoadAsioTmp())
        ModAEQAsio::TakeChoice(-1, -1, -1);
}

// Colours that cannot be loaded are replaced by the complete default set. InitTraceTables runs
// again at the end, when TraceColors is settled.
void PrepareTablesAndMenus()
{
    ModAEQPlotCalcolate::InitTraceTables();
    PopupRouting::PrepareMenus();
    if (!ModAEQProject::LoadTraceColors(ModAEQProject::TmpPath(QStringLiteral("TraceColor.tmp"))))
        ModAEQPlotCalcolate::TraceColors = ModAEQPlotCalcolate::DefaultTraceColors;
    ModAEQPlotCalcolate::InitTraceTables();
}

// The session list is loaded before the stored name is looked up in it. The conditions run left to
// right, so the stored session is selected only if its file loads and the list is not empty. Each
// use of the view is guarded, as this also runs without a window.
void StartAEQ()
{
    DesignPage::LoadWorkspace();
    ListenPage::SetUpPlots();
    ModAEQSession::SelectSession(0);
    ModAEQSession::LoadSessionList();
    // the session of the last run is the one stored corrections go to: the box names it
    if (ModAEQProject::LoadSessionTmp() && ModAEQSession::LastSession() >= 0
        && ModAEQSession::SelectSessionNamed(ModAEQProject::StoredSessionName)) {
        if (WizTunoraView* view = View())
            view->ShowSessionName(ModAEQSession::CurrentSessionName());
    }
    ModAEQAsio::LoadAsioDrivers();
    PageSelection::ShowPageButtons();
    PageSelection::SelectPage(0);
    DesignPage::SmoothingPanel::ShowGeometryImages(0);
    MeasurePage::LoadLastIr();
    WindowLifecycle::StartMouseTimer();
    if (WizTunoraView* view = View())
        view->SetTitle(TitleCaption());
}

} // namespace WizStartup
