// The message boxes and file dialogs of the desktop: the provider both programs install at start.
#pragma once

#include "platform/Dialogs.h"

#include <vector>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace Dialogs {

class QtDialogs : public Provider {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    int message(const MessageRequest& request) override;
    std::optional<FileChoice> file(const FileRequest& request) override;
    int custom(const CustomRequest& request) override;
    std::optional<uint32_t> colour(const QString& title, uint32_t current) override;

    // "desc (*.x)|*.x|desc2|*.y;*.z" -> "desc (*.x *.X);;desc2 (*.y *.Y *.z *.Z)": the programs
    // write their filters in pairs; the matching of extensions stays case-insensitive.
    static QString ConvertFilter(const QString& filter);
    // The custom-caption box, not shown; buttons receives the caller's buttons in order.
    static QMessageBox* MakeCustomBox(const CustomRequest& request, QWidget* parent, std::vector<QAbstractButton*>& buttons);

private:
    QWidget* parent_;
};

} // namespace Dialogs
