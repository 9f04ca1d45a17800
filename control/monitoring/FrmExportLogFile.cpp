/*
 * Lets the user pick a monitoring log, has it checked, and writes it out as text. The browse
 * button leads to ChooseLogFile, and an accepted choice fills logPath_ and logTitle_ and enables
 * SAVE AS. That button asks for the target file and passes both paths to ModFileLog, which does
 * the reading and writing. A message box reports how the export ended.
 */
#include "control/monitoring/FrmExportLogFile.h"

#include "control/monitoring/ModFileLog.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QFrame>
#include <QLabel>

namespace {

const QString NoLog = QStringLiteral("Select log file ....");

Dialogs::FileRequest LogDialog(bool save, const QString& filter, const QString& name)
{
    Dialogs::FileRequest r;
    r.save = save;
    r.initialFolder = AppPaths::Resolve(QStringLiteral("\\Log"));
    r.filter = filter;
    r.fileName = name;
    return r;
}

} // namespace

FrmExportLogFile::FrmExportLogFile(QWidget* parent)
    : QDialog(parent), labelFileLog_(new QLabel(this)), browser_(new UCButton(this)), saveAs_(new UCButton(this)),
      close_(new UCButton(this))
{
    setWindowTitle(QStringLiteral("Export log file"));
    ControlLook::SetBackground(this, 0x202020);
    // Wide enough for a whole log file name ("QTA4-12hRN_<unique ID>_<date>_<time>.log").
    setFixedSize(Twips::ToPixels(7200), Twips::ToPixels(2280));
    // The frame round the controls lies under them: made after the buttons, it would take
    // their clicks.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(Twips::Rect(120, 120, 6960, 2040));
    frame->lower();
    auto* caption = new QLabel(QStringLiteral("Select Log file"), this);
    caption->setFont(ControlLook::SansFont(8.25, true));
    caption->setGeometry(Twips::Rect(240, 240, 2400, 255));
    labelFileLog_->setTextFormat(Qt::PlainText);
    labelFileLog_->setFont(ControlLook::SansFont(8.25));
    labelFileLog_->setFrameShape(QFrame::Panel);
    labelFileLog_->setFrameShadow(QFrame::Sunken);
    labelFileLog_->setGeometry(Twips::Rect(240, 600, 5400, 285));
    browser_->move(Twips::ToPixels(5760), Twips::ToPixels(615));
    saveAs_->move(Twips::ToPixels(4560), Twips::ToPixels(1560));
    close_->move(Twips::ToPixels(5760), Twips::ToPixels(1560));
    saveAs_->Initialize(QStringLiteral("SAVE AS"), 10, QString(), 0, 0x141414, 0x000000, true, 375, 1095);
    close_->Initialize(QStringLiteral("CLOSE"), 10, QString(), 0, 0x141414, 0x000000, true, 375, 1095);
    browser_->Initialize(QStringLiteral("Browser.."), 8, QString(), 0, 0x141414, 0x000000, true, 255, 1095);
    labelFileLog_->setText(NoLog);
    // Stays disabled until BrowserClick accepts a log, because SaveAsClick uses logPath_ without
    // testing it for empty.
    saveAs_->eEnabled(false);
    // Buttons are all the window has: Tab goes round them, Space or Enter presses one.
    for (UCButton* button : {browser_, saveAs_, close_})
        button->TakeKeys();
    connect(browser_, &UCButton::Click, this, &FrmExportLogFile::BrowserClick);
    connect(saveAs_, &UCButton::Click, this, &FrmExportLogFile::SaveAsClick);
    connect(close_, &UCButton::Click, this, &QDialog::accept);
}

// Only a log that passes CheckChosenLog is returned. Cancelling gives nothing without a message,
// an empty or wrongly formatted file gives nothing after one, and any other check result is
// dropped silently, so the caller has a single kind of failure to handle.
std::optional<Dialogs::FileChoice> FrmExportLogFile::ChooseLogFile()
{
    const auto choice = Dialogs::FileDialog(LogDialog(false, QStringLiteral("file log (*.Log)|*.log"), QString()));
    if (!choice)
        return std::nullopt;
    const QString title = QStringLiteral("Can't read log file");
    switch (ModFileLog::CheckChosenLog(choice->fullPath)) {
    case ModFileLog::ChosenLog::Ok:
        return choice;
    case ModFileLog::ChosenLog::Empty:
        Dialogs::MsgBox(QStringLiteral("Empy file"), Dialogs::Exclamation, title);
        return std::nullopt;
    case ModFileLog::ChosenLog::WrongFormat:
        Dialogs::MsgBox(QStringLiteral("Wrong file format"), Dialogs::Exclamation, title);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Dialogs::FileChoice> FrmExportLogFile::ChooseTextFile()
{
    // Swaps the three letters after the dot: "abc.log" loses "log" and becomes "abc.txt". The
    // minimum is there because chopped() needs a count no larger than the length; an empty title
    // proposes just "txt".
    const QString proposed = logTitle_.chopped(std::min<qsizetype>(3, logTitle_.size())) + QStringLiteral("txt");
    return Dialogs::FileDialog(LogDialog(true, QStringLiteral("file log (*.Txt)|*.txt"), proposed));
}

void FrmExportLogFile::BrowserClick()
{
    const auto chosen = ChooseLogFile();
    // A failed choice, a cancelled dialog included, undoes an earlier good one: the label returns
    // to its prompt and SAVE AS goes off. logPath_ and logTitle_ keep their old values until the
    // next accepted log.
    if (!chosen) {
        labelFileLog_->setText(NoLog);
        saveAs_->eEnabled(false);
        return;
    }
    logPath_ = chosen->fullPath;
    logTitle_ = chosen->fileName;
    labelFileLog_->setText(logTitle_);
    saveAs_->eEnabled(true);
}

void FrmExportLogFile::SaveAsClick()
{
    const auto chosen = ChooseTextFile();
    if (!chosen)
        return;
    // Read only once a target has been chosen, so cancelling leaves the log untouched, and the
    // details come from the file as it is now, not as it was when picked.
    const ModFileLog::LogFileInfo info = ModFileLog::ReadLogFileInfo(logPath_, logTitle_);
    if (ModFileLog::ExportLogToText(logPath_, chosen->fullPath, chosen->fileName, info))
        Dialogs::MsgBox(QStringLiteral("Done txt file"), Dialogs::Information, QStringLiteral("Save As"));
    else
        Dialogs::MsgBox(QStringLiteral("Error, can't write the txt file"), Dialogs::Exclamation, QStringLiteral("Save As"));
}

QString FrmExportLogFile::LogFileCaption() const
{
    return labelFileLog_->text();
}

bool FrmExportLogFile::SaveAsEnabled() const
{
    return saveAs_->myEnable;
}
