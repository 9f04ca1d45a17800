/*
 * Builds a menu from a list of items and then updates that same menu from a changed, longer list.
 * Both times an item's place in the list is also its action's place in the menu and the index read
 * back from it.
 */
#include "platform/widgets/PopupMenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PopupMenuBuilder, OneActionPerItemInOrder)
{
    PopupMenuItems items(4);
    items.items[0].caption = "A&&B";
    items.items[1].caption = "hidden";
    items.items[1].visible = false;
    items.items[2].caption = "chosen";
    items.checkOnly(2);
    items.items[3].enabled = false;

    // The hidden item gets an action too, so the places of the items after it do not shift.
    std::unique_ptr<QMenu> menu(PopupMenuBuilder::Build(items));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "A&&B");
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_EQ(PopupMenuBuilder::IndexOf(actions[2]), 2);
    // QMenu::exec returns null when nothing is chosen, which becomes -1 here.
    EXPECT_EQ(PopupMenuBuilder::IndexOf(nullptr), -1);

    items.items[1].visible = true;
    items.items[1].caption = "shown";
    items.items.push_back({"new", true, false, true});
    PopupMenuBuilder::Update(menu.get(), items);
    const QList<QAction*> updated = menu->actions();
    ASSERT_EQ(updated.size(), 5);
    EXPECT_TRUE(updated[1]->isVisible());
    EXPECT_EQ(updated[1]->text(), "shown");
    EXPECT_EQ(PopupMenuBuilder::IndexOf(updated[4]), 4);
}

} // namespace
