// The question asked when a group window is closed: which group parts to take off the members
// before the group is removed (all three offered, all chosen).
#pragma once

#include "control/groups/FrmGroupParts.h"

class FrmRemoveGroup : public FrmGroupParts {
public:
    explicit FrmRemoveGroup(int16_t group, QWidget* parent = nullptr)
        : FrmGroupParts(GroupPartsChoice::ForRemoval(group), parent)
    {
        setObjectName(QStringLiteral("FrmRemoveGroup"));
    }
};
