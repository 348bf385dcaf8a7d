/*
 * Checks a light or dark preference that starts from a stored text, with anything but the exact
 * word light read as Dark. Making the object leaves the store alone, while setMode writes to it
 * and reports through two signals. The stored text is read back separately from the object under
 * test.
 */
#include "base/theme_preference.h"

#include "settings_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using Mode = ThemePreference::Mode;

namespace {

class ThemePreferenceTest : public orvel::testing::SettingsFixture {};

TEST_F(ThemePreferenceTest, StoredTextOtherThanExactlyLightIsDark)
{
    const struct {
        std::optional<QString> stored;
        Mode mode;
    } cases[] = {
        {std::nullopt, Mode::Dark},
        {QStringLiteral("light"), Mode::Light},
        {QStringLiteral("dark"), Mode::Dark},
        {QStringLiteral("Light"), Mode::Dark},
        {QStringLiteral("system"), Mode::Dark},
        {QString(), Mode::Dark},
    };
    for (const auto &c : cases) {
        auto defaults = freshDefaults();
        // The rows share one store, so it is emptied first. Otherwise the row without a stored
        // value could read what was left there before.
        defaults->clear();
        if (c.stored)
            defaults->setValue(QLatin1String(ThemePreference::kSettingsKey), *c.stored);
        ThemePreference theme(defaults);
        EXPECT_EQ(theme.mode(), c.mode)
            << c.stored.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(ThemePreferenceTest, CreationWritesNothing)
{
    ThemePreference theme(freshDefaults());
    EXPECT_EQ(theme.mode(), Mode::Dark);
    EXPECT_FALSE(reread().contains(QLatin1String(ThemePreference::kSettingsKey)));
}

TEST_F(ThemePreferenceTest, EveryAssignmentStoresAndAppliesButOnlyAChangeNotifies)
{
    ThemePreference theme(freshDefaults());
    // The mode starts as Dark, so the first Light counts as a change. The repeated Light raises
    // only modeAssigned, which gives one change against two assignments.
    QSignalSpy changed(&theme, &ThemePreference::modeChanged);
    QSignalSpy assigned(&theme, &ThemePreference::modeAssigned);

    theme.setMode(Mode::Light);
    EXPECT_EQ(reread().value(QLatin1String(ThemePreference::kSettingsKey)).toString(), "light");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(assigned.size(), 1);

    theme.setMode(Mode::Light);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(assigned.size(), 2);

    theme.setMode(Mode::Dark);
    EXPECT_EQ(reread().value(QLatin1String(ThemePreference::kSettingsKey)).toString(), "dark");
    EXPECT_EQ(changed.size(), 2);
}

} // namespace
