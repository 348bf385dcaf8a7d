/*
 * Checks the rules that place floating panels among other windows, with tables of plain facts, so
 * no window is opened here. The steps feed one another: a window's facts give its kind, the key
 * window's kind helps choose a placement, and the placement decides both the level and order
 * writes and the key handoff. Each test calls one step directly with hand-made input, so a changed
 * rule shows up in its own table.
 */
#include "app/floating_panel_level.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace orvel::FloatingPanelLevel {
namespace {

// No window at all counts as transient, and either of the first two flags makes a window own
// before its sheet flag or class name matters. The class name match is case-sensitive:
// "NSPopoverWindow" is transient, "popoverWindow" is ordinary.
TEST(FloatingPanelLevelTest, WindowKinds)
{
    const struct {
        std::optional<WindowFacts> window;
        WindowKind kind;
    } cases[] = {
        {std::nullopt, WindowKind::Transient},
        {WindowFacts{true, false, false, "QWidgetWindow"}, WindowKind::Own},
        {WindowFacts{false, true, false, "QWidgetWindow"}, WindowKind::Own},
        // A registered main window that shows as a sheet is still own.
        {WindowFacts{false, true, true, "QWidgetWindow"}, WindowKind::Own},
        {WindowFacts{false, false, true, "QWidgetWindow"}, WindowKind::Transient},
        {WindowFacts{false, false, false, "NSPopoverWindow"}, WindowKind::Transient},
        {WindowFacts{false, false, false, "popoverWindow"}, WindowKind::Ordinary},
        {WindowFacts{false, false, false, "QFileDialog"}, WindowKind::Ordinary},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kind(c.window), c.kind);
}

// The rows pin precedence. Invisible or hidden wins over everything, then a sheet parent, even
// while inactive, then inactivity; the key window's kind decides only when none of these apply.
TEST(FloatingPanelLevelTest, PlacementTakesTheFirstMatchingRow)
{
    using K = WindowKind;
    const struct {
        bool visible, hidden, active, sheetParent;
        K key;
        Placement placement;
    } cases[] = {
        {false, false, true, false, K::Transient, Placement::Untouched},
        {true, true, true, true, K::Ordinary, Placement::Untouched},
        {true, false, true, false, K::Ordinary, Placement::BelowKeyWindow},
        {true, false, true, false, K::Own, Placement::Floating},
        {true, false, true, false, K::Transient, Placement::Floating},
        {true, false, true, true, K::Own, Placement::BelowSheetParent},
        {true, false, false, true, K::Ordinary, Placement::BelowSheetParent},
        {true, false, false, false, K::Own, Placement::BehindWhileInactive},
        {true, false, false, false, K::Ordinary, Placement::BehindWhileInactive},
    };
    for (const auto &c : cases) {
        const PanelFacts facts{c.visible, c.hidden, c.active, c.sheetParent, c.key};
        // Rows have no names, so a failure prints the four flags as digits and then the kind's
        // number: the first BelowKeyWindow row starts with 1010.
        EXPECT_EQ(placement(facts), c.placement)
            << c.visible << c.hidden << c.active << c.sheetParent << int(c.key);
    }
}

// Floating at level 3 and BehindWhileInactive at level 0 give the empty effect, so entering them
// again disturbs nothing. The two Below placements still need their ordering: BelowKeyWindow from
// level 0 writes the normal level and orders the panel.
TEST(FloatingPanelLevelTest, EnteringAPlacementWritesLevelAndOrderOnlyWhenNeeded)
{
    const struct {
        Placement placement;
        int currentLevel;
        PlacementEffect effect;
    } cases[] = {
        {Placement::Untouched, 3, {}},
        {Placement::Floating, 0, {kFloatingLevel, Ordering::None}},
        {Placement::Floating, 3, {}},
        {Placement::BelowKeyWindow, 0, {kNormalLevel, Ordering::BelowKeyWindow}},
        {Placement::BelowSheetParent, 3, {kNormalLevel, Ordering::BelowSheetParent}},
        {Placement::BehindWhileInactive, 3, {kNormalLevel, Ordering::ToBack}},
        {Placement::BehindWhileInactive, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(effect(c.placement, c.currentLevel), c.effect) << int(c.placement);
}

// Taking the key needs a floating placement, the reclaim flag, a panel that is not key, and either
// no key window or a main window as key. Giving it to the sheet needs the panel to hold it.
TEST(FloatingPanelLevelTest, KeyHandoff)
{
    const struct {
        Placement placement;
        KeyFacts facts; // reclaims, panel key, no key window, key is main window
        KeyHandoff answer;
    } cases[] = {
        {Placement::Floating, {false, false, true, false}, KeyHandoff::None},
        {Placement::BelowSheetParent, {true, true, false, true}, KeyHandoff::GiveKeyToSheet},
        {Placement::BelowSheetParent, {true, false, false, true}, KeyHandoff::None},
        {Placement::Floating, {true, false, true, false}, KeyHandoff::TakeKey},
        {Placement::Floating, {true, false, false, true}, KeyHandoff::TakeKey},
        // Not from another floating panel or a popover.
        {Placement::Floating, {true, false, false, false}, KeyHandoff::None},
        {Placement::Floating, {true, true, false, false}, KeyHandoff::None},
        {Placement::BelowKeyWindow, {true, false, false, false}, KeyHandoff::None},
        {Placement::BehindWhileInactive, {true, false, true, false}, KeyHandoff::None},
        {Placement::Untouched, {true, false, true, false}, KeyHandoff::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keyHandoff(c.placement, c.facts), c.answer) << int(c.placement);
}

// An empty list closes the panels too, and either flag on a single entry is enough to keep them
// open.
TEST(FloatingPanelLevelTest, PanelsCloseWithTheLastMainWindow)
{
    EXPECT_TRUE(closesFloatingPanels({}));
    EXPECT_TRUE(closesFloatingPanels({{false, false}, {false, false}}));
    EXPECT_FALSE(closesFloatingPanels({{true, false}}));
    EXPECT_FALSE(closesFloatingPanels({{false, true}}));
}

} // namespace
} // namespace orvel::FloatingPanelLevel
