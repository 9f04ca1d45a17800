// The options panel both measurement windows show: a heading and three rows (dynamics, IIR
// filters, FIR filters), each a tick picture and its caption; a click on either toggles the row.
#pragma once

#include "equalizer/measure/ChannelPrep.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class ClickLabel;
class QLabel;

class FrmMeasureOptions : public QWidget {
    Q_OBJECT
public:
    explicit FrmMeasureOptions(QWidget* parent = nullptr);

    void ShowOptions(const ChannelPrep::Options& options);
    ClickLabel* Tick(int k) const { return ticks_[size_t(k)]; }
    ClickLabel* Caption(int k) const { return captions_[size_t(k)]; }

signals:
    void OptionClicked(int k);

private:
    QLabel* heading_ = nullptr;
    std::array<ClickLabel*, 3> ticks_{};
    std::array<ClickLabel*, 3> captions_{};
};

// What both measurement windows share: the dark look, the options panel, the 150 ms poll and
// the 50 s time-out timers, and a close that goes through the logic's unload once (the title
// bar's close and Escape included).
class FrmMeasureBase : public QDialog {
    Q_OBJECT
public:
    FrmMeasureBase(QWidget* parent, const char* name, const QString& title, double widthTwips, double heightTwips);

    FrmMeasureOptions* OptionsPanel() const { return options_; }

protected:
    // The logic's handlers for the timers, the option rows and the unload.
    void Connect(std::function<void()> poll, std::function<void()> timeOut, std::function<void(int)> option,
                 std::function<void()> unload);
    void RunBothTimers(bool on);
    void CloseNow();
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    FrmMeasureOptions* options_ = nullptr;

private:
    void Unload();

    QTimer measureTimer_, timeOut_;
    std::function<void()> unload_;
    bool closing_ = false;
};

// The dark look of the measurement windows, for their own labels.
namespace MeasureLook {
QString WindowStyle(const char* className);
}
