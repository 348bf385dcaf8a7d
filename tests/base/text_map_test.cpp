/*
 * Checks that a text-keyed map can be searched with a view into a longer string and how it answers
 * for absent and repeated keys.
 */
#include "base/text_map.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::TextMap;
using orvel::test::u;

TEST(TextMapTest, LooksUpThroughAViewAndALaterInsertReplaces)
{
    // Three pairs make two entries, because ゃ comes twice and its later value ヤ wins.
    TextMap<QString> map{{u("ゃ"), u("や")}, {u("ゅ"), u("ゆ")}, {u("ゃ"), u("ヤ")}};
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(u("ゃ")), u("ヤ"));
    const QString lyric = u("きゅう");
    ASSERT_NE(map.find(QStringView(lyric).sliced(1, 1)), nullptr);
    EXPECT_EQ(*map.find(QStringView(lyric).sliced(1, 1)), u("ゆ"));
    EXPECT_EQ(map.find(QStringView(lyric).sliced(0, 2)), nullptr);
    EXPECT_FALSE(map.contains(u("ょ")));
    EXPECT_EQ(map.value(u("ょ")), QString());
    EXPECT_EQ(map.value(u("ょ"), u("fallback")), u("fallback"));
    map.insert(u("ゅ"), u("ユ"));
    EXPECT_EQ(map.value(u("ゅ")), u("ユ"));
    QStringList keys = map.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u("ゃ"), u("ゅ")}));
    int entries = 0;
    // Each matching pair adds one, so a sum of 2 means that iteration reached both entries with
    // their right values.
    for (const auto &[key, value] : map)
        entries += map.value(key) == value;
    EXPECT_EQ(entries, 2);
}
