// The lit push button of the monitoring window: a rounded grey body with a blue-grey border,
// lit orange (status 1) while the action it started runs; Click only while enabled.
#pragma once

#include "platform/widgets/UCButton.h"

class UCButtonLight : public PushButtonBase {
    Q_OBJECT
public:
    explicit UCButtonLight(QWidget* parent = nullptr);
    // The pointer over the button, by the programs' pointer codes (0 arrow, 99 hand).
    void myWait(int16_t pointer);
    void MousePointer(int16_t pointer) { myWait(pointer); }

protected:
    void ApplyStatus(int16_t status) override;
};
