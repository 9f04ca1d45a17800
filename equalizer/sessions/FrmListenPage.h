// The LISTEN page's controls in the main window's LISTEN panel: the session combo and the six
// session buttons, the file list, the information frame with its error display, and the
// verification buttons; it shows ListenPage::PageFace and hands the clicks back to ListenPage.
// It places the three listen plots and the three verify plots (shown in their stead after a
// verification) and registers their traces.
// It also hosts the name dialog (FrmAEQSaveFile) for every page that asks for it, and wires the
// tool bar's session buttons, selector and menus (SessionToolBar).
#pragma once

#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/SessionToolBar.h"

#include <QObject>
#include <array>

class FrmWizTunora;
class GridTabFile;
class QLabel;
class QWidget;
class UCButton;
class UCCombo;
class UCPlotListen;
class UCPlotVerify;

class FrmListenPage : public QObject,
                      public ListenPage::View,
                      public AeqSaveDialog::Host,
                      public SessionToolBar::View,
                      public VerifyTraces::PlotsView {
    Q_OBJECT
public:
    explicit FrmListenPage(FrmWizTunora& window);
    ~FrmListenPage() override;

    // ListenPage::View
    void ShowFace() override;
    void ShowRows() override;
    void ShowRowName(int row, const QString& name) override;
    void FocusRow(int row) override;
    void SetUpPlots() override;
    void RedrawPlots() override;
    void PopupListenSessionMenu() override;
    void ShowSaveDialog(int mode) override;
    // SessionToolBar::View
    int PopupSessionMenu() override;
    int PopupProjectMenu(const QStringList& projects) override;
    void SetTitle(const QString& title) override;
    void ShowPlotSettings() override;
    // VerifyTraces::PlotsView
    void RegisterVerifyTraces() override;

    QWidget* InfoFrame() const { return frame_; }
    UCPlotListen* Plot(int k) const { return plots_[size_t(k)]; }
    UCPlotVerify* VerifyPlot(int k) const { return verifyPlots_[size_t(k)]; }
    // The traces registered on the plots with drawing off (ListenTraceData, and the verify
    // capture's for the verify plots), then drawing on (one redraw each) and fresh undo stacks.
    static void RegisterTraces(const std::array<UCPlotListen*, 3>& plots);
    static void RegisterTraces(const std::array<UCPlotVerify*, 3>& plots);

private:
    FrmWizTunora& window_;
    UCCombo* combo_ = nullptr;
    std::array<UCButton*, 6> buttons_{};
    std::array<UCButton*, 2> verify_{};
    GridTabFile* grid_ = nullptr;
    std::array<UCPlotListen*, 3> plots_{};
    std::array<UCPlotVerify*, 3> verifyPlots_{};
    QWidget* frame_ = nullptr;
    std::array<QLabel*, 5> infos_{};
    QLabel* errorImage_ = nullptr;
    QLabel* errorText_ = nullptr;
    QLabel* verifyLabel_ = nullptr;
    bool filling_ = false;
    ViewRegistration<ListenPage::View> registration_{ListenPage::Window, this};
    ViewRegistration<AeqSaveDialog::Host> dialogHost_{AeqSaveDialog::Window, this};
    ViewRegistration<SessionToolBar::View> toolBar_{SessionToolBar::Window, this};
    ViewRegistration<VerifyTraces::PlotsView> verifyPlotsView_{VerifyTraces::Plots, this};
    int SessionMenuAt(QWidget* below);
};
