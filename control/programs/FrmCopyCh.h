// "COPY": copies chosen blocks of one channel of the channel window's amplifier onto other
// channels of the same side. Thin over CopyDialog; the choices stay for the next opening.
#pragma once

#include "control/programs/ChannelCopy.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class FrmCopyCh : public QDialog {
    Q_OBJECT
public:
    explicit FrmCopyCh(int16_t device, QWidget* parent = nullptr);

    CopyDialog& logic() { return logic_; }
    QPushButton* sideButton(int i) const { return side_[size_t(i)]; }
    QPushButton* sourceButton(int i) const { return source_[size_t(i)]; }
    QPushButton* destinationButton(int i) const { return destination_[size_t(i)]; }
    QPushButton* blockButton(int i) const { return block_[size_t(i)]; }
    QPushButton* copyButton() const { return copy_; }

private:
    void ShowAll();

    CopyDialog logic_;
    std::array<QPushButton*, 2> side_{};
    std::array<QPushButton*, 8> source_{};
    std::array<QPushButton*, 8> destination_{};
    std::array<QLabel*, 10> blockTitle_{};
    std::array<QPushButton*, 10> block_{};
    QPushButton* copy_;
};
