/*
 * Pins two answers of AuxiliaryWindows that need no open window: the settings content size for a
 * given screen, and the identifiers of the windows the key map skips.
 */
#include "app/auxiliary_windows.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(AuxiliaryWindowsTest, SettingsContentFitsTheScreen)
{
    // Widths stay within 660 to 820 and heights within 420 to 760. An 800x400 screen gives
    // 760x420: the width is 40 less, while the height sits at its minimum. No screen gives the
    // maximum.
    const struct {
        std::optional<QSize> screen;
        QSize content;
    } cases[] = {
        {QSize(1000, 600), QSize(820, 540)},  {QSize(800, 400), QSize(760, 420)},
        {QSize(2560, 1440), QSize(820, 760)}, {QSize(100, 100), QSize(660, 420)},
        {std::nullopt, QSize(820, 760)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AuxiliaryWindows::settingsContentSize(c.screen), c.content);
}

TEST(AuxiliaryWindowsTest, KeyMapSkipsExactlyTheThreeAuxiliaryWindows)
{
    const QSet<QString> &ids = AuxiliaryWindows::auxiliaryWindowIdentifiers();
    EXPECT_EQ(ids, (QSet<QString>{"orvel.window.parameters", "orvel.window.synthesisLog",
                                  "orvel.window.settings"}));
}

} // namespace
