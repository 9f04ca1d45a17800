// The four-box address entry of the add-device, change-address and search windows: one box per
// octet with dots between them. Every change of a box, typed or written, runs the owner's check.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

class UCAddressBoxes : public QWidget {
    Q_OBJECT
public:
    explicit UCAddressBoxes(int boxes = 4, QWidget* parent = nullptr);

    QString Text(int box) const;
    void SetText(int box, const QString& text);
    int Count() const { return int(boxes_.size()); }
    void SetReadOnly(int box, bool readOnly);
    QLineEdit* Box(int box) const { return boxes_[size_t(box)]; }
    // A caption before the boxes of one address (group 0 holds boxes 0..3, group 1 boxes 4..7).
    void SetGroupCaption(int group, const QString& text);

    // Called with the box index after each change; the check rewrites boxes through SetText.
    std::function<void(int box)> onChange;

private:
    std::vector<QLineEdit*> boxes_;
    std::vector<QLabel*> captions_;   // one per group, hidden until given a text
    bool inCheck_ = false;
};
