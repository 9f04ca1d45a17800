// The message boxes and file dialogs of the desktop: the provider both programs install at start.
#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace Dialogs {

class QtDialogs : public Provider {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    int message(const MessageRequest& request) override;
    std::optional<FileChoice> file(const FileRequest& request) override;

    // "desc (*.x)|*.x|desc2|*.y;*.z" -> "desc (*.x *.X);;desc2 (*.y *.Y *.z *.Z)": the programs
    // write their filters in pairs; the matching of extensions stays case-insensitive.
    static QString ConvertFilter(const QString& filter);

private:
    QWidget* parent_;
};

} // namespace Dialogs
