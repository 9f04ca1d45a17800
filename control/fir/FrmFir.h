// The FIR windows: "FormExternalFIRPhase" for an input channel and, with the crossover design
// panel, "FormExternalFIRPhaseOut" for an output. Thin over FirWindow: every handler calls the
// logic and then shows the window state again.
#pragma once

#include "control/fir/FirWindow.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class UCButton;
class UCFirGraph;

class FrmFir : public QDialog, public FirWindow::View {
    Q_OBJECT
public:
    // The window for (device, channel), loaded; the side follows from the channel.
    FrmFir(int16_t device, int16_t channel, QWidget* parent = nullptr);

    // Opens the window for the channel modally (the channel window's "Import/View" and its edit
    // button) and returns when it has closed.
    static void ShowModal(int16_t device, int16_t channel, QWidget* parent = nullptr);

    FirWindow::FirWindowState& State() const { return FirWindow::Of(side_); }
    FirWindow::Side Side() const { return side_; }

    // The controls' handlers, callable from tests and the gallery.
    void ImageBtn_Click();
    void ImageBtnStore_Click();
    void OptionGraph_Click(int index);
    void ComboModePhase_Click(int index);
    void CheckModeLatency_Click(bool checked);
    void ComboZoomY_Click(int index);
    void ComboScaleX_Click(int index);
    void ImgFirType_Click(int index);
    void ComboNtaps_Click(int index);
    void ComboWinType_Click(int index);
    void ComboAtt_Click(int index);
    void Timer1_Timer();

    // FirWindow::View
    void ShowProgress(bool visible, int value, int maximum) override;
    void ShowXoverFirWarning() override;
    void CloseWindow() override;

    UCFirGraph* Graph() const { return graph_; }

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGraphFrame();
    void BuildViewChoice();
    void BuildPhaseFrames();
    void BuildButtons();
    void BuildDesignPanel();
    // Every control shown from the state; the graph drawn again when redraw.
    void ShowState(bool redraw);
    void PlaceAxisLabels();
    void Busy(const std::function<void()>& work);

    FirWindow::Side side_;
    bool closing_ = false;
    UCFirGraph* graph_ = nullptr;
    std::array<QLabel*, 14> levelLabels_{};
    std::array<QLabel*, 5> freqLabels_{};
    std::array<QRadioButton*, 3> optionGraph_{};
    std::array<QLabel*, 3> labelUnit_{};
    QWidget* frameModeView_ = nullptr;
    QWidget* frameScaleX_ = nullptr;
    QWidget* frameModePhase_ = nullptr;
    QWidget* frameZoomY_ = nullptr;
    QWidget* frameModeLatency_ = nullptr;
    QComboBox* comboScaleX_ = nullptr;
    QComboBox* comboModePhase_ = nullptr;
    QComboBox* comboZoomY_ = nullptr;
    QCheckBox* checkModeLatency_ = nullptr;
    UCButton* loadButton_ = nullptr;
    UCButton* storeButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer timer1_;
    // Output window: the design panel.
    std::array<UCButton*, 4> typeButtons_{};   // Low Pass, High Pass, Band Pass, Import FIR
    std::array<QLineEdit*, 2> freqFields_{};
    std::array<QLabel*, 2> freqCaptions_{};
    QComboBox* comboNtaps_ = nullptr;
    QComboBox* comboWinType_ = nullptr;
    QComboBox* comboAtt_ = nullptr;
    std::array<QLabel*, 3> listCaptions_{};

    ViewRegistration<FirWindow::View> registration_;
};
