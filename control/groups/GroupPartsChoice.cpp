/*
 * Works out which group parts a removal or reset dialog offers, where its rows stand, and what its
 * answer passes on. One of the two factories sets title, layout and offered parts; Set and Toggle
 * change the choice, and Yes copies it to ModGroup::GroupResetOptions.
 */
#include "control/groups/GroupPartsChoice.h"

#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"

GroupPartsChoice GroupPartsChoice::ForRemoval(int16_t group)
{
    GroupPartsChoice c;
    // A group number out of range leaves the name empty instead of reading past the array.
    const QString name = group >= 0 && group < ModGroup::GroupCount ? ModGroup::Groups[size_t(group)].Name : QString();
    c.title_ = QStringLiteral("REMOVE GROUP: ") + name;
    return c;
}

GroupPartsChoice GroupPartsChoice::ForInput(int16_t device, int16_t input)
{
    GroupPartsChoice c;
    c.stacked_ = true;
    c.shown_ = {false, false, false};
    // Device numbers start at 1; for a device or input out of range no part is offered and the
    // title stays empty.
    if (device >= 1 && device < ModVar::DeviceSlots && input >= 0 && input < 8) {
        auto info = [&](InfoField field, int j = 0) { return ModVar::InfoByte(device, field, input, j); };
        // A gain code of 131 is 0 dB, so any other value counts as a group gain.
        c.shown_ = {info(InfoField::GroupMembership, 0) != 0 || info(InfoField::GroupMembership, 1) != 0,
                    info(InfoField::GroupGain) != 131,
                    info(InfoField::GroupDelayMsHigh) != 0 || info(InfoField::GroupDelayMsLow) != 0 ||
                        info(InfoField::GroupDelaySamples) != 0};
        c.title_ = QStringLiteral("Reset group parameters on channel: ") + ModVar::DeviceStates[size_t(device)].ChannelLabels[size_t(input)];
    }
    for (int i = 0; i < Parts; ++i)
        c.chosen_[size_t(i)] = c.shown_[size_t(i)] ? 1 : 0;
    return c;
}

QString GroupPartsChoice::Caption(int part)
{
    static const char* const captions[Parts] = {"Reset Group-PEQ filters", "Reset Group-Gain", "Reset Group-Delay"};
    return part >= 0 && part < Parts ? QString::fromLatin1(captions[part]) : QString();
}

int GroupPartsChoice::RowTop(int part) const
{
    if (!stacked_)
        return 180 + 360 * part;
    int top = 240;
    // With just gain and delay shown, their rows stand at 240 and 600, the question at 960 + 180 =
    // 1140 and the buttons at 1710.
    for (int i = 0; i < part; ++i)
        top += shown_[size_t(i)] ? 360 : 0;
    return top;
}

int GroupPartsChoice::QuestionTop() const { return stacked_ ? RowTop(Parts) + 180 : 1440; }

int GroupPartsChoice::ButtonsTop() const { return stacked_ ? QuestionTop() + 570 : 2010; }

int GroupPartsChoice::YesLeft() const { return stacked_ ? -1 : 3990; }

void GroupPartsChoice::Set(int part, bool chosen)
{
    // A part that is not offered cannot be chosen, so its entry stays 0 in the answer.
    if (part >= 0 && part < Parts && shown_[size_t(part)])
        chosen_[size_t(part)] = chosen ? 1 : 0;
}

void GroupPartsChoice::Toggle(int part)
{
    if (part >= 0 && part < Parts)
        Set(part, !Chosen(part));
}

int GroupPartsChoice::Yes() const
{
    ModGroup::GroupResetOptions = chosen_;
    return 6;
}
