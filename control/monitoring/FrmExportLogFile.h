// The log export window: choose a monitoring log, then the text file it is written to.
#pragma once

#include "platform/Dialogs.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class UCButton;

class FrmExportLogFile : public QDialog {
    Q_OBJECT
public:
    explicit FrmExportLogFile(QWidget* parent = nullptr);

    // The chosen log or text file (path and name apart: a name may hold any text), or nothing.
    std::optional<Dialogs::FileChoice> ChooseLogFile();
    std::optional<Dialogs::FileChoice> ChooseTextFile();
    void BrowserClick();
    void SaveAsClick();

    QString LogFileCaption() const;
    bool SaveAsEnabled() const;

private:
    QLabel* labelFileLog_;
    UCButton* browser_;
    UCButton* saveAs_;
    UCButton* close_;
    QString logPath_, logTitle_;
};
