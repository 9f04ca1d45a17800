// A pop-up menu as data: the items a window fills, shows and hides before the menu pops up,
// and the owner code that names the window receiving the choice. Logic modules keep these;
// the widget side turns one into a menu when it pops up.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct PopupMenuItem {
    QString caption;      // "&&" shows as one ampersand
    bool visible = true;
    bool checked = false;
    bool enabled = true;
};

// A caption that shows text as it stands (a name the user gave, a file's, a device's): each
// ampersand doubled, so that none is taken for a shortcut mark.
inline QString PlainCaption(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

struct PopupMenuItems {
    std::vector<PopupMenuItem> items;
    int16_t ownerCode = 0;

    PopupMenuItems() = default;
    explicit PopupMenuItems(int count) : items(size_t(count > 0 ? count : 0)) {}
    // One item for each name, shown as it stands.
    static PopupMenuItems OfNames(const QStringList& names)
    {
        PopupMenuItems menu;
        for (const QString& name : names)
            menu.items.push_back(PopupMenuItem{PlainCaption(name)});
        return menu;
    }
    int lastIndex() const { return int(items.size()) - 1; }
    bool has(int index) const { return index >= 0 && size_t(index) < items.size(); }
    // Checks the one item at index and clears the others (an index outside clears all).
    void checkOnly(int index)
    {
        for (size_t i = 0; i < items.size(); ++i)
            items[i].checked = int(i) == index;
    }
};
