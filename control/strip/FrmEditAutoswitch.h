// "AUTOSWITCH: EDIT": the input auto-switching of the channel window's amplifier - per input the
// primary source and the two fallbacks, the gain per input and source type, and the enable.
// The rules live in AutoswitchEditor; this window builds the controls, lays them out for the
// amplifier's inputs and sources, and shows the images.
#pragma once

#include "control/strip/AutoswitchEditor.h"

#include <QDialog>
#include <array>
#include <memory>

class ClickLabel;
class QLabel;
class UCButton;
class UCCombo;
class UpDownArrows;
namespace ChannelStrip { class FilteredField; }
namespace ModMainMenus { class MenuTarget; }

class FrmEditAutoswitch : public QDialog, public AutoswitchEditor::View {
    Q_OBJECT
public:
    explicit FrmEditAutoswitch(QWidget* parent = nullptr);
    ~FrmEditAutoswitch() override;

    UCCombo* SourceBox(int k) const { return boxes_[size_t(k)]; }
    ChannelStrip::FilteredField* GainField(int k) const { return gainFields_[size_t(k)]; }
    UpDownArrows* GainArrows(int k) const { return arrows_[size_t(k)]; }
    QWidget* GainFrame(int k) const { return gainFrames_[size_t(k)]; }
    QString EnableCaption() const;
    QWidget* CloseButton() const;

    void SourceBoxClicked(int k);
    void EnableClicked();

    void ShowDevice(int16_t device) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ArrangeLayout(int16_t device);
    void ShowGain(int16_t device, int k);
    void ShowEnable(int16_t device);

    std::array<QLabel*, 8> rowCaptions_{};
    std::array<UCCombo*, 24> boxes_{};
    std::array<QWidget*, 24> gainFrames_{};
    std::array<ChannelStrip::FilteredField*, 24> gainFields_{};
    std::array<UpDownArrows*, 24> arrows_{};
    std::array<QLabel*, 3> columnHeads_{};   // FIRST, SECOND, THIRD
    std::array<QLabel*, 3> gainHeads_{};     // ANALOG, DIGITAL, DANTE
    ClickLabel* enable_;
    UCButton* close_;
    bool showing_ = false;   // code sets the controls: their change handlers do nothing
    std::unique_ptr<ModMainMenus::MenuTarget> menuTarget_;
    ViewRegistration<AutoswitchEditor::View> registration_{AutoswitchEditor::Window, this};
};
