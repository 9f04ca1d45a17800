// Turns a pop-up menu's item array into a QMenu: one action per item, in order, carrying its
// caption, visibility, check mark and enabled state; the chosen item is told by its index.
#pragma once

#include "platform/PopupMenuItems.h"

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace PopupMenuBuilder {

// A new menu (owned by parent); each action's data() is its item index. Items with an empty
// caption still exist, as they do in the item array, so indexes line up.
QMenu* Build(const PopupMenuItems& menu, QWidget* parent = nullptr);

// Brings an existing menu built from the same array up to date with it.
void Update(QMenu* built, const PopupMenuItems& menu);

// The item index of an action of a built menu, or -1.
int IndexOf(const QAction* action);

// Pops the array up at a global position and waits; the chosen index, or -1 when dismissed.
int Exec(const PopupMenuItems& menu, const QPoint& globalPos, QWidget* parent = nullptr);

} // namespace PopupMenuBuilder
