#pragma once

#include <QList>
#include <QString>

namespace orvel {

// The piano roll's keys and gestures as the shortcut guide lists them. The
// texts are Japanese keys; a key written in words is looked up like the
// descriptions, one made of key caps, symbols and key names stays as it is.
struct ShortcutGuideRow
{
    QString key;
    bool localizedKey = false;
    QString description;

    QString shownKey() const;
    QString shownDescription() const;
};

struct ShortcutGuideSection
{
    QString title;
    QList<ShortcutGuideRow> rows;

    QString shownTitle() const;
};

struct ShortcutGuideTable
{
    static const QList<ShortcutGuideSection> &sections();
    static QString title();
};

} // namespace orvel
