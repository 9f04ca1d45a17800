// "Test": the factory coefficient writer, two "Send Coefficient" groups. Modeless; opened from
// the channel window's factory-test label. Thin over FactoryTest.
#pragma once

#include "control/programs/FactoryTest.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

class FrmTest : public QDialog {
    Q_OBJECT
public:
    explicit FrmTest(int16_t device, QWidget* parent = nullptr);

    FactoryTest& logic() { return logic_; }
    QComboBox* dspType(int g) const { return type_[size_t(g)]; }
    QComboBox* address(int g) const { return address_[size_t(g)]; }
    QComboBox* dspNumber(int g) const { return number_[size_t(g)]; }
    // i runs over both groups as 3 x group + position, so slider 4 is the middle one of group 1;
    // byteText counts the same way.
    QSlider* slider(int i) const { return sliders_[size_t(i)]; }
    QLineEdit* byteText(int i) const { return texts_[size_t(i)]; }
    QPushButton* sendButton(int g) const { return send_[size_t(g)]; }

private:
    // Holds the values Send uses; the widget handlers keep it up to date.
    FactoryTest logic_;
    // Index = group. The widgets are children of the group boxes, which delete them, so these
    // pointers own nothing.
    std::array<QComboBox*, 2> type_{};
    std::array<QComboBox*, 2> address_{};
    std::array<QComboBox*, 2> number_{};
    std::array<QSlider*, 6> sliders_{};
    std::array<QLineEdit*, 6> texts_{};
    std::array<QPushButton*, 2> send_{};
};
