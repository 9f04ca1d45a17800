// "Search Device(s)": probes the USB ports and a LAN address range for amplifiers that are not
// listed yet and leaves what it found in the search results for the main window to list.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class UCAddressBoxes;

namespace ModSearch {
class SearchSession;
}

class FrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit FrmSearch(QWidget* parent = nullptr);
    ~FrmSearch() override;

    // False when the window's TCP link could not be initialised (it has told the user).
    bool Loaded() const { return loaded_; }
    UCAddressBoxes* Range() const { return range_; }
    QCheckBox* UsbBox() const { return checkUsb_; }
    QCheckBox* TcpBox() const { return checkTcp_; }
    QString ProgressText() const;
    void Search();          // the OK button
    void Cancel();          // the Cancel button
    ModSearch::SearchSession& Session() { return *session_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void TcpBoxClicked();
    void SetControlsEnabled(bool enabled);
    void EndScan();

    std::unique_ptr<ModSearch::SearchSession> session_;
    bool loaded_ = false;
    bool closeAllowed_ = true;
    QCheckBox* checkUsb_;
    QCheckBox* checkTcp_;
    QWidget* frameIp_;
    UCAddressBoxes* range_;
    QLabel* labelHost_;
    QLabel* label1_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
