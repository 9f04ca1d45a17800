// "View All Graph": the responses of the channel window's device, many channels in one plot.
// A button per input and output shows or hides a channel; in each output's row one input can
// be added in cascade; RESET ALL clears the choice. The rules live in ViewGraph; this window
// builds the buttons and shows their states.
#pragma once

#include <QDialog>
#include <array>

class UCButton;
class UCPlotViewAll;
class QFrame;
class QLabel;

class FrmViewGraph : public QDialog {
    Q_OBJECT
public:
    explicit FrmViewGraph(QWidget* parent = nullptr);

    UCPlotViewAll* Plot() const { return plot_; }
    UCButton* ChannelButton(int ch) const { return channelButtons_[size_t(ch)]; }
    UCButton* InputButton(int row, int input) const { return inputButtons_[size_t(row)][size_t(input)]; }
    UCButton* ResetButton() const { return reset_; }

    void ChannelClicked(int ch);
    void InputClicked(int row, int input);
    void ResetClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowChannelButton(int ch);
    void ShowInputRow(int row, bool on);
    void Refresh();

    int16_t device_ = 0;
    int channels_ = 0;
    UCPlotViewAll* plot_;
    QFrame* panel_;
    std::array<UCButton*, 16> channelButtons_{};
    std::array<QFrame*, 8> rows_{};
    std::array<std::array<UCButton*, 8>, 8> inputButtons_{};
    UCButton* reset_;
};
