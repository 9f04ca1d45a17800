/*
 * Keeps the tables of sessions and file names, turns names into checked paths below the work
 * folder, and moves a correction between the live editor and a stored file. Writing gathers the
 * impulse response, the engine's results, the traces and the fitted settings into one image, then
 * encodes and writes it. Reading runs the other way and commits to StoredAeq only once both the
 * file and its inner block have decoded; a project's record is then checked against the channel's
 * limits. The tables are shared variables, so LoadSessionList must have run before a session is
 * looked up by name.
 */
#include "equalizer/sessions/ModAEQSession.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/plot/PlotAxisState.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/BlockCodec.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace ModAEQSession {

namespace {

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

// The nearest existing folder at or above path, resolved through links.
QString ExistingCanonical(const QString& path)
{
    QFileInfo info(path);
    // A file about to be created does not exist yet, so the walk climbs to the first folder that
    // does: for a new "Sessions/A/x" that is "Sessions/A". At the top of the file system the
    // parent equals the path itself; the empty result then makes Below refuse.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return QString();
        info = QFileInfo(parent);
    }
    return info.canonicalFilePath();
}

// The slash added to root keeps a sibling out: "/work/Aeq2" starts with "/work/Aeq" but is not
// below it. An empty path or root means it could not be resolved and is refused.
bool Below(const QString& path, const QString& root)
{
    return !path.isEmpty() && !root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

int16_t ListFiles(const QString& folder, const QString& pattern, QStringList& table)
{
    // A blank pattern lists every file.
    const QString p = ValueOrDefault(pattern, QString());
    const QStringList found = QDir(folder).entryList({p.isEmpty() ? QStringLiteral("*") : p},
                                                     QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    if (found.isEmpty())
        return -1;
    table.clear();
    // Cuts an extension of three letters and its dot, so "Hall.aeq" becomes "Hall"; a name shorter
    // than four characters becomes empty instead of giving a negative length.
    for (const QString& name : found)
        table.append(name.left(std::max<qsizetype>(0, name.size() - 4)));
    // Three files give 2. Only the returned index is capped at 32767; the table keeps all the
    // names.
    return int16_t(std::min<qsizetype>(table.size() - 1, INT16_MAX));
}

AeqFile::Responses CurrentResponses()
{
    namespace T = AeqTraceData;
    // An empty time trace has no first value, so 0.0 stands in for it.
    auto first = [](const T::Trace& t) { return t.empty() ? 0.0 : t.front(); };
    AeqFile::Responses r;
    r.irCTime = T::IrCTimeLin;
    r.irCTimeFirst = first(T::IrCTime);
    r.irCMagn = T::IrCMagn;
    r.irCPhase = T::IrCPhaseRad;
    r.irCsMagn = T::IrCsMagn;
    r.irCsPhase = T::IrCsPhaseRad;
    r.targetMagn = T::TargetMagn;
    r.postEqMagn = T::PostEqMagn;
    r.aeqTime = T::AeqTimeLin;
    r.aeqTimeFirst = first(T::AeqTime);
    r.irCEqTime = T::IrCEqTimeLin;
    r.irCEqTimeFirst = first(T::IrCEqTime);
    r.aeqMagn = T::AeqMagn;
    r.irCEqMagn = T::IrCEqMagn;
    r.irCsEqMagn = T::IrCsEqMagn;
    r.aeqPhase = T::AeqPhaseRad;
    r.irCEqPhase = T::IrCEqPhaseRad;
    r.irCsEqPhase = T::IrCsEqPhaseRad;
    r.irCEqGroupDly = T::IrCEqGroupDly;
    r.irCsEqGroupDly = T::IrCsEqGroupDly;
    r.irTimeFirst = T::IrTimeFirst;
    r.irTimeLast = T::IrTimeLast;
    r.unwrapAutoMax = PlotRanges::RangePhaseUnWr[0].YAutoMax;
    r.unwrapAutoMin = PlotRanges::RangePhaseUnWr[0].YAutoMin;
    r.groupDlyAutoMax = PlotRanges::RangeGroupDly[0].YAutoMax;
    r.groupDlyAutoMin = PlotRanges::RangeGroupDly[0].YAutoMin;
    // an empty trace is stored as one value: every array in the file has at least one
    for (AeqFile::Trace* t : {&r.irCTime, &r.irCMagn, &r.irCPhase, &r.irCsMagn, &r.irCsPhase, &r.targetMagn,
                              &r.postEqMagn, &r.aeqTime, &r.irCEqTime, &r.aeqMagn, &r.irCEqMagn, &r.irCsEqMagn,
                              &r.aeqPhase, &r.irCEqPhase, &r.irCsEqPhase, &r.irCEqGroupDly, &r.irCsEqGroupDly})
        if (t->empty())
            t->assign(1, 0.0);
    return r;
}

// A table as the file must hold it: the editor's rows, its indexes inside them (a table not
// yet dimensioned would make a file no reader takes).
void Fit(ModAEQTabGrid::GridRowTable& t, int16_t maxRow)
{
    // Rows run from 0 to maxRow, hence one more row than the highest index. The two indexes may be
    // -1 but never point past the last row: with maxRow 9, a LastUsedRow of 12 becomes 9.
    t.rows.resize(size_t(maxRow) + 1);
    t.MaxRow = maxRow;
    t.LastUsedRow = std::clamp<int16_t>(t.LastUsedRow, -1, maxRow);
    t.SelectedRow = std::clamp<int16_t>(t.SelectedRow, -1, maxRow);
}

AeqFile::Settings CurrentSettings()
{
    namespace P = ModAEQProject;
    // Must come before the copy below, which takes the project's records as they stand at that
    // moment.
    P::CaptureSettings();
    AeqFile::Settings s{P::DeviceView, P::Main,     P::IrWindow, P::Fir,        P::Iir,        P::Peq,
                        P::PostPeq,    P::MagnCorr, P::PhaseCorr, P::SmoothMagn, P::SmoothPhase};
    // 2.5 ms is stored as 120 samples; StoredAeq::Take divides by 48000 to get 0.0025 s back, so
    // both factors must change together.
    s.view.ProjectTag = int16_t(std::lround(AeqTraceData::FirLatencyMs * 48.0));   // samples at 48 kHz
    s.view.Channel = ModMain::AeqChannel;
    using namespace ModAEQTabGrid;
    // Each table is fitted in the copy s, with the row limit of its own kind.
    Fit(s.target.eqTable, PeqMaxRow);
    Fit(s.target.segTable, SegmentMaxRow);
    Fit(s.postTarget.table, PeqMaxRow);
    Fit(s.magn.table, BandMaxRow);
    Fit(s.phase.table, BandMaxRow);
    Fit(s.smoothMagn.table, SmoothMaxRow);
    Fit(s.smoothPhase.table, SmoothMaxRow);
    return s;
}

} // namespace

QString SessionsFolder()
{
    return ModMain::AeqFolder + QStringLiteral("/Sessions");
}

QString ProjectFolder()
{
    return ModMain::AeqFolder + QStringLiteral("/Project");
}

QString CurrentSessionName()
{
    // The index may be -1 (none chosen) or, with an empty table, 0, so both ends are checked.
    return CurrentSession >= 0 && CurrentSession < SessionNames.size() ? SessionNames[CurrentSession] : QString();
}

// Takes the index unchecked; CurrentSessionName tests it on use and LoadSessionList clamps it.
void SelectSession(int32_t index) { CurrentSession = index; }

bool SelectSessionNamed(const QString& name)
{
    // The match is exact, including upper and lower case, and sees only what the last
    // LoadSessionList read.
    const qsizetype index = SessionNames.indexOf(name);
    if (index < 0)
        return false;
    SelectSession(int32_t(index));
    return true;
}

bool IsValidName(const QString& name)
{
    // one plain component (no separators, ":", "..", control characters), as typed after trimming
    return name.size() <= MaxNameLength && name == name.trimmed() && ModAEQImportTarget::IsPlainName(name);
}

QString PathUnder(const QString& folder, const QStringList& names, const QString& suffix)
{
    QString path = folder;
    for (const QString& name : names) {
        // One bad name refuses the whole path, so callers must test for an empty result before
        // using it. The suffix is not put through this test.
        if (!IsValidName(name))
            return QString();
        path += QLatin1Char('/') + name;
    }
    path += suffix;
    // Both sides are compared with their links resolved, so a session folder that links outside
    // the work folder is refused. When the work folder itself does not exist, root is empty and
    // every path is refused.
    const QString root = QFileInfo(ModMain::AeqFolder).canonicalFilePath();
    if (!Below(ExistingCanonical(path), root))
        return QString();
    return path;
}

QString EntryPath(const QString& session, const QString& entry)
{
    return PathUnder(SessionsFolder(), {session, entry});
}

void LoadSessionList()
{
    QDir folder(SessionsFolder());
    SessionNames.clear();
    // Folders whose names break IsValidName are left out, so a listed session's name passes the
    // name check in PathUnder.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (IsValidName(name))
            SessionNames.append(name);
    // Keeps the index, not the name: a new folder that sorts earlier shifts another session under
    // it, and SelectSessionNamed is the way to follow a name. An index of -1 becomes 0, and an
    // empty table also gives 0, which is why the next step tests for an empty table first.
    CurrentSession = std::clamp(CurrentSession, 0, std::max(0, LastSession()));
    if (WizTunoraView* view = View())
        view->ShowSessionName(SessionNames.isEmpty() ? QStringLiteral("Add a Session") : SessionNames[CurrentSession]);
}

// Fills a table separate from that of ListSessionFiles, so a check on some folder does not disturb
// the list the LISTEN page shows.
int16_t ListFolderFiles(const QString& folder, const QString& pattern)
{
    return ListFiles(folder, pattern, FolderFileNames);
}

int16_t ListSessionFiles(const QString& folder, const QString& pattern)
{
    return ListFiles(folder, pattern, SessionFileNames);
}

QString ValueOrDefault(const QString& value, const QString& fallback)
{
    // Only the test trims: " a " comes back with its spaces.
    return value.trimmed().isEmpty() ? fallback : value;
}

int RenameFileOrDir(const QString& source, const QString& target)
{
    // The source is tested first, so a missing source gives 2 even when the target exists.
    if (source.isEmpty() || target.isEmpty() || !FileOrDirExists(source))
        return 2;
    // Tested apart from the rename so the caller can tell a name already taken (1) from a failure
    // (2).
    if (FileOrDirExists(target))
        return 1;
    return QDir().rename(source, target) ? 0 : 2;
}

bool FileOrDirExists(const QString& name)
{
    return !name.isEmpty() && QFileInfo::exists(name);
}

QStringList ListDirectories(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // The result is never empty, so a caller must compare it with this marker to find that there
    // are no folders, as SessionToolBar::LoadAEQPrj does.
    if (names.isEmpty())
        names.append(QStringLiteral("NO DIR"));
    return names;
}

bool CurrentImage(AeqFile::Image& image)
{
    // The response comes from the workspace file, and it is loaded before anything is put into
    // image, so a failure leaves image as it was.
    const auto ir = ModAEQProject::LoadIrFile(ModAEQProject::TmpPath(QStringLiteral("Ir.tmp")));
    if (!ir) {
        LastError = QStringLiteral("There is no impulse response to store with the correction.");
        return false;
    }
    AeqFile::BlockContent content;
    content.channel = ModMain::AeqChannel;
    content.stamp = QDateTime::currentDateTime();   // one reading: minute and hour cannot disagree
    content.correctionType = DesignPage::MainSettings.CorrectionType();
    content.taps = DesignPage::CorrectionOptions::AeqFirTaps;
    content.frequencies = DesignPage::CorrectionOptions::AeqIirFrequencies;
    content.gains = DesignPage::CorrectionOptions::AeqIirGains;
    content.qs = DesignPage::CorrectionOptions::AeqIirQs;
    // The block is built plain and then encoded; ReadStoredAeq undoes the two steps in reverse
    // order.
    image.encodedBlock = BlockCodec::Encode(AeqFile::BuildBlock(content));
    image.ir = *ir;
    image.responses = CurrentResponses();
    // Also refreshes the project's own records, since CurrentSettings captures the page first.
    image.settings = CurrentSettings();
    return true;
}

bool BuildAeqRecord(const QString& pathWithoutExtension)
{
    LastError.clear();
    AeqFile::Image image;
    if (!CurrentImage(image))
        return false;
    // The extension is added here, so the path must come without it. An empty path from EntryPath
    // must be caught by the caller, or the file name would be just ".aeq".
    if (!ModAEQProject::WriteFile(pathWithoutExtension + QStringLiteral(".aeq"), AeqFile::Encode(image))) {
        LastError = ModAEQProject::LastError;
        return false;
    }
    return true;
}

bool ReadStoredAeq(const QString& path, const QString& title)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        StoredAeq::Clear();
        Dialogs::MsgBox(Lang("StrMsgBox_17"), Dialogs::Exclamation, title);
        return false;
    }
    AeqFile::ReadError error = AeqFile::ReadError::None;
    const auto image = AeqFile::Decode(file.readAll(), &error);
    QByteArray plain;
    // Has a value only when the file decoded, its block decoded with result 0 and ReadBlock
    // accepted the plain bytes. One test of block below therefore covers all three steps, and
    // image certainly holds a value when Take uses it.
    const auto block = image && BlockCodec::Decode(image->encodedBlock, plain) == 0 ? AeqFile::ReadBlock(plain)
                                                                                    : std::nullopt;
    if (!block) {
        StoredAeq::Clear();
        // Every failure other than a wrong version, an unreadable inner block included, counts as
        // a damaged file.
        LastError = error == AeqFile::ReadError::WrongVersion ? QStringLiteral("wrong version")
                                                               : QStringLiteral("damaged file");
        Dialogs::MsgBox(Lang("StrWrongFileFormat"), Dialogs::Exclamation, title);
        return false;
    }
    StoredAeq::Take(*image, *block);
    return true;
}

