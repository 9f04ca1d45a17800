// The HF limiter strip of the output page: its title, a level fader with its value field, the
// release button with its menu (Slow, Mid, Fast) and the activity lamp. It keeps the model's
// level table (HfLimiterStrip) and reports the user's changes as codes; Upload shows without a
// report.
#pragma once

#include "control/strip/HfLimiterStrip.h"

#include <QWidget>

class QLabel;
class QSlider;
class UCButton;
class UCValueField;

class UCHLimiter : public QWidget {
    Q_OBJECT
public:
    explicit UCHLimiter(QWidget* parent = nullptr);

    void Inizialize(int decimalComma, int language);
    // The level code and release of output `channel` (8..15) of `device`, shown in its unit.
    void Upload(int code, int release, int16_t device, int16_t channel);
    void ChangeLanguage(int language);
    // Lamp picture 4 (active) or 0.
    void VuMeter(int lamp);
    void Locked(bool show, bool enabled);

    // Menu item 0..2 (Slow, Mid, Fast) chosen.
    void ReleaseItemSelected(int item);
    // Enter in the value field.
    void LevelEntered(const QString& text);

    const HfLimiterStrip& State() const { return state_; }
    QString ValueText() const;
    bool LampLit() const { return lampLit_; }

signals:
    void UpdateHardLimiter(int code);
    void UpdateHardLimiterRel(int release);
    // The user changed what the strip shows (its fader, field text or release), reported or not.
    void ChangedByUser();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();
    void Notify();

    HfLimiterStrip state_;
    int16_t device_ = 1;
    int16_t channel_ = 8;
    bool lampLit_ = false;
    bool updating_ = false;
    QRect lamp_;
    QLabel* title_ = nullptr;
    UCButton* release_ = nullptr;
    QSlider* slider_ = nullptr;
    UCValueField* value_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* unit_ = nullptr;
};
