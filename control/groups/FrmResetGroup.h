// The group reset of one input (from the settings window): which of the group parts its
// amplifier keeps for it (PEQ bands taken by a group, a gain offset, a delay) to take off. Only
// the parts the input carries are offered.
#pragma once

#include "control/groups/FrmGroupParts.h"

class FrmResetGroup : public FrmGroupParts {
public:
    FrmResetGroup(int16_t device, int16_t input, QWidget* parent = nullptr)
        : FrmGroupParts(GroupPartsChoice::ForInput(device, input), parent)
    {
        setObjectName(QStringLiteral("FrmResetGroup"));
    }
};
