// The channel window's numeric fields: every key goes through a key filter first (by default
// the program's shared one, ModCommon::FilterKeyAscii with decimals), which may refuse it or
// turn "." and "," into the locale's separator; Enter hands the text to the owner, which checks
// and applies it.
#pragma once

#include "platform/widgets/ControlLook.h"

#include <QLineEdit>
#include <cstdint>
#include <functional>

class UCValueField : public QLineEdit {
    Q_OBJECT
public:
    // The filter sees the text and the selection the key replaces (length 0: the caret); it
    // sets key to 0 to refuse it and answers true when the text is to be applied (Enter).
    using KeyFilter = ControlLook::KeyJudge;

    explicit UCValueField(QWidget* parent, std::function<void(const QString&)> entered, KeyFilter filter = {});

signals:
    // The owner has taken the text of an Enter: the field may show the value as it was taken.
    void Taken();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(const QString&)> entered_;
    KeyFilter filter_;
};
