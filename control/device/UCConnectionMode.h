// The connection part shared by the add-device and change-address windows: the USB and TCP/IP
// option buttons, and the address label and boxes that only TCP/IP shows (each box checked as
// an octet on every change). Below it, the OK and Cancel buttons of those windows.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;
class UCAddressBoxes;

class UCConnectionMode : public QWidget {
    Q_OBJECT
public:
    explicit UCConnectionMode(QWidget* parent = nullptr);

    // 0 USB, 1 TCP/IP: shows or hides the address and ticks the option.
    void Choose(int option);
    int16_t LinkKind() const { return linkKind_; }   // 0 USB, 2 TCP/IP
    UCAddressBoxes* Boxes() const { return boxes_; }
    // Runs an entry rule on the four box texts and writes back what it made of them.
    template <typename Rule>
    auto Apply(Rule rule)
    {
        std::array<QString, 4> texts = Texts();
        auto result = rule(linkKind_, texts);
        SetTexts(texts);
        return result;
    }
    std::array<QString, 4> Texts() const;
    void SetTexts(const std::array<QString, 4>& texts);
    QPushButton* Ok() const { return ok_; }
    QPushButton* Cancel() const { return cancel_; }

signals:
    void OptionClicked(int option);

private:
    int16_t linkKind_ = 2;
    QRadioButton* optionUsb_;
    QRadioButton* optionTcp_;
    QLabel* labelIp_;
    QWidget* frame1_;
    UCAddressBoxes* boxes_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
