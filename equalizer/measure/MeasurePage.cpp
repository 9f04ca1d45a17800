/*
 * Runs the actions of the impulse-response page: loading, importing, exporting, measuring and
 * verifying a response, and choosing the sound card. The workspace file is the hub: imports and
 * converted measurements are written there, and the load functions read it back and pass it to the
 * engine through HandToEngine. Window work goes through MeasurePageSlot, while names, choices and
 * flags live in ModMeasure and ModAEQAsio. A sound-card menu takes two calls in order:
 * UCComboAsio_Click fills it and notes its owner, then MenuAsioItem_Click applies the item picked.
 */
#include "equalizer/measure/MeasurePage.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/measure/IrImport.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/FilterMath.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"

#include <QDir>

namespace MeasurePage {

namespace {

namespace S = ModLanguageStrings;

// Null until UseVerifyComputation sets it; a verify run then ends without enabling or showing the
// verify plots.
VerifyComputation verifyComputation = nullptr;

// The three arrays must be of one length and not empty. False covers a missing engine, unfit
// arrays and a refusal by SetIr, which reports success as 0.
bool HandToEngine(const std::vector<double>& frequency, const std::vector<double>& magnitude,
                  const std::vector<double>& phase)
{
    AeqEngine* engine = ModMeasure::Aeq();
    if (!engine || frequency.empty() || magnitude.size() != frequency.size() || phase.size() != frequency.size())
        return false;
    return engine->SetIr(frequency, magnitude, phase) == 0;
}

// The engine's conversion of a measured response; false when there is no engine or no result.
bool Convert(const std::vector<double>& samples, std::vector<double>& f, std::vector<double>& m, std::vector<double>& p)
{
    AeqEngine* engine = ModMeasure::Aeq();
    if (!engine || samples.empty())
        return false;
    f.assign(1, 0.0);
    m.assign(1, 0.0);
    p.assign(1, 0.0);
    engine->StoreIr(samples, f, m, p, 48000);
    return !f.empty() && m.size() == f.size() && p.size() == f.size();
}

} // namespace

void ShowCurrentIrName(const QString& suffix)
{
    MeasurePageSlot.Call(&MeasurePageView::ShowIrName, ModMeasure::CurrentIrName + suffix);
}

bool LoadDefaultIr()
{
    // 6001 points in steps of 4 Hz run from 0 to 24000 Hz, half the 48 kHz rate, all at 0 dB and 0
    // degrees.
    std::vector<double> f(6001), m(6001, 0.0), p(6001, 0.0);
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = 4.0 * double(i);
    PageSelection::ShowPageButtons();
    if (!ModAEQProject::SaveIrTmp(QStringLiteral("Default"), f, m, p)) {
        ModAEQProject::TellWorkspaceNotWritten();
        return false;
    }
    return HandToEngine(f, m, p);
}

bool LoadLastIr()
{
    const auto ir = ModAEQProject::LoadIrFile(ModAEQProject::TmpPath(QStringLiteral("Ir.tmp")));
    // a damaged response (one the engine refuses: silent, not finite) counts as a damaged file
    if (!ir || !AeqSignal::SpectrumProblem(ir->array1, ir->array2, ir->array3).empty())
        return LoadDefaultIr();
    // The stored name is taken over only after the response has passed the test, so a damaged file
    // cannot rename the response in use.
    ModMeasure::UseIrNamed(ir->name);
    ShowCurrentIrName();
    PageSelection::ShowPageButtons();
    return HandToEngine(ir->array1, ir->array2, ir->array3);
}

// Unlike LoadLastIr it neither falls back to the default response nor touches the name or the page
// buttons, so a caller that needs those must see to them itself.
bool ReloadWorkspaceIr()
{
    const auto ir = ModAEQProject::LoadIrFile(ModAEQProject::TmpPath(QStringLiteral("Ir.tmp")));
    return ir && HandToEngine(ir->array1, ir->array2, ir->array3);
}

// Conversion comes first, so a failed one leaves the workspace file untouched. The new response is
// only written, not passed to SetIr; ReloadWorkspaceIr does that, as the measure button shows.
QString SaveMyIr(const QString& name, const std::vector<double>& samples)
{
    std::vector<double> f, m, p;
    if (!Convert(samples, f, m, p) || !ModAEQProject::SaveIrTmp(name, f, m, p))
        return QString();
    return name;
}

QString SaveMyIrVerify(const QString& name, const std::vector<double>& samples)
{
    std::vector<double> f, m, p;
    if (!Convert(samples, f, m, p) || !ModAEQProject::SaveIrVerifyTmp(name, f, m, p))
        return QString();
    return name;
}

// The reason is expected in lower case and without a final stop: "the file is damaged" becomes
// "The file is damaged." on the second line.
QString WithReason(const QString& text, const QString& why)
{
    if (why.isEmpty())
        return text;
    return text + QLatin1Char('\n') + why.left(1).toUpper() + why.mid(1) + QLatin1Char('.');
}

// Returns true only when the file was read or written. The last four characters of the file name
// are cut as its extension, so "Room.txt" names the response "Room"; a name of four characters or
// fewer is kept whole. An export also makes the file's title the name in use.
bool ImageBtnIr_Click(int index)
{
    if (index != 0 && index != 1)
        return false;
    const bool import = index == 0;
    int16_t& filterIndex = ModMeasure::IrDialogFilterIndex;
    // Dialog filters count from 1, so 0 means that none has been remembered yet.
    if (filterIndex == 0)
        filterIndex = 1;
    Dialogs::FileRequest request;
    request.save = !import;
    // both dialogs start in the IR folder, made when it is not there yet
    request.initialFolder = AppPaths::ResolveFrom(ModMain::AppRoot, QStringLiteral("\\IR"));
    QDir().mkpath(request.initialFolder);
    request.filter = import ? QStringLiteral("SMAART IR (*.Txt)|*.txt|RiTA IR (*.Txt)|*.txt|Wiz IR (*.Irw)|*.irw|Aeq IR (*.Air)|*.air")
                            : QStringLiteral("AEQ IR (*.Air)|*.air");
    request.filterIndex = import ? filterIndex : 1;
    const auto choice = Dialogs::FileDialog(request);
    if (!choice)
        return false;
    // the file's title names the response, but only once it is in use
    const QString name = choice->fileName.size() > 4 ? choice->fileName.chopped(4) : choice->fileName;
    QString why;
    IrImport::Outcome outcome = IrImport::Outcome::NotRead;
    if (import) {
        // A local object, so the rate set here and during the analysis reaches no other user of
        // FilterMath.
        FilterMath math;
        math.SetSampleRate(48000);
        // A separate int because ImportFile takes an int reference and the remembered index is an
        // int16_t. The kinds 1 to 4 follow the order of the dialog's filters, so the next import
        // opens on the kind really found: a comma text picked under the first filter moves the
        // choice to the second.
        int kind = filterIndex;
        outcome = IrImport::ImportFile(choice->fullPath, name, math, kind, &why);
        if (outcome == IrImport::Outcome::Done)
            filterIndex = int16_t(kind);
    } else {
        outcome = IrImport::ExportFile(choice->fullPath, name);
        // ExportFile gives no reason of its own, so the workspace file that could not be read is
        // named here.
        if (outcome == IrImport::Outcome::NotRead)
            why = QStringLiteral("the workspace response %1 cannot be read")
                      .arg(QDir::toNativeSeparators(ModAEQProject::TmpPath(QStringLiteral("Ir.tmp"))));
    }
    // a file that cannot be written (the export, or the workspace response an import is kept in)
    // is told as such, with the reason, not as a file that cannot be read
    if (outcome == IrImport::Outcome::NotWritten) {
        ModAEQProject::TellNotWritten(import ? ModAEQProject::TmpPath(QStringLiteral("Ir.tmp")) : choice->fullPath);
        return false;
    }
    if (outcome != IrImport::Outcome::Done) {
        // a silent or broken recording is said as such, not only as a file that cannot be read
        Dialogs::MsgBox(WithReason(ModLanguage::LangText(QStringLiteral("StrWrongFile")), why), Dialogs::Exclamation,
                        ModLanguage::LangText(QStringLiteral("StrERROR")));
        return false;
    }
    ModMeasure::UseIrNamed(name);
    if (import)
        PageSelection::ShowPageButtons();
    ShowCurrentIrName();
    return true;
}

// Both pages share the lists and choices, so index % 3 picks the list: 1 and 4 are both the input.
// The index itself is stored in AsioMenuOwner, from which MenuAsioItem_Click works out what the
// picked item stands for.
bool UCComboAsio_Click(int index)
{
    namespace A = ModAEQAsio;
    if (index < 0 || index > 5)
        return false;
    const int kind = index % 3;
    const QStringList& names = kind == 0 ? A::AsioDriverNames : kind == 1 ? A::AsioInputNames : A::AsioOutputNames;
    const int count = kind == 0 ? A::AsioDriverCount : kind == 1 ? A::AsioInputCount : A::AsioOutputCount;
    const int chosen = kind == 0 ? A::AsioDriverIndex : kind == 1 ? A::AsioInputIndex : A::AsioOutputIndex;
    // a disabled combo (its driver offers no such channel) keeps an old list: nothing to show
    if (count < 1 || !A::Combos[size_t(index)].enabled)
        return false;
    PopupMenuItems& menu = PopupRouting::MenuAsio;
    menu = PopupMenuItems::OfNames(names.first(std::min<qsizetype>(count, names.size())));
    menu.checkOnly(chosen);
    AsioMenuOwner = int16_t(index);
    return !menu.items.empty();
}

void MenuAsioItem_Click(int index)
{
    namespace A = ModAEQAsio;
    const int kind = AsioMenuOwner % 3;
    if (kind == 0) {
        // Picking the current driver again stops here, which keeps the input and output already
        // chosen.
        if (index == A::AsioDriverIndex || index < 0 || index >= A::AsioDriverCount)
            return;
        A::AsioDriverIndex = int16_t(index);
        // Channel choices are positions in the old driver's lists and mean nothing for the new
        // one, so they are dropped before the lists are loaded. Until both are chosen again, the
        // measure, test and verify buttons only show a message.
        A::AsioInputIndex = A::AsioOutputIndex = -1;
        A::LoadAsioInputs();
        A::LoadAsioOutputs();
        // Combos 0 and 3 are the driver boxes of the two pages, and both must show the one shared
        // choice.
        for (int k : {0, 3})
            A::ShowComboCaption(k, A::AsioDriverNames.value(index));
        return;
    }
    int16_t& choice = kind == 1 ? A::AsioInputIndex : A::AsioOutputIndex;
    const QStringList& names = kind == 1 ? A::AsioInputNames : A::AsioOutputNames;
    if (index == choice || index < 0 || index >= names.size())
        return;
    choice = int16_t(index);
    for (int k : {kind, kind + 3})
        A::ShowComboCaption(k, names[index]);
}

// Buttons 0 to 2 are shown pressed while their action runs and released at the end, whichever
// branch was taken. Button 3 is a toggle and stays as the plots are. StartMeasurement must come
// before the window it prepares, and MeasureOk is read only once that window has closed.
void UCBtnAsio_Click(int index)
{
    using ModMeasure::MeasureOk;
    auto status = [](int k, int s) { MeasurePageSlot.Call(&MeasurePageView::ShowAsioButton, k, s); };
    if (index < 0 || index > 3)
        return;
    status(index, 1);
    if (index <= 2) {
        if (ModAEQAsio::AsioDriverIndex < 0 || ModAEQAsio::AsioInputIndex < 0 || ModAEQAsio::AsioOutputIndex < 0) {
            // no choice possible at all is said as such, not as a missing choice
            const QString problem = ModAEQAsio::NoSoundCardText();
            Dialogs::MsgBox(problem.isEmpty() ? S::StrMsgIRASIO[0] : problem, Dialogs::Exclamation,
                            index == 1 ? S::StrMsgIRASIO[1] : S::StrMsgIRASIO[2]);
        } else if (index == 0) {
            ModMeasure::StartMeasurement(0);
            MeasurePageSlot.Call(&MeasurePageView::RunMeasureWindow);
            if (MeasureOk) {
                // The engine does not follow the workspace file by itself, so it is handed the
                // file again after a good measurement.
                ReloadWorkspaceIr();
                PageSelection::ShowPageButtons();
            }
        } else if (index == 1) {
            MeasurePageSlot.Call(&MeasurePageView::RunMicTestWindow);
        } else {
            ModMeasure::StartMeasurement(1);
            MeasurePageSlot.Call(&MeasurePageView::RunMeasureWindow);
            // The order matters: the computation runs only after a good capture and when one is
            // set, and the plots are enabled only if it succeeds.
            if (MeasureOk && verifyComputation && verifyComputation()) {
                ModAEQAsio::VerifyDataReady = true;
                MeasurePageSlot.Call(&MeasurePageView::EnableAsioButton, 3, true);
                ModMeasure::ShowVerifyPlots(true);
                status(3, 1);
                PlotView::plotResize();
            }
        }
        status(index, 0);
        return;
    }
    ModMeasure::ShowVerifyPlots(ModMeasure::VerifyPlotShown == 0);
    // Read after the switch, so the button shows the state reached and replaces the pressed look
    // set at the top.
    status(3, ModMeasure::VerifyPlotShown);
    PlotView::plotResize();
}

void UCBtnCtrlPnl_Click(int /*index: both pages act alike*/)
{
    namespace A = ModAEQAsio;
    A::SoundCardList* cards = A::DeviceList();
    // The tests run from left to right, so OpenDriver is called only with a card list and a chosen
    // driver, and the panel is asked for only once the driver has opened.
    if (cards && A::AsioDriverCount >= 1 && A::AsioDriverIndex >= 0 && cards->OpenDriver(A::AsioDriverIndex))
        cards->ShowControlPanel(A::AsioDriverIndex);
}

// A later call replaces the earlier function, and nullptr takes it away.
void UseVerifyComputation(VerifyComputation computation)
{
    verifyComputation = computation;
}

// Drops only the verify function, which must be set again before a verify can show plots.
void Reset()
{
    verifyComputation = nullptr;
}

} // namespace MeasurePage

QTA_MODULE_RESET(MeasurePage);
