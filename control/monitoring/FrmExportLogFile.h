// The log export window: choose a monitoring log, then the text file it is written to.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class UCButton;

class FrmExportLogFile : public QDialog {
    Q_OBJECT
public:
    explicit FrmExportLogFile(QWidget* parent = nullptr);

    // The chosen log or text file as "path___title", or empty.
    QString ChooseLogFile();
    QString ChooseTextFile();
    void BrowserClick();
    void SaveAsClick();

    QString LogFileCaption() const;
    bool SaveAsEnabled() const;

private:
    QLabel* labelFileLog_;
    UCButton* browser_;
    UCButton* saveAs_;
    UCButton* close_;
    QString logPath_, logTitle_, textPath_, textTitle_;
};
