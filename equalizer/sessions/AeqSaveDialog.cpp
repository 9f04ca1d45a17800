/*
 * Carries out what the save dialog is asked for: saving a curve, creating or renaming a session,
 * storing or renaming a correction, saving a project. Prepare supplies the texts and the proposed
 * name for a mode; Perform checks the typed name and passes it to the handler for the same mode. A
 * handler returns false when the user declines or a step fails, and true when the work is done.
 * The handlers share the session list, the current session index and the listen page's selection,
 * so they update these only after the disk operation has succeeded.
 */
#include "equalizer/sessions/AeqSaveDialog.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace AeqSaveDialog {

namespace {

namespace S = ModAEQSession;
namespace IT = ModAEQImportTarget;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

// Pads with a zero, 7 to "07", so that the parts of the proposed name keep their width when
// joined.
QString Two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool AskOverwrite(const QString& title, const QString& name)
{
    const QString text = name + QLatin1Char(' ') + Lang("StrCaptionSave_5") + QStringLiteral(".\n") + Lang("StrCaptionSave_6");
    return Dialogs::MsgBox(text, Dialogs::YesNo, title) == Dialogs::Yes;
}

void ShowFailure(const QString& title, const QString& what, const QString& error)
{
    Dialogs::MsgBox(what + QLatin1Char('\n') + AppPaths::SaveFailureDetail(error), Dialogs::Exclamation, title);
}

// A file the writer could not put in place: said so, with the reason it kept.
void ShowNotWritten(const QString& title, const QString& path, const QString& error)
{
    ShowFailure(title, QDir::toNativeSeparators(path) + QStringLiteral(" could not be written."), error);
}

// post selects the list, the folder and the writer together; the steps are the same for both kinds
// of curve.
bool SaveCurve(bool post, const QString& name)
{
    const QString title = Lang(post ? "StrCaptionSave_1" : "StrCaptionSave_0");
    const QStringList& list = post ? IT::PostTargetFileList : IT::TargetFileList;
    if (list.contains(name) && !AskOverwrite(title, name))
        return false;
    // Only target curves are held to this; a post-target curve may carry either name.
    if (!post && (name == QLatin1String("FLAT") || name == QLatin1String("AUTO"))) {
        Dialogs::MsgBox(Lang("StrWrongValue") + QStringLiteral(": ") + name, Dialogs::Exclamation, title);
        return false;   // the list's own entries are not files
    }
    const QString folder = post ? IT::PostTargetFolder() : IT::TargetFolder();
    IT::EnsureFolder(folder);
    const QString path = S::PathUnder(folder, {name}, QStringLiteral(".txt"));
    if (path.isEmpty())
        return false;
    // The current list index picks the writer: 0 and 1 go through SaveTargetFile, 2 and above
    // through SaveTargetFileFromBase.
    const bool written = post ? IT::SavePostTargetFile(path)
                              : (IT::TargetFileIndex <= 1 ? IT::SaveTargetFile(path) : IT::SaveTargetFileFromBase(path));
    if (!written) {
        // The curve writers' reason is taken from ModAEQProject, whereas BuildAeqRecord's is taken
        // from the session module.
        ShowNotWritten(title, path, ModAEQProject::LastError);
        return false;
    }
    DesignPage::TargetPanel::CurveSaved(post, name);
    return true;
}

bool CreateSession(const QString& name)
{
    const QString path = S::PathUnder(S::SessionsFolder(), {name});
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path)) {
        // the session is there already: say so, and let another name be typed
        Dialogs::MsgBox(Lang("StrCaptionSave_8") + QLatin1Char('\n') + name, Dialogs::Exclamation, Lang("StrCaptionSave_9"));
        return false;
    }
    // mkpath also creates missing parent folders, so the sessions folder need not exist yet.
    if (!QDir().mkpath(path)) {
        ShowFailure(Lang("StrCaptionSave_3"), QDir::toNativeSeparators(path), QStringLiteral("the folder could not be created"));
        return false;
    }
    S::LoadSessionList();
    // CurrentSession is an index into the list, so the new session's place can be looked up only
    // after the reload. The second load then runs with that session current.
    const qsizetype index = S::SessionNames.indexOf(name);
    if (index >= 0) {
        S::CurrentSession = int32_t(index);
        S::LoadSessionList();
    }
    return true;
}

