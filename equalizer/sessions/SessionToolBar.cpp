/*
 * Routes the tool bar's clicks to the save dialog, the plot settings, the send and the project
 * list. Session choices all end in the LISTEN page's handler, whichever selector opened the menu.
 * Opening a project passes through StoredAeq: the file is read and checked against the current
 * channel, and only then does LoadEdit put it on the design page.
 */
#include "equalizer/sessions/SessionToolBar.h"

#include "amp/BridgeFrame.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/LoadEdit.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"

namespace SessionToolBar {

namespace {

namespace S = ModAEQSession;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

void Send()
{
    if (ListenPage::Busy())
        return;
    // On page 3 the LISTEN page's own button state decides whether the entry may go.
    if (PageSelection::CurrentPage == 3) {
        // the stored entry goes, with the LISTEN page's own checks and its type
        if (!ListenPage::PageFace.sessionButtonEnabled[4])
            Dialogs::MsgBox(Lang("StrMsgBox_1"), Dialogs::Exclamation, Lang("StrCantstorefLC"));
        else
            ListenPage::SessionButton(4);
        return;
    }
    // The status request comes first, and OnLine is looked at only if it succeeded. Either failure
    // stops the send before the upload starts.
    const bool asked = Eqorra::ModRxTx::SendBridgeCommand(ModMain::AeqDeviceIndex, ModMain::DeviceIdByte,
                                                          int16_t(BridgeCommand::DeviceStatus), 0, 0);
    if (!asked || ModMain::AeqConnRecord.OnLine == 0) {
        Dialogs::MsgBox(Lang("StrMsgBox_0"), Dialogs::Exclamation, Lang("StrSTORE"));
        return;
    }
    ModAEQDevice::UploadAeq(ModMain::AeqDeviceIndex, ModMain::AeqChannel,
                            int16_t(DesignPage::MainSettings.CorrectionType()));
    // CurrentAeqSent is set only for an upload that was not cancelled, so the test must follow
    // UploadAeq.
    if (!ModAEQDevice::TakeUploadCancelled())
        ListenPage::CurrentAeqSent = true;
}

} // namespace

void ImageBtn_Click(int index)
{
    switch (index) {
    case 1:
        // With no session there is nowhere to store, so the click does nothing.
        if (S::LastSession() >= 0)
            AeqSaveDialog::Show(AeqSaveDialog::StoreCorrection);
        break;
    case 2:
        Send();
        break;
    case 3:
        AeqSaveDialog::Show(AeqSaveDialog::NewSession);
        break;
    case 4:
        Window.Call(&View::ShowPlotSettings);
        break;
    case 6:
        AeqSaveDialog::Show(AeqSaveDialog::SaveProject);
        break;
    case 7:
        LoadAEQPrj();
        break;
    // Index 5 and unknown indexes are ignored.
    default:
        break;
    }
}

void UCComboLabelSession_Click()
{
    if (S::LastSession() < 0)
        return;
    // Set before the menu opens, because SessionMenuItem_Click reads it to decide who handles the
    // choice.
    SessionMenuOwner = 0;
    const int index = Window.Ask(&View::PopupSessionMenu, -1);
    if (index >= 0)
        SessionMenuItem_Click(index);
}

// An owner other than 0 or 1 makes the choice go nowhere.
void SessionMenuItem_Click(int index)
{
    if (SessionMenuOwner == 0)
        SessionMenuItemSelect(index);
    else if (SessionMenuOwner == 1)
        ListenPage::SessionMenuItemSelectListen(index);
}

void SessionMenuItemSelect(int index)
{
    // one way to choose a session: the LISTEN page's, which fills its table and its list
    ListenPage::SessionMenuItemSelectListen(index);
}

void LoadAEQPrj()
{
    const QStringList projects = S::ListDirectories(S::ProjectFolder());
    // ListDirectories marks an empty folder with the single entry "NO DIR"; without this test the
    // marker would be offered as a project.
    if (projects.isEmpty() || projects == QStringList{QStringLiteral("NO DIR")}) {
        Dialogs::MsgBox(Lang("StrMsgBox_6"), Dialogs::Exclamation, Lang("StrMsgBox_7"));
        return;
    }
    const int index = Window.Ask(&View::PopupProjectMenu, -1, projects);
    // -1 means nothing was chosen; the upper bound keeps the index inside the list that was shown.
    if (index >= 0 && index < projects.size())
        OpenProject(projects[index]);
}

void OpenProject(const QString& name)
{
    // A project's files carry its folder's name: "Hall" gives "Project/Hall/Hall", to which ".aeq"
    // and ".clr" are added below. An invalid name ends here without a message.
    const QString stem = S::PathUnder(S::ProjectFolder(), {name, name});
    if (stem.isEmpty())
        return;
    // Stops at the first failure: Apply runs only for a record that was read and fits the channel,
    // and the title changes only when Apply succeeded.
    if (S::LoadAEQFromPrj(ModMain::AeqDeviceIndex, ModMain::AeqChannel, stem + QStringLiteral(".aeq")) && LoadEdit::Apply())
        Window.Call(&View::SetTitle, QStringLiteral("AEQ: ") + ChannelStages::ChannelCaption(ModMain::AeqChannel) + QStringLiteral(" - ") + name);
    if (ModAEQProject::LoadTraceColors(stem + QStringLiteral(".clr")))
        ModAEQPlotCalcolate::ApplyTraceColors();
}

void Reset()
{
    SessionMenuOwner = 0;
}

} // namespace SessionToolBar

QTA_MODULE_RESET(SessionToolBar);
