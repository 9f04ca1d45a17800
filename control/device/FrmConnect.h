// The connect window: the choice between reading the device's settings and loading the
// program's settings into it, and the OK and Cancel buttons. Shown modally by the main window
// (MainWindow::View::ShowConnect) for one device (a device window, an announce) or for every
// listed device (the connect button); the work is ModConnect's.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QRadioButton;
class QPushButton;

class FrmConnect : public QDialog {
    Q_OBJECT
public:
    explicit FrmConnect(QWidget* parent = nullptr);

    // The chosen option: ModConnect::LoadToDevice (0) or ModConnect::ReadFromDevice (1).
    int16_t ConnectMode() const;
    void OptionModeConnect_Click(int index);
    // 0 connects and closes the window, 1 closes it.
    void LabelButton_Click(int index);

    // Option colours (0xBBGGRR): the chosen one orange, the other grey.
    static constexpr uint32_t ChosenColour = 0x1CA0FA;
    static constexpr uint32_t OtherColour = 0x808080;

private:
    std::array<QRadioButton*, 2> options_{};
    std::array<QPushButton*, 2> buttons_{};
};