bool Store(const QString& name)
{
    const QString session = S::CurrentSessionName();
    const QString path = S::EntryPath(session, name);
    if (path.isEmpty())
        return false;
    const QString folder = S::PathUnder(S::SessionsFolder(), {session});
    // The listing has to come first, as the name is looked for in FolderFileNames after it. A
    // negative result skips the question and goes on to the writing.
    if (S::ListFolderFiles(folder, QStringLiteral("*.aeq")) >= 0 && S::FolderFileNames.contains(name)
        && !AskOverwrite(Lang("StrSAVE"), name))
        return false;
    // path has no extension here; ".aeq" is added only for the message.
    if (!S::BuildAeqRecord(path)) {
        ShowNotWritten(Lang("StrSAVE"), path + QStringLiteral(".aeq"), S::LastError);
        return false;
    }
    // The listen page is rebuilt only if it is listing the session that has just gained an entry.
    if (ListenPage::ListedSession == session)
        ListenPage::ReInitfileListen();
    return true;
}

bool RenameSessionTo(const QString& name)
{
    const QString from = S::PathUnder(S::SessionsFolder(), {S::CurrentSessionName()});
    const QString to = S::PathUnder(S::SessionsFolder(), {name});
    if (from.isEmpty() || to.isEmpty())
        return false;
    const int result = S::RenameFileOrDir(from, to);
    // Nothing in memory has changed up to this point, so a failed rename leaves the list and the
    // selection as they were. Result 1 has a caption of its own; other failures share one.
    if (result != 0) {
        Dialogs::MsgBox(Lang("StrCaptionSave_7"), Dialogs::OkOnly, Lang(result == 1 ? "StrCaptionSave_11" : "StrCaptionSave_12"));
        return false;
    }
    // Asked before the list is changed, while the current session still goes by its old name.
    const bool listed = ListenPage::ListedSession == S::CurrentSessionName();
    S::SessionNames[S::CurrentSession] = name;
    S::LoadSessionList();
    // The new name may stand elsewhere in the reloaded list, so the index is found again by name.
    const qsizetype index = S::SessionNames.indexOf(name);
    if (index >= 0)
        S::CurrentSession = int32_t(index);
    S::LoadSessionList();
    if (listed)
        ListenPage::ListedSession = name;
    if (ListenPage::ListenSelection.session != name && ListenPage::ListenSelection.shown)
        ListenPage::ListenSelection.session = name;
    // The caption is set first because ShowFace is called to show it.
    ListenPage::PageFace.comboCaption = name;
    ListenPage::Window.Call(&ListenPage::View::ShowFace);
    return true;
}

bool RenameEntryTo(const QString& name)
{
    const ListenPage::Selection& shown = ListenPage::ListenSelection;
    const QString from = S::EntryPath(shown.session, shown.entry);
    const QString to = S::EntryPath(shown.session, name);
    if (from.isEmpty() || to.isEmpty())
        return false;
    // An unchanged name counts as done. Without this test the next one would find the entry's own
    // file and refuse the name.
    if (name == shown.entry)
        return true;
    if (QFileInfo::exists(to + QStringLiteral(".aeq"))) {
        Dialogs::MsgBox(name + QLatin1Char(' ') + Lang("StrMsgBox_27") + QLatin1Char('.'), Dialogs::Exclamation,
                        Lang("StrMsgBox_25"));
        return false;
    }
    if (S::RenameFileOrDir(from + QStringLiteral(".aeq"), to + QStringLiteral(".aeq")) != 0) {
        Dialogs::MsgBox(Lang("StrCaptionSave_7"), Dialogs::Exclamation, Lang("StrCaptionSave_12"));
        return false;
    }
    ListenPage::EntryRenamed(name);
    return true;
}

