#pragma once

#include "app/floating_panel_level.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvel {

// The window side of the floating-panel rules: the registry of main windows
// and the panels kept above them.
namespace FloatingPanelLevel {

// Adds a main window to the registry once. When a registered window closes
// and no other registered window is visible or minimised, every kept panel
// closes (piano roll, then mixer, then home).
void registerAuxiliary(QWidget *window);
// True while a registered window is visible or minimised.
bool anyAuxiliaryVisible();
bool isRegisteredAuxiliary(const QWidget *window);
// The registered windows still alive, in the order they were registered.
QList<QWidget *> registeredAuxiliaries();

// The facts of one top-level window as the placement rule sees it: a kept
// panel or a registered main window is the application's own, a visible
// window-modal dialog is a sheet, a Qt::Popup counts as a popover.
WindowFacts factsOf(const QWidget *window);
// The window a visible sheet is attached to, other than `except`; none
// when no sheet is up.
QWidget *visibleSheetParent(const QWidget *except = nullptr);

} // namespace FloatingPanelLevel

// Keeps one floating panel (the home, mixer or piano-roll panel, a Qt::Tool
// window) placed by the floating-panel rules: floating above the main
// windows while one of the application's own windows is active, below an
// ordinary active window or a window showing a sheet, lowered while the
// application is inactive. It re-places the panel whenever a window is
// activated, shown, hidden or closed, a sheet opens or closes, or the
// application's state changes. It never shows, hides or closes the panel
// itself, except that the registry closes it after the last main window.
class FloatingPanelLevelKeeper : public QObject {
    Q_OBJECT

  public:
    // Which panel it keeps: the order in which the panels close after the
    // last main window.
    enum class Role { PianoRoll, Mixer, Home, Other };

    // `isHidden` is true while the owner keeps the panel out of sight.
    FloatingPanelLevelKeeper(QWidget *panel, std::function<bool()> isHidden,
                             Role role = Role::Other, QObject *parent = nullptr);
    ~FloatingPanelLevelKeeper() override;

    // Re-places the panel now, judging by `keyWindow` or, when none is
    // given, by the application's active window.
    void update(QWidget *keyWindow = nullptr);

    // When set, each placement of a visible panel queues one hand-off of
    // the keyboard focus: to the panel while it floats over a main window
    // or nothing, on to a waiting sheet while the panel has it.
    bool reclaimsKey() const { return m_reclaimsKey; }
    void setReclaimsKey(bool on) { m_reclaimsKey = on; }

    FloatingPanelLevel::Placement lastPlacement() const { return m_lastPlacement; }
    // The panel's level as the rules count it (normal or floating).
    int level() const { return m_level; }

    // Stops following the windows and leaves the panel alone.
    void invalidate();
    bool isValid() const { return m_valid; }

    QWidget *panel() const { return m_panel; }
    Role role() const { return m_role; }

    // Whether the application counts as active; the default asks Qt.
    void setAppIsActive(std::function<bool()> test) { m_appIsActive = std::move(test); }

    // Every keeper still following the windows, in creation order.
    static QList<FloatingPanelLevelKeeper *> keepers();
    static bool isManagedPanel(const QWidget *window);

  private:
    friend class FloatingPanelEventWatcher;
    void updateLater();
    void apply(FloatingPanelLevel::Placement placement, QWidget *keyWindow, QWidget *sheetParent);
    // What the level rules ask about the panel, given the key window and
    // the window whose sheet is showing (none when no sheet is).
    FloatingPanelLevel::PanelFacts panelFacts(QWidget *keyWindow, QWidget *sheetParent) const;
    void scheduleKeyHandoff();
    void performKeyHandoff();
    QWidget *mainWindowForTransience(QWidget *keyWindow) const;

    QPointer<QWidget> m_panel;
    std::function<bool()> m_isHidden;
    std::function<bool()> m_appIsActive;
    Role m_role;
    FloatingPanelLevel::Placement m_lastPlacement = FloatingPanelLevel::Placement::Untouched;
    int m_level = FloatingPanelLevel::kNormalLevel;
    bool m_reclaimsKey = false;
    bool m_keyHandoffPending = false;
    bool m_updatePending = false;
    bool m_updating = false;
    bool m_valid = true;
};

} // namespace orvel
