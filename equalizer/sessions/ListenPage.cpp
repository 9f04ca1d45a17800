#include "equalizer/sessions/ListenPage.h"

#include "amp/BridgeFrame.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/sessions/StoredTraces.h"
#include "equalizer/sessions/LoadEdit.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"

#include <QDir>
#include <QFile>

namespace ListenPage {

namespace {

namespace RxTx = Eqorra::ModRxTx;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

void Show()
{
    Window.Call(&View::ShowFace);
}

QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString SessionFolder(const QString& session)
{
    return ModAEQSession::PathUnder(ModAEQSession::SessionsFolder(), {session});
}

// The entries of a session as rows (checked flags from `keep` by name); false when none.
bool ListRows(const QString& session, const std::vector<FileRow>* keep)
{
    const QString folder = SessionFolder(session);
    ModAEQSession::SessionFileNames.clear();
    const int16_t last = folder.isEmpty() ? int16_t(-1) : ModAEQSession::ListSessionFiles(folder, QStringLiteral("*.aeq"));
    Rows.clear();
    ChosenRow = -1;
    if (last < 0) {
        Window.Call(&View::ShowRows);
        return false;
    }
    for (const QString& name : ModAEQSession::SessionFileNames) {
        if (!ModAEQSession::IsValidName(name))
            continue;   // a file name the page cannot use again is not listed
        FileRow row{name, false, true, true, false};
        if (keep)
            for (const FileRow& old : *keep)
                if (old.name == name) {
                    row.checked = old.checked;
                    break;
                }
        Rows.push_back(row);
    }
    Window.Call(&View::ShowRows);
    return !Rows.empty();
}

void SetLoadedNone()
{
    ModAEQPlotCalcolate::SetLoadedAeq(QString(), QString());
}

void VerifyOff()
{
    PageFace.verifyEnabled = {false, false};
    if (ModMeasure::VerifyPlotShown == 0)
        return;
    // the listen plots come back and the verify-plot button shows released
    ModMeasure::ShowVerifyPlots(false);
    MeasurePageSlot.Call(&MeasurePageView::ShowAsioButton, 3, 0);
    PlotView::plotResize();
}

// Command 32: the amplifier's state; false (with the message) when it is off-line.
bool AmplifierOnline()
{
    const bool asked = RxTx::SendBridgeCommand(ModMain::AeqDeviceIndex, ModMain::DeviceIdByte,
                                               int16_t(BridgeCommand::DeviceStatus), 0, 0);
    if (!asked || ModMain::AeqConnRecord.OnLine == 0) {
        Dialogs::MsgBox(Lang("StrMsgBox_0"), Dialogs::Exclamation, Lang("StrSTORE"));
        return false;
    }
    return true;
}

// The shown entry's refusal key on this channel, empty when it fits.
QString Refusal()
{
    const StoredAeq::Info& info = StoredAeq::StoredAeqInfo;
    return ModAEQSession::RefusalKey(info.correctionType,
                                     ChannelStages::AllowedCorrection(ModMain::AeqDeviceIndex, ModMain::AeqChannel),
                                     info.tapCount, info.bandCount, MaxTaps, MaxBands);
}

void Upload()
{
    if (!StoredAeq::Valid)
        return;
    ModAEQDevice::UploadAeq(ModMain::AeqDeviceIndex, ModMain::AeqChannel, StoredAeq::StoredAeqInfo.correctionType);
    ListenSelection.shown = true;
    if (!ModAEQDevice::TakeUploadCancelled()) {
        ListenSelection.inAmplifier = true;
        ModAEQPlotCalcolate::SetLoadedAeq(ListenSelection.session, ListenSelection.entry);
    }
    UpdateListenControls();
    ShowListenStatus();
}

// A verification of the entry read computes with its window, smoothing, mode and latency, and
// sets its ranges over its time grids and unwrapped phases.
void TakeVerifySetup()
{
    const StoredAeq::ListenSetup& s = StoredAeq::Listen;
    VerifyTraces::ListenCorrection c;
    c.aeqMode = s.mode;
    c.correctionType = s.correctionType;
    c.firLatency = s.latencySeconds;
    ModAEQProject::PutIrWindow(s.irWindow, c.window);
    ModAEQProject::PutSmoothSegments(s.smoothMagn, c.smoothMagnitude);
    ModAEQProject::PutSmoothSegments(s.smoothPhase, c.smoothPhase);
    const ListenPlotData::ListenTraces& d = ListenTraceData;
    c.irCTime = d.TimeAxis[0];
    c.irCEqTime = d.TimeAxis[2];
    c.irCPhaseUnWr = d.PhaseUnWr[0];
    c.irCsPhaseUnWr = d.PhaseUnWr[1];
    c.irCEqPhaseUnWr = d.PhaseUnWr[3];
    c.irCsEqPhaseUnWr = d.PhaseUnWr[4];
    VerifyTraces::Listen = std::move(c);
}

void ShowNoEntries()
{
    Rows.clear();
    ChosenRow = -1;
    Window.Call(&View::ShowRows);
    ShowStoredAeqInfo(false);
    ListenFilesPresent = 0;
    InitListenVerifyCurves();
}

} // namespace

bool Busy()
{
    return DesignEngine::Exists() && DesignEngine::Engine().Busy();
}

void EngineWorkChanged()
{
    PageFace.engineBusy = Busy();
    Show();
}

void UpdateListenControls()
{
    Layout l;
    l.comboTop = ComboTop;
    l.sessionButtonsTop = l.comboTop + ComboHeight + 120;
    const double buttonsBottom = l.sessionButtonsTop + ButtonHeight;
    l.listShown = ListenFilesPresent == -1;
    if (!l.listShown) {
        l.openHeight = buttonsBottom + 120;
    } else {
        l.gridTop = buttonsBottom + 120;
        const double gridHeight = Geometry()[WizItem::GridTabSession].height;
        l.entryButtonsTop = l.gridTop + gridHeight + 120;
        l.frameTop = l.entryButtonsTop + ButtonHeight + 90;
        l.sendTop = l.frameTop + FrameHeight + 90;
        l.bypTop = l.sendTop + ButtonHeight + 150;
        l.linkTop = l.bypTop + BypHeight + 60;
        l.openHeight = l.linkTop + LinkHeight + LinkCaptionHeight + 240;   // the link's caption below it
        l.verifyShown = ModAEQPlotCalcolate::IsLoadedAeq(ListenSelection.session, ListenSelection.entry);
        if (l.verifyShown) {
            l.verifyLabelTop = l.linkTop + LinkHeight + LinkCaptionHeight + 120;
            l.verifyButtonsTop = l.verifyLabelTop + VerifyLabelHeight + 120;
            l.openHeight = l.verifyButtonsTop + ButtonHeight + 240;
        }
    }
    PageFace.layout = l;
    ListenPanelContentHeight = l.openHeight;
    const ModAEQCommon::PanelRecord panel = ModAEQCommon::Column(3).panels[1];
    ModAEQCommon::SetParamPanel(3, 1, panel.isOpen, true, panel.width, 240, l.openHeight, 0, panel.title);
    ModAEQCommon::ArrangeParamPanelsListen();
    Show();
    // The panel's new height reaches the window now: a send, a row chosen or the list growing
    // lays nothing else out, and a panel left at its old height cuts off what now stands below.
    if (WizTunoraView* view = ::View())
        view->ApplyGeometry();
}

int SessionListLastRow()
{
    return int(Rows.size()) - 1;
}

bool ReadFileListen(const QString& session, const QString& entry)
{
    const QString path = ModAEQSession::EntryPath(session, entry);
    const QString title = Lang("StrMsgBox_18");
    if (path.isEmpty()) {
        StoredAeq::Clear();
        StoredTraces::Clear();
        VerifyTraces::Listen = VerifyTraces::ListenCorrection{};
        Dialogs::MsgBox(Lang("StrMsgBox_17"), Dialogs::Exclamation, title);
        return false;
    }
    if (!ModAEQSession::ReadStoredAeq(path + QStringLiteral(".aeq"), title)) {
        StoredTraces::Clear();
        VerifyTraces::Listen = VerifyTraces::ListenCorrection{};
        Window.Call(&View::RedrawPlots);
        return false;
    }
    StoredTraces::Fill(StoredAeq::StoredResponses, DesignEngine::Engine());
    TakeVerifySetup();
    Window.Call(&View::RedrawPlots);
    return true;
}

void SetUpPlots()
{
    Window.Call(&View::SetUpPlots);
}

void LoadSessionFiles()
{
    VerifyOff();
    const QString session = ModAEQSession::CurrentSessionName();
    PageFace.comboCaption = session;
    MaxTaps = ModAEQDevice::MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    MaxBands = ModAEQDevice::MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    if (!ListRows(session, nullptr)) {
        ShowNoEntries();
        SetLoadedNone();
    } else {
        ListenFilesPresent = -1;
        for (size_t i = 0; i < Rows.size(); ++i) {
            Rows[i].selected = Rows[i].name == ModAEQSession::AutoSavedName;
            if (Rows[i].selected) {
                ChosenRow = int16_t(i);
                Window.Call(&View::FocusRow, int(i));
            }
        }
        if (ChosenRow >= 0) {
            const QString entry = Rows[size_t(ChosenRow)].name;
            const bool read = ReadFileListen(session, entry);
            ListenSelection = Selection{read, session, read ? entry : QString(), read && CurrentAeqSent};
            if (read && CurrentAeqSent)
                ModAEQPlotCalcolate::SetLoadedAeq(session, entry);
            else
                SetLoadedNone();
            ShowStoredAeqInfo(read);
        }
    }
    ListedSession = session;
    UpdateListenControls();
    PlotView::plotResize();
    if (ChosenRow < 0) {
        ShowStoredAeqInfo(false);
        InitListenVerifyCurves();
    }
}

void ShowStoredAeqInfo(bool show)
{
    if (show && StoredAeq::Valid) {
        const StoredAeq::Info& i = StoredAeq::StoredAeqInfo;
        PageFace.infos[0] = i.correctionType == 0 ? QStringLiteral("FIR")
                            : i.correctionType == 1 ? QStringLiteral("IIR") : QStringLiteral("FIR + IIR");
        const QString magn = Lang("StrMagnlc"), phase = Lang("StrPhaselc");
        PageFace.infos[1] = i.magnOn && i.phaseOn ? magn + QStringLiteral(" + ") + phase
                            : i.magnOn            ? magn
                            : i.phaseOn           ? phase
                                                  : QStringLiteral("--");
        PageFace.infos[2] = QString::number(i.tapCount);
        PageFace.infos[3] = QString::number(std::max<int>(i.bandCount, 0));
        PageFace.infos[4] = TwoDigits(i.day) + QLatin1Char('/') + TwoDigits(i.month) + QLatin1Char('/')
                            + QString::number(i.year) + QLatin1Char(' ') + TwoDigits(i.hour) + QLatin1Char(':')
                            + TwoDigits(i.minute);
    } else {
        // nothing of an earlier entry stays on the page
        ListenSelection.entry.clear();
        ListenSelection.shown = false;
        ListenSelection.inAmplifier = false;
        PageFace.infos.fill(QStringLiteral("--"));
        for (int b = 2; b <= 5; ++b)
            PageFace.sessionButtonEnabled[size_t(b)] = false;
    }
    ShowListenStatus();
}

void ShowListenStatus()
{
    Face& f = PageFace;
    f.engineBusy = Busy();
    const bool sessions = ModAEQSession::LastSession() >= 0;
    f.sessionButtonEnabled[0] = f.sessionButtonEnabled[1] = sessions;
    f.infoColors.fill(NormalColor);
    if (!ListenSelection.shown || !StoredAeq::Valid) {
        f.errorShown = false;
        for (int b = 2; b <= 5; ++b)
            f.sessionButtonEnabled[size_t(b)] = false;
        f.sendStatus = 0;
        VerifyOff();
        Show();
        return;
    }
    const QString refusal = Refusal();
    f.errorShown = !refusal.isEmpty();
    if (refusal == QLatin1String("StrMsgBox_11") || refusal == QLatin1String("StrMsgBox_12")
        || refusal == QLatin1String("StrMsgBox_13"))
        f.infoColors[0] = MismatchColor;
    else if (refusal == QLatin1String("StrMsgBox_15"))
        f.infoColors[2] = MismatchColor;
    else if (refusal == QLatin1String("StrMsgBox_16"))
        f.infoColors[3] = MismatchColor;
    f.sessionButtonEnabled[2] = f.sessionButtonEnabled[3] = true;
    if (f.errorShown) {
        f.sessionButtonEnabled[4] = f.sessionButtonEnabled[5] = false;
        f.sendStatus = 0;
        VerifyOff();
        Show();
        return;
    }
    f.sessionButtonEnabled[5] = true;
    ListenSelection.inAmplifier = ModAEQPlotCalcolate::IsLoadedAeq(ListenSelection.session, ListenSelection.entry);
    if (ModAEQSession::CurrentSessionName() != ListenSelection.session || ListenSelection.inAmplifier) {
        f.sessionButtonEnabled[4] = false;
        f.sendStatus = 0;
        if (ListenSelection.inAmplifier)
            f.verifyEnabled = {true, ModAEQAsio::VerifyDataReady};
        else
            VerifyOff();
    } else {
        f.sessionButtonEnabled[4] = true;
        SendBlinkPhase = !SendBlinkPhase;
        f.sendStatus = SendBlinkPhase ? 1 : 0;
        VerifyOff();
    }
    Show();
}

void InitListenVerifyCurves()
{
    StoredTraces::Clear();
    VerifyTraces::ClearTraces();
    Window.Call(&View::RedrawPlots);
    VerifyTraces::Plots.Call(&VerifyTraces::PlotsView::RegisterVerifyTraces);
}

void RowChosen(int row)
{
    if (row < 0 || row >= int(Rows.size()))
        return;
    const QString session = ModAEQSession::CurrentSessionName();
    if (ListenSelection.shown && Rows[size_t(row)].name == ListenSelection.entry && session == ListenSelection.session)
        return;
    for (FileRow& r : Rows)
        r.selected = false;
    Rows[size_t(row)].selected = true;
    ChosenRow = int16_t(row);
    const bool read = ReadFileListen(session, Rows[size_t(row)].name);
    // a failed read shows nothing, and nothing can be sent under this name
    ListenSelection = Selection{read, session, read ? Rows[size_t(row)].name : QString(), false};
    ShowStoredAeqInfo(read);
    PlotView::plotResize();
}

void CheckFile(int row, bool checked)
{
    if (row >= 0 && row < int(Rows.size()))
        Rows[size_t(row)].checked = checked;
}

void StoreFile(int row)
{
    if (row < 0 || row >= int(Rows.size()))
        return;
    if (!AmplifierOnline())
        return;
    for (FileRow& r : Rows)
        r.selected = false;
    Rows[size_t(row)].selected = true;
    if (!PageFace.sessionButtonEnabled[4]) {
        Dialogs::MsgBox(Lang("StrMsgBox_1"), Dialogs::Exclamation, Lang("StrCantstorefLC"));
        return;
    }
    if (Busy())
        return;
    Upload();
}

void ComboSessionClick()
{
    if (ModAEQSession::LastSession() >= 0)
        Window.Call(&View::PopupListenSessionMenu);
}

void SessionMenuItemSelectListen(int index)
{
    const QStringList& names = ModAEQSession::SessionNames;
    if (index < 0 || index >= names.size())
        return;
    PageFace.comboCaption = names[index];
    if (index != ModAEQSession::CurrentSession || ListedSession != names[index]) {
        ListenSelection = Selection{false, ModAEQSession::CurrentSessionName(), QString(), false};
        if (!ListRows(names[index], nullptr)) {
            ShowNoEntries();
        } else {
            ListenFilesPresent = -1;
        }
    }
    ModAEQSession::SelectSession(index);
    ModAEQSession::LoadSessionList();   // the tool bar's caption follows
    ListedSession = names.value(index);
    UpdateListenControls();
    for (const FileRow& r : Rows)
        if (r.selected)
            return;
    ShowStoredAeqInfo(false);
    InitListenVerifyCurves();
    PlotView::plotResize();
}

void ReInitfileListen()
{
    const std::vector<FileRow> keep = Rows;
    const QString session = ModAEQSession::CurrentSessionName();
    if (!ListRows(session, &keep)) {
        ShowNoEntries();
    } else {
        ShowStoredAeqInfo(false);
        ListenFilesPresent = -1;
    }
    InitListenVerifyCurves();
    ListedSession = session;
    UpdateListenControls();
    PlotView::plotResize();
}

void EntryRenamed(const QString& newName)
{
    ListenSelection.entry = newName;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].selected) {
            Rows[i].name = newName;
            if (i < size_t(ModAEQSession::SessionFileNames.size()))
                ModAEQSession::SessionFileNames[qsizetype(i)] = newName;
            Window.Call(&View::ShowRowName, int(i), newName);
            break;
        }
    Show();
}