bool SaveProjectFiles(const QString& name)
{
    const QString folder = S::PathUnder(S::ProjectFolder(), {name});
    if (folder.isEmpty())
        return false;
    // After a Yes the existing folder is used as it is; nothing here empties it. mkpath runs only
    // when there is none.
    if (QFileInfo::exists(folder)) {
        const QString text = QStringLiteral("Project:") + name + QLatin1Char(' ') + Lang("StrCaptionSave_5")
                             + QLatin1Char(',') + Lang("Strdoyouwanttocontinue");
        if (Dialogs::MsgBox(text, Dialogs::YesNo, Lang("StrCaptionSave_10")) != Dialogs::Yes)
            return false;
    } else if (!QDir().mkpath(folder)) {
        ShowFailure(Lang("StrSAVE"), QDir::toNativeSeparators(folder), QStringLiteral("the folder could not be created"));
        return false;
    }
    // Folder and files share the name: project "Demo" becomes Demo/Demo.aeq and Demo/Demo.clr.
    const QString base = folder + QLatin1Char('/') + name;
    if (!S::BuildAeqRecord(base)) {
        ShowNotWritten(Lang("StrSAVE"), base + QStringLiteral(".aeq"), S::LastError);
        return false;
    }
    // The colours come second, so a failure here returns false with the .aeq file already written.
    if (!ModAEQProject::SaveTraceColors(base + QStringLiteral(".clr"))) {
        ShowNotWritten(Lang("StrSAVE"), base + QStringLiteral(".clr"), ModAEQProject::LastError);
        return false;
    }
    return true;
}

} // namespace

// Perform calls this too, for the caption of its messages, so it must stay free of side effects.
Setup Prepare(int mode)
{
    Setup s;
    s.label = Lang("StrNamelc");
    const QString save = Lang("StrSAVE");
    switch (mode) {
    case TargetCurve:
        // The braces build a complete new Setup before the assignment, so s.label can be read on
        // the right and survives.
        s = {Lang("StrCaptionSave_0"), save, s.label, {}};
        break;
    case NewSession:
        s = {Lang("StrCaptionSave_3"), save, s.label, {}};
        break;
    case StoreCorrection: {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        // Day, month and year, then the time: 5 March 2025 at 14:07 proposes "05032025 1407".
        // There is no colon, and a second store within the same minute proposes the same name.
        s = {Lang("StrCaptionSave_2"), save, s.label,
             Two(d.day()) + Two(d.month()) + QString::number(d.year()) + QLatin1Char(' ') + Two(t.hour()) + Two(t.minute())};
        break;
    }
    case RenameSession:
        s = {Lang("StrCaptionSave_4"), Lang("StrMainBtn_8"), s.label, S::CurrentSessionName()};
        break;
    case RenameEntry: {
        QString name;
        // The first selected row supplies the name; with none selected the field starts empty.
        for (const ListenPage::FileRow& r : ListenPage::Rows)
            if (r.selected) {
                name = r.name;
                break;
            }
        s = {Lang("StrMainBtn_8"), Lang("StrMainBtn_8"), s.label, name};
        break;
    }
    case SaveProject:
        s = {save, save, s.label, {}};
        break;
    // Any other mode means the post-target curve, here as in Perform; a new mode needs its case in
    // both switches.
    default:
        s = {Lang("StrCaptionSave_1"), save, s.label, {}};
        break;
    }
    return s;
}

bool Perform(int mode, QString& name)
{
    // name is the caller's own string, so the caller sees the trimmed text even when the save is
    // refused. Trimming first makes a name of blanks count as empty.
    name = name.trimmed();
    const QString caption = Prepare(mode).caption;
    if (name.isEmpty()) {
        Dialogs::MsgBox(Lang("StrMsgBox_28"), Dialogs::Exclamation, caption);
        return false;
    }
    // Checked for all modes before any handler builds a path from the name.
    if (!S::IsValidName(name)) {
        Dialogs::MsgBox(Lang("StrWrongValue") + QStringLiteral(": ") + name, Dialogs::Exclamation, caption);
        return false;
    }
    switch (mode) {
    case TargetCurve:
        return SaveCurve(false, name);
    case NewSession:
        return CreateSession(name);
    case StoreCorrection:
        return Store(name);
    case RenameSession:
        return RenameSessionTo(name);
    case RenameEntry:
        return RenameEntryTo(name);
    case SaveProject:
        return SaveProjectFiles(name);
    default:
        return SaveCurve(true, name);
    }
}

// Saves nothing itself: it asks the host to open the dialog for this mode.
void Show(int mode)
{
    Window.Call(&Host::ShowSaveDialog, mode);
}

} // namespace AeqSaveDialog
