#pragma once
// The menu bar's items as the guide's tests find them: by the keys of the
// menus on the way, as the guide writes a menu path.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace orvel::testing {

// The menu the bar shows under that key; null when it has none.
inline QMenu *topMenu(const QMenuBar &bar, const QString &key)
{
    for (QAction *entry : bar.actions())
        if (entry->menu() && entry->objectName() == key)
            return entry->menu();
    return nullptr;
}

// The item at the end of `path` (a top menu's key, then the keys of the
// items and submenus below it), an action or a submenu's entry; null when
// the bar has no such item.
inline QAction *menuItemAt(const QMenuBar &bar, const QStringList &path)
{
    QMenu *menu = path.isEmpty() ? nullptr : topMenu(bar, path.first());
    QAction *found = nullptr;
    for (qsizetype i = 1; menu && i < path.size(); ++i) {
        found = nullptr;
        for (QAction *entry : menu->actions())
            if (entry->objectName() == path[i])
                found = entry;
        menu = found ? found->menu() : nullptr;
    }
    return found;
}

} // namespace orvel::testing
