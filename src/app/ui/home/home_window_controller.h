#pragma once

#include "app/home/home_panel_frame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class QWidget;

namespace orvel {

class AppState;
class FloatingPanelLevelKeeper;
class HomePanel;

// The one home panel: made on demand while showHome is true, placed over
// the main window, kept floating above it by a level keeper, and closed
// again when showHome turns false. Closing the panel in any way (its close
// button, Escape, the last main window closing) sets showHome to false.
// Nothing of its frame is kept: each panel starts afresh.
class HomeWindowController : public QObject {
    Q_OBJECT

  public:
    static constexpr int kRetryMilliseconds = 50;
    static constexpr int kRetryLimit = 40;

    // The application's controller, made on first use and never destroyed.
    static HomeWindowController &shared();

    explicit HomeWindowController(QObject *parent = nullptr);
    ~HomeWindowController() override;

    // Shows the panel for `state` while showHome is true: an existing panel
    // only comes to the front. While no main window is on screen it retries
    // through the state's scheduler, every 50 ms, 40 times; then, with no
    // main window registered at all, it gives up: showHome false and the
    // editor-did-not-appear hook. `attempt` is the controller's own count.
    void show(AppState &state, int attempt = 0);
    // Closes the panel, when there is one.
    void closePanel();
    // What the main window does when showHome changes.
    void followShowHome(AppState &state, bool shown);

    // The menu's "back to home": the editor window first when none is
    // open, then showHome true and the panel.
    static void backToHome(AppState &state, HomeWindowController &controller = shared());

    HomePanel *panel() const;
    FloatingPanelLevelKeeper *levelKeeper() const { return m_keeper.get(); }

    static QRect panelFrame(const std::optional<QRectF> &around, const QRectF &visibleFrame)
    {
        return homePanelFrame(around, visibleFrame);
    }

    // How long a new panel follows its main window: a window manager places
    // a main window only once it is mapped, which may be after the panel was
    // placed over it.
    static constexpr qint64 kFollowMilliseconds = 2000;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void bringToFront();
    void panelClosed(HomePanel *panel);
    void placePanel();
    static QWidget *referenceWindow();

    QPointer<AppState> m_state;
    QPointer<HomePanel> m_panel;
    std::unique_ptr<FloatingPanelLevelKeeper> m_keeper;
    QPointer<QWidget> m_reference;
    QElapsedTimer m_followSince;
};

} // namespace orvel
