/*
 * Checks that the introduction shows the version it is given, unaltered, after the word Version,
 * and a question mark for none.
 */
#include "help/intro_version_text.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(IntroVersionTextTest, ShowsTheShortVersionOrAQuestionMark)
{
    EXPECT_EQ(introVersionText(QStringLiteral("1.2")), QStringLiteral("Version 1.2"));
    EXPECT_EQ(introVersionText(QStringLiteral("1.2.0")), QStringLiteral("Version 1.2.0"));
    EXPECT_EQ(introVersionText(std::nullopt), QStringLiteral("Version ?"));
}

} // namespace
} // namespace orvel
