// The splash window the control program starts with: it fixes the application folder and the
// working folders, reads the hidden keys for two seconds, then loads the main window and opens
// the windows of the restored session.
#pragma once

#include <QTimer>
#include <QWidget>

class MDIFrmMain;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // The splash's load, for the given application folder (the program's current folder).
    void FormLoad(const QString& appFolder);
    // The start-up step (the timer's); returns the main window, or nullptr when start-up ended.
    MDIFrmMain* Timer1_Timer();

    static inline int StartDelayMs = 2000;

signals:
    // Start-up cannot go on: the program ends with this code.
    void StartupEnded(int exitCode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTimer timer1_;
};