namespace {

void DeleteSession()
{
    if (ModAEQSession::LastSession() < 0)
        return;
    if (Dialogs::MsgBox(Lang("StrMsgBox_2"), Dialogs::YesNo, Lang("StrMainBtn_7")) != Dialogs::Yes)
        return;
    const QString folder = SessionFolder(ModAEQSession::CurrentSessionName());
    QStringList failed;
    if (!folder.isEmpty()) {
        QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!dir.remove(name))
                failed << name;
        if (!QDir().rmdir(folder))
            failed << QDir::toNativeSeparators(folder);
    }
    if (!failed.isEmpty())
        Dialogs::MsgBox(QStringLiteral("The session could not be deleted completely:\n") + failed.join(QLatin1Char('\n')),
                        Dialogs::Exclamation, Lang("StrMainBtn_7"));
    ShowNoEntries();
    ModAEQSession::LoadSessionList();
    if (ModAEQSession::LastSession() < 0) {
        ModAEQSession::SelectSession(0);
        PageFace.comboCaption = Lang("StrAddSession");
        ListedSession.clear();
        UpdateListenControls();
        return;
    }
    // the first session becomes current and both lists are filled from it
    ModAEQSession::SelectSession(-1);
    ListedSession.clear();
    SessionMenuItemSelectListen(0);
}

