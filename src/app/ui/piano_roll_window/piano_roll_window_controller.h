#pragma once

#include "app/floating_panel_level.h"
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvel {

class AppState;
class PianoRollPanel;
class PianoRollViewModel;

// What the controller asks of the keeper of the panel's level and order.
class PianoRollPanelKeeping {
  public:
    virtual ~PianoRollPanelKeeping() = default;
    // Places the panel again (no key window given).
    virtual void update() = 0;
    // Stops watching; the panel leaves the keeper's registry.
    virtual void invalidate() = 0;
};

// The one floating piano-roll panel, shared by every main window: built on
// first use, placed the first time (centred on the main window), its frame
// kept under "OrvelPianoRoll", ordered out while the home panel shows and
// forgotten when the user closes it. reveal() is the way issue lists and
// the clean-up report bring a note into view.
class PianoRollWindowController : public QObject {
    Q_OBJECT

  public:
    static constexpr const char *kPanelIdentifier = "OrvelPianoRoll";
    static constexpr QSize kPanelSize{1180, 720};
    static constexpr int kMinimumHeight = 440;

    // The application's controller, made on first use and never destroyed.
    static PianoRollWindowController &shared();

    explicit PianoRollWindowController(QObject *parent = nullptr);
    ~PianoRollWindowController() override;

    // Pieces other windows provide; each may be left unset.
    struct Hooks {
        // The panel's level keeper; isHidden answers whether the home panel
        // hides it. None: the panel keeps Qt's own order.
        std::function<std::unique_ptr<PianoRollPanelKeeping>(QWidget *panel,
                                                             std::function<bool()> isHidden)>
            makeKeeper;
        // The main window a panel opens for; none: the active main window,
        // else the first visible one.
        std::function<QWidget *()> mainWindow;
        // What the level rules need to know of a window.
        std::function<FloatingPanelLevel::WindowFacts(QWidget *window)> windowFacts;
        // The issue counter, the clean-up button and the sheets built elsewhere.
        EditorPanelHooks panel;
    };
    Hooks hooks;

    void show(AppState &app);
    // Brings a note, else a tick, into view and opens the panel for it; a
    // list window that had the keyboard keeps it.
    void reveal(const std::optional<QUuid> &noteID, const std::optional<int64_t> &tick,
                PianoRollViewModel &model);
    // Follows showHome: orders the panel out or in (without the keyboard).
    void updateVisibility(AppState &app);

    // The state the panel is opened for; the main window's piano-roll view
    // hands it in whenever it comes on screen.
    void setAppState(AppState *app);
    AppState *appState() const;

    PianoRollPanel *panel() const;
    PianoRollPanelKeeping *levelKeeper() const { return m_keeper.get(); }

    // The panel's smallest width at a text size: 900, 1035 or 1170.
    static int minimumWidth();

  private:
    void buildPanel(AppState &app);
    void placePanel();
    void panelClosing(PianoRollPanel *panel);
    QWidget *mainWindow() const;
    FloatingPanelLevel::WindowFacts windowFacts(QWidget *window) const;

    QPointer<AppState> m_app;
    QPointer<PianoRollPanel> m_panel;
    std::unique_ptr<PianoRollPanelKeeping> m_keeper;
};

// True for the piano-roll panel (its object name); false for none.
bool isPianoRollPanel(const QWidget *window);

} // namespace orvel
