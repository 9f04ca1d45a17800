// The loudness filter strip of the input page: its title, on/off, the low and high band faders
// with their boost fields and present-boost lines, release buttons, band frequency lists, the
// threshold spinners and the SHOW switch. The values and their rules are LoudnessStrip's; every
// change the user makes is reported with all six bytes (UpdateDLF), Upload shows without a report.
#pragma once

#include "control/strip/LoudnessStrip.h"

#include <QWidget>
#include <array>

class QLabel;
class QSlider;
class QScrollBar;
class UCButton;
class UCCombo;
class UCValueField;

class UCDLF : public QWidget {
    Q_OBJECT
public:
    explicit UCDLF(QWidget* parent = nullptr);

    void Inizialize(int decimalComma, int language);
    void Upload(int a, int b, int release, int threshold, int lowFreq, int highFreq);
    void ChangeLanguage(int language);
    // Item i of the frequency list last opened.
    void FreqItemSelected(int item);
    // The present boosts from the status reply, 0.5 dB steps.
    void printMeter(int low, int high);
    void printShow();

    const LoudnessStrip& State() const { return state_; }
    // The boost line of a band: its top (twips), none while hidden.
    std::optional<int> LineTop(int band) const { return lineTop_[size_t(band)]; }
    // Typed text in a boost field, then Enter.
    void BoostEntered(int band, const QString& text);
    void OnClicked();
    void ReleaseClicked(int button);
    void ShowClicked();
    void ThresholdSpun(int value);
    int OpenList() const { return openList_; }
    void OpenFrequencyList(int band);

signals:
    void UpdateDLF(int a, int b, int release, int threshold, int lowFreq, int highFreq);
    // The user changed what the strip shows (a fader, a field's text, a switch), reported or not.
    void ChangedByUser();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RefreshAll();
    void Notify();
    bool RaisedGain() const;
    static int16_t Device();
    static int Input();

    LoudnessStrip state_;
    bool updating_ = false;
    int openList_ = 0;
    std::array<std::optional<int>, 2> lineTop_{};
    UCButton* onOff_ = nullptr;
    std::array<UCButton*, 3> release_{};
    UCButton* show_ = nullptr;
    std::array<QSlider*, 2> fader_{};
    std::array<UCValueField*, 2> field_{};
    std::array<UCCombo*, 2> freq_{};
    std::array<QScrollBar*, 2> spinner_{};
    std::array<QLabel*, 2> threshold_{};
};
