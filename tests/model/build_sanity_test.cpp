/*
 * Checks a five-character string's size, which needs QtCore to build.
 */
#include <gtest/gtest.h>
#include <QString>

TEST(BuildSanityTest, QtCoreIsLinked)
{
    EXPECT_EQ(QStringLiteral("Orvel").size(), 5);
}
