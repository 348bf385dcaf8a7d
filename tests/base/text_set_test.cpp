/*
 * Checks that a set of texts drops duplicates and answers for views into longer strings.
 */
#include "base/text_set.h"

#include "support/lyric_test_support.h"

#include <gtest/gtest.h>

using orvel::TextSet;
using orvel::test::u;

TEST(TextSetTest, HoldsEachTextOnceAndFindsItThroughAView)
{
    TextSet set{u("っ"), u("ッ"), u("っ")};
    EXPECT_EQ(set.size(), 2);
    const QString lyric = u("あっか");
    EXPECT_TRUE(set.contains(QStringView(lyric).sliced(1, 1)));
    EXPECT_FALSE(set.contains(QStringView(lyric).sliced(0, 1)));
    // This view is っか, which must not match merely because it begins with the member っ.
    EXPECT_FALSE(set.contains(QStringView(lyric).sliced(1, 2)));
    EXPECT_FALSE(set.contains(QString()));
    set.insert(u("ー"));
    EXPECT_TRUE(set.contains(u("ー")));
    QStringList values = set.values();
    // Sorting frees the comparison from the order in which the set lists its values.
    values.sort();
    EXPECT_EQ(values, (QStringList{u("っ"), u("ッ"), u("ー")}));
    EXPECT_TRUE(TextSet().isEmpty());
    EXPECT_EQ(TextSet(QStringList{u("a"), u("a"), u("b")}).size(), 2);
}
