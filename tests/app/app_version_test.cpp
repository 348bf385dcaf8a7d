/*
 * Checks that a missing version or build number becomes a fallback text, "?" in the log and "?" or
 * "1" in the about texts.
 */
#include "app/app_version.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(AppVersionTest, LogTextMarksEachMissingPartWithAQuestionMark)
{
    const QString v = QStringLiteral("1.4.0");
    const QString b = QStringLiteral("57");
    EXPECT_EQ(AppVersion::logVersionText(v, b), QStringLiteral("1.4.0 (57)"));
    EXPECT_EQ(AppVersion::logVersionText(v, std::nullopt), QStringLiteral("1.4.0 (?)"));
    EXPECT_EQ(AppVersion::logVersionText(std::nullopt, std::nullopt), QStringLiteral("? (?)"));
}

TEST(AppVersionTest, AboutTextsFallBackToQuestionMarkAndOne)
{
    EXPECT_EQ(AppVersion::appVersionString(),
              AppVersion::shortVersion().value_or(QStringLiteral("?")));
    EXPECT_EQ(AppVersion::bundleBuildNumber(),
              AppVersion::buildNumber().value_or(QStringLiteral("1")));
    // Passes only when the version read at run time is the one the build defines, so the "?"
    // fallback fails here.
    EXPECT_EQ(AppVersion::appVersionString(), QStringLiteral(ORVEL_VERSION));
}

} // namespace
