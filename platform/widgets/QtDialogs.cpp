#include "platform/widgets/QtDialogs.h"

#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace Dialogs {

namespace {

QMessageBox::Icon IconFor(int style)
{
    switch (style & 0x70) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Each pattern in the spellings a file may carry on a case-sensitive file system.
QString PatternsOf(const QString& patterns)
{
    QStringList out;
    for (const QString& pattern : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!out.contains(variant))
                out << variant;
    }
    return out.join(QLatin1Char(' '));
}

// A box is at least as wide as its title needs in the title bar (WindowTitle): a narrow box
// (a short question) otherwise shows its title cut. The room spans the box's grid, so its
// icon column keeps its width.
void LeaveRoomForTitle(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(WindowTitle::WidthFor(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

} // namespace

QString QtDialogs::ConvertFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const int paren = description.indexOf(QLatin1Char('('));
        if (paren > 0)
            description = description.left(paren).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(description, PatternsOf(parts[i + 1]));
    }
    if (entries.isEmpty() && !filter.trimmed().isEmpty())
        entries << QStringLiteral("(%1)").arg(PatternsOf(filter));
    return entries.join(QStringLiteral(";;"));
}

int QtDialogs::message(const MessageRequest& request)
{
    QMessageBox box(IconFor(request.style), request.title, request.text, QMessageBox::NoButton, parent_);
    switch (request.style & 7) {
    case 1: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case 3: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    LeaveRoomForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Cancel: return Cancel;
    default: return Ok;
    }
}

QMessageBox* QtDialogs::MakeCustomBox(const CustomRequest& request, QWidget* parent, std::vector<QAbstractButton*>& buttons)
{
    auto* box = new QMessageBox(IconFor(request.style), request.title, request.text, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    buttons.clear();
    for (const QString& caption : request.captions)
        buttons.push_back(box->addButton(caption, QMessageBox::ActionRole));
    // Escape and the close box press a hidden button of their own, never one of the caller's.
    QAbstractButton* closer = box->addButton(QMessageBox::Cancel);
    closer->hide();
    box->setEscapeButton(closer);
    if (!buttons.empty())
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    LeaveRoomForTitle(*box);
    return box;
}

int QtDialogs::custom(const CustomRequest& request)
{
    std::vector<QAbstractButton*> buttons;
    const std::unique_ptr<QMessageBox> box(MakeCustomBox(request, parent_, buttons));
    box->exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box->clickedButton() == buttons[i])
            return int(i) + 1;
    return request.closeAnswer;
}

std::optional<FileChoice> QtDialogs::file(const FileRequest& request)
{
    const QString filters = ConvertFilter(request.filter);
    // a start folder that is not there leaves the dialog where it opens, never its name typed in
    // as the file's
    QFileDialog dialog(parent_, request.title, QString(), filters);
    if (QFileInfo(request.initialFolder).isDir())
        dialog.setDirectory(request.initialFolder);
    const QStringList entries = filters.split(QStringLiteral(";;"));
    if (request.filterIndex > 1 && request.filterIndex <= entries.size())
        dialog.selectNameFilter(entries[request.filterIndex - 1]);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // the extension a name typed without one gets, added before the dialog asks whether to
    // replace a file of that name
    dialog.setDefaultSuffix(SaveExtension(request));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    return FileChoice{path, QFileInfo(path).fileName()};
}

std::optional<uint32_t> QtDialogs::colour(const QString& title, uint32_t current)
{
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_;
    const QColor c = QColorDialog::getColor(QColor(int(current & 0xFF), int(current >> 8 & 0xFF), int(current >> 16 & 0xFF)),
                                            parent, title);
    if (!c.isValid())
        return std::nullopt;
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

} // namespace Dialogs