void DeleteEntry()
{
    const QString path = ModAEQSession::EntryPath(ListenSelection.session, ListenSelection.entry);
    if (path.isEmpty() || !QFile::exists(path + QStringLiteral(".aeq")))
        return;
    const QString text = Lang("StrDeletelc") + QLatin1Char(' ') + ListenSelection.entry + QStringLiteral(" AEQ. ")
                         + Lang("StrAreyuoSure");
    if (Dialogs::MsgBox(text, Dialogs::YesNo, Lang("StrMainBtn_7")) != Dialogs::Yes)
        return;
    if (!QFile::remove(path + QStringLiteral(".aeq")))
        Dialogs::MsgBox(QStringLiteral("The entry could not be deleted."), Dialogs::Exclamation, Lang("StrMainBtn_7"));
    ShowStoredAeqInfo(false);
    ReInitfileListen();
}

void EditEntry()
{
    const QString text = Lang("StrEditlc") + QLatin1Char(' ') + ListenSelection.entry + QStringLiteral(" AEQ.\r\n")
                         + Lang("StrMsgBox_3") + QStringLiteral(",\r\n") + Lang("Strdoyouwanttocontinue");
    if (Dialogs::MsgBox(text, Dialogs::YesNo, Lang("StrEDIT")) != Dialogs::Yes)
        return;
    if (LoadEdit::Apply())
        PageSelection::SelectPage(2);
}

} // namespace

void SessionButton(int index)
{
    if (index < 0 || index > 5 || !PageFace.sessionButtonEnabled[size_t(index)])
        return;
    switch (index) {
    case 0:
        DeleteSession();
        break;
    case 1:
        if (ModAEQSession::LastSession() >= 0)
            Window.Call(&View::ShowSaveDialog, 4);
        break;
    case 2:
        DeleteEntry();
        break;
    case 3:
        if (std::any_of(Rows.begin(), Rows.end(), [](const FileRow& r) { return r.selected; }))
            Window.Call(&View::ShowSaveDialog, 5);
        break;
    case 4:
        if (Busy() || !AmplifierOnline())
            return;
        Upload();
        break;
    case 5:
        EditEntry();
        break;
    }
}

void Reset()
{
    ListenPanelContentHeight = DefaultListenPanelHeight;
    Rows.clear();
    ChosenRow = -1;
    ListenFilesPresent = -1;
    ListenSelection = Selection{};
    ListedSession.clear();
    SendBlinkPhase = false;
    MaxTaps = 512;
    MaxBands = 12;
    PageFace = Face{};
    CurrentAeqSent = false;
}

} // namespace ListenPage

QTA_MODULE_RESET(ListenPage);
