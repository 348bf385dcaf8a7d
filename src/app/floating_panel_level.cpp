/*
 * Decides where a floating panel belongs from plain facts about the windows, in steps that hold no
 * state. kind() classifies a window, placement() turns the facts into one Placement, and effect()
 * and keyHandoff() translate a Placement into a level, an ordering and a focus move. Tests run in
 * order of priority, so moving one changes the outcome when several facts hold.
 */
#include "app/floating_panel_level.h"

#include <algorithm>

namespace orvel::FloatingPanelLevel {

WindowKind kind(const std::optional<WindowFacts> &window)
{
    if (!window)
        return WindowKind::Transient;
    // Tested before isSheet, so a panel or main window that is also a sheet still counts as Own.
    if (window->isManagedPanel || window->isRegisteredMainWindow)
        return WindowKind::Own;
    if (window->isSheet)
        return WindowKind::Transient;
    if (window->className.contains(QLatin1String("Popover"), Qt::CaseSensitive))
        return WindowKind::Transient;
    return WindowKind::Ordinary;
}

Placement placement(const PanelFacts &facts)
{
    if (!facts.panelVisible || facts.isHidden)
        return Placement::Untouched;
    if (facts.hasVisibleSheetParent)
        return Placement::BelowSheetParent;
    if (!facts.appIsActive)
        return Placement::BehindWhileInactive;
    // Only an ordinary key window pulls the panel down; with a popover or sheet as key it keeps
    // floating.
    if (facts.keyWindowKind == WindowKind::Ordinary)
        return Placement::BelowKeyWindow;
    return Placement::Floating;
}

PlacementEffect effect(Placement placement, int currentLevel)
{
    switch (placement) {
    case Placement::Untouched:
        return {};
    case Placement::Floating:
        if (currentLevel == kFloatingLevel)
            return {};
        return {kFloatingLevel, Ordering::None};
    case Placement::BelowKeyWindow:
        // Returned even at level 0 already, since the key window to sit below may have changed.
        return {kNormalLevel, Ordering::BelowKeyWindow};
    case Placement::BelowSheetParent:
        return {kNormalLevel, Ordering::BelowSheetParent};
    case Placement::BehindWhileInactive:
        // Sent back once, as the level drops; a panel already down stays put.
        if (currentLevel == kNormalLevel)
            return {};
        return {kNormalLevel, Ordering::ToBack};
    }
    return {};
}

KeyHandoff keyHandoff(Placement placement, const KeyFacts &facts)
{
    if (!facts.reclaimsKey)
        return KeyHandoff::None;
    if (placement == Placement::BelowSheetParent)
        return facts.panelIsKey ? KeyHandoff::GiveKeyToSheet : KeyHandoff::None;
    // Focus is taken only from a main window or from nobody, so a key popover or dialog keeps it.
    if (placement == Placement::Floating && !facts.panelIsKey &&
        (facts.noKeyWindow || facts.keyWindowIsMainWindow))
        return KeyHandoff::TakeKey;
    return KeyHandoff::None;
}

bool closesFloatingPanels(const QList<OtherMainWindow> &others)
{
    // An empty list gives true: closing the last main window closes the panels.
    return std::none_of(others.begin(), others.end(),
                        [](const OtherMainWindow &w) { return w.visible || w.miniaturised; });
}

} // namespace orvel::FloatingPanelLevel
