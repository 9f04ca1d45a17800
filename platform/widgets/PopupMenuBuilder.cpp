/*
 * Maps an item array to a QMenu and back: each action carries its item's index as data, which
 * IndexOf reads from the chosen action. Exec makes a menu for one use, Update refreshes one that
 * is kept.
 */
#include "platform/widgets/PopupMenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace PopupMenuBuilder {

namespace {

void Apply(QAction* action, const PopupMenuItem& item)
{
    action->setText(item.caption);
    action->setVisible(item.visible);
    // Only a marked item is checkable, so clicking a plain one toggles no mark.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setEnabled(item.enabled);
}

} // namespace

QMenu* Build(const PopupMenuItems& menu, QWidget* parent)
{
    auto* built = new QMenu(parent);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        QAction* action = built->addAction(QString());
        action->setData(int(i));
        Apply(action, menu.items[i]);
    }
    return built;
}

void Update(QMenu* built, const PopupMenuItems& menu)
{
    const QList<QAction*> actions = built->actions();
    // Surplus actions are hidden rather than removed, so positions still match indexes if the
    // array grows again.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (size_t(i) < menu.items.size())
            Apply(actions[i], menu.items[size_t(i)]);
        else
            actions[i]->setVisible(false);
    }
    for (size_t i = size_t(actions.size()); i < menu.items.size(); ++i) {
        QAction* action = built->addAction(QString());
        action->setData(int(i));
        Apply(action, menu.items[i]);
    }
}

int IndexOf(const QAction* action)
{
    if (!action)
        return -1;
    bool ok = false;
    const int index = action->data().toInt(&ok);
    return ok ? index : -1;
}

int Exec(const PopupMenuItems& menu, const QPoint& globalPos, QWidget* parent)
{
    QMenu* built = Build(menu, parent);
    // Read before the delete, which frees the chosen action with its menu.
    const int chosen = IndexOf(built->exec(globalPos));
    delete built;
    return chosen;
}

} // namespace PopupMenuBuilder
