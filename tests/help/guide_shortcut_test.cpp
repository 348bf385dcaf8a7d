#include "help/guide_shortcut.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orvel {
namespace {

GuideShortcut shortcut(const char *group, const char *keys)
{
    return {QString::fromUtf8(group), QString::fromUtf8(keys), QStringLiteral("動作")};
}

TEST(GuideShortcutTest, GroupingKeepsTableOrderAcrossOtherGroups)
{
    const QList<GuideShortcut> rows = {
        shortcut("ファイル", "1"), shortcut("編集", "2"),  shortcut("ファイル", "3"),
        shortcut("再生", "4"),     shortcut("編集", "5"),  shortcut("ファイル", "6"),
        // Groups are exact texts: a trailing space is a group of its own.
        shortcut("ファイル ", "7"),
    };
    const auto groups = groupShortcutRows(rows);
    const auto keysOf = [&](const char *group) {
        QStringList keys;
        for (const GuideShortcut &row : groups.value(QString::fromUtf8(group)))
            keys << row.keys;
        return keys;
    };
    EXPECT_EQ(groups.size(), 4);
    EXPECT_EQ(keysOf("ファイル"), (QStringList{"1", "3", "6"}));
    EXPECT_EQ(keysOf("編集"), (QStringList{"2", "5"}));
    EXPECT_EQ(keysOf("再生"), (QStringList{"4"}));
    EXPECT_EQ(keysOf("ファイル "), (QStringList{"7"}));
    // Whole rows travel, not only their keys.
    EXPECT_EQ(groups.value(QStringLiteral("編集")).first(), rows[1]);

    EXPECT_TRUE(groupShortcutRows({}).isEmpty());
}

TEST(GuideShortcutTest, TheTableFillsEveryGroupOfTheOrder)
{
    const QList<GuideShortcut> table = guideShortcuts();
    const QStringList order = guideShortcutGroupOrder();
    ASSERT_EQ(order, (QStringList{"ファイル", "編集", "再生", "ミックスダウン", "ウインドウ",
                                  "ツール", "その他"}));
    // An entry whose group is missing from the order would never be shown.
    for (const GuideShortcut &row : table)
        EXPECT_TRUE(order.contains(row.group)) << qPrintable(row.group);

    const auto groups = groupShortcutRows(table);
    const QList<int> sizes = {6, 7, 4, 2, 1, 4, 4};
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_EQ(groups.value(order[i]).size(), sizes[i]) << qPrintable(order[i]);

    // Rows are told apart by their keys, and the table lists them group by
    // group, so the shown order is the table's own.
    QSet<QString> keys;
    for (const GuideShortcut &row : table) {
        EXPECT_FALSE(keys.contains(row.keys)) << qPrintable(row.keys);
        keys.insert(row.keys);
    }
    QList<GuideShortcut> shown;
    for (const QString &group : order)
        shown += groups.value(group);
    EXPECT_EQ(shown, table);
}

} // namespace
} // namespace orvel
