#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// Where a floating panel (home, mixer, piano roll) sits relative to the other
// windows. The rules are pure functions over facts about the windows, so the
// Qt layer that gathers the facts and moves the windows stays thin.
namespace FloatingPanelLevel {

enum class Placement {
    Untouched,           // not visible, or its owner hides it: level and order left alone
    Floating,            // floating level above the main windows
    BelowSheetParent,    // normal level, just below a window that shows a sheet
    BehindWhileInactive, // normal level, behind the other windows while the application is inactive
    BelowKeyWindow,      // normal level, just below an ordinary key window
};

enum class WindowKind {
    Transient, // no window, a sheet or a popover
    Own,       // a floating panel or a main window of the application
    Ordinary,  // anything else: settings, parameters, file dialogs
};

// What the layer above knows about one window.
struct WindowFacts {
    bool isManagedPanel = false;
    bool isRegisteredMainWindow = false;
    bool isSheet = false; // a window-modal dialog attached to a parent
    QString className;    // the window's run-time class name
};

// The kind of a window; no window is transient.
WindowKind kind(const std::optional<WindowFacts> &window);

struct PanelFacts {
    bool panelVisible = false;
    bool isHidden = false; // the owner wants the panel out of sight
    bool appIsActive = true;
    bool hasVisibleSheetParent = false;
    WindowKind keyWindowKind = WindowKind::Transient;
};

// The first matching row of the placement table; keeps no history.
Placement placement(const PanelFacts &facts);

inline constexpr int kNormalLevel = 0;
inline constexpr int kFloatingLevel = 3;

enum class Ordering { None, BelowKeyWindow, BelowSheetParent, ToBack };

// What entering a placement writes, given the panel's current level.
struct PlacementEffect {
    std::optional<int> newLevel;
    Ordering ordering = Ordering::None;

    friend bool operator==(const PlacementEffect &, const PlacementEffect &) = default;
};

PlacementEffect effect(Placement placement, int currentLevel);

enum class KeyHandoff { None, TakeKey, GiveKeyToSheet };

struct KeyFacts {
    bool reclaimsKey = false;
    bool panelIsKey = false;
    bool noKeyWindow = true;
    bool keyWindowIsMainWindow = false;
};

// Whether a keeper moves the keyboard focus after placing its panel.
KeyHandoff keyHandoff(Placement placement, const KeyFacts &facts);

// The state of a main window other than the one closing.
struct OtherMainWindow {
    bool visible = false;
    bool miniaturised = false;
};

// True when closing a main window leaves none visible or miniaturised, so
// the floating panels are to close too (piano roll, mixer, home).
bool closesFloatingPanels(const QList<OtherMainWindow> &others);

} // namespace FloatingPanelLevel

} // namespace orvel