// Type 0 uses only taps, type 1 only bands and type 2 both. The channel's permission is tested
// before the sizes and the first refusal wins. Limits are inclusive: type 2 on a channel with
// allowed 2, 512 taps and maxTaps 512 passes that test, while 513 gives StrMsgBox_15.
QString RefusalKey(int type, int allowed, int taps, int bands, int maxTaps, int maxBands)
{
    // a FIR-only correction needs a channel that takes FIR (2): "IIR only" and "none" refuse it
    if (type == 0 && allowed != 2)
        return QStringLiteral("StrMsgBox_11");
    if (type == 1 && allowed == 0)
        return QStringLiteral("StrMsgBox_12");
    if (type == 2 && allowed != 2)
        return QStringLiteral("StrMsgBox_13");
    // A count the type does not use is ignored, so a type 1 record is not refused for its taps.
    if (type != 1 && taps > maxTaps)
        return QStringLiteral("StrMsgBox_15");
    if (type != 0 && bands > maxBands)
        return QStringLiteral("StrMsgBox_16");
    return QString();
}

bool LoadAEQFromPrj(int16_t device, int16_t channel, const QString& path)
{
    // ReadStoredAeq has already shown its message, so nothing more is shown here.
    if (!ReadStoredAeq(path, Lang("StrCantloadFile")))
        return false;
    const StoredAeq::Info& info = StoredAeq::StoredAeqInfo;
    const QString key = RefusalKey(info.correctionType, ChannelStages::AllowedCorrection(device, channel), info.tapCount,
                                   info.bandCount, ModAEQDevice::MaxFirTaps(device, channel),
                                   ModAEQDevice::MaxPeqCount(device, channel));
    // A refused record stays in StoredAeq with Valid set; callers must go by the return value.
    if (!key.isEmpty()) {
        Dialogs::MsgBox(Lang(key.toLatin1().constData()), Dialogs::Exclamation, Lang("StrMsgBox_14"));
        return false;
    }
    return true;
}

void Reset()
{
    // Clears only the state in memory; the folders and files stay.
    SessionNames.clear();
    CurrentSession = 0;
    FolderFileNames.clear();
    SessionFileNames.clear();
    LastError.clear();
}

} // namespace ModAEQSession

QTA_MODULE_RESET(ModAEQSession);
