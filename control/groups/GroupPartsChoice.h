// The choice of the remove group and reset group dialogs: which group parts (PEQ filters, gain,
// delay) to take off, which of them the dialog offers, and the answer. Removing a group offers
// all three, chosen; resetting one input offers only what its amplifier keeps for it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class GroupPartsChoice {
public:
    static constexpr int Parts = 3;
    static constexpr uint32_t ChosenColour = 0x0080FF;    // 0xBBGGRR: RGB(255, 128, 0)
    static constexpr uint32_t LeftColour = 0xC0C0C0;

    // Removal of a group: all three parts offered and chosen; the title names the group.
    static GroupPartsChoice ForRemoval(int16_t group);
    // Reset of one input: the parts its amplifier keeps (group bands, a group gain other than
    // 0 dB, a group delay), offered and chosen; the title names the channel.
    static GroupPartsChoice ForInput(int16_t device, int16_t input);

    static QString Caption(int part);
    QString Title() const { return title_; }
    bool Shown(int part) const { return shown_[size_t(part)]; }
    bool Chosen(int part) const { return chosen_[size_t(part)] != 0; }
    uint32_t CaptionColour(int part) const { return Chosen(part) ? ChosenColour : LeftColour; }
    // Where the dialog's parts stand (twips). The removal's rows keep their places, 180, 540
    // and 900, the question at 1440 and the buttons at 2010, Yes at Left 3990. A reset stacks
    // the shown rows from 240, 360 apart, the question 180 below the next free row and the
    // buttons 570 below it, Yes at the right edge (YesLeft -1).
    int RowTop(int part) const;
    int QuestionTop() const;
    int ButtonsTop() const;
    int YesLeft() const;

    // The check box set or cleared, the caption clicked (toggles).
    void Set(int part, bool chosen);
    void Toggle(int part);
    // Yes: ModGroup::GroupResetOptions takes the choice; 6. No: nothing changes; 7.
    int Yes() const;
    static int No() { return 7; }

private:
    QString title_;
    bool stacked_ = false;
    std::array<bool, Parts> shown_{true, true, true};
    std::array<int16_t, Parts> chosen_{1, 1, 1};
};
