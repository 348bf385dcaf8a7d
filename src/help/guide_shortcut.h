#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvel {

// One row of the guide's keyboard-shortcut table. The group and the action
// are Japanese keys, looked up where they are shown; the keys are shown as
// written in every language, in the menus' own notation.
struct GuideShortcut {
    QString group;
    QString keys;
    QString action;

    friend bool operator==(const GuideShortcut &, const GuideShortcut &) = default;
};

// The table in the order the guide lists it.
QList<GuideShortcut> guideShortcuts();

// The order in which the guide shows the groups.
QStringList guideShortcutGroupOrder();

// Each group's rows in table order, rows of other groups between them
// notwithstanding. Groups are told apart by their exact text; the map's own
// order means nothing, so the caller orders the groups.
QHash<QString, QList<GuideShortcut>> groupShortcutRows(const QList<GuideShortcut> &rows);

} // namespace orvel
