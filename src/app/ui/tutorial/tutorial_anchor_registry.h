#pragma once

#include "app/tutorial/tutorial_anchor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTimer;

namespace orvel {

// The widget property that marks a carrier: the anchor's raw value. Views
// below this layer set it themselves; the rest call tutorialAnchor().
inline constexpr const char *kTutorialAnchorProperty = "orvelTutorialAnchor";

// Tags `carrier` as the control of `anchor`; none removes the tag (a card
// that stops being the first one).
void tutorialAnchor(QWidget *carrier, std::optional<TutorialAnchor> anchor);

// Where the tagged controls of one main window are. Carriers are found
// through their property each time the rectangles are asked for, so controls
// built after the tutorial started (a first track added) are found too.
class TutorialAnchorRegistry : public QObject {
    Q_OBJECT

  public:
    // The registry of `window`'s top-level window, made on first use and
    // owned by that window.
    static TutorialAnchorRegistry &forWindow(QWidget *window);

    QWidget *window() const { return m_window; }

    // The tagged controls that are shown, in the window's coordinates; when
    // two carry the same anchor, the later one in the widget tree wins. An
    // anchor whose carrier is gone or hidden is absent.
    TutorialAnchorMap anchors() const;

    // While watching, moves, resizes, shows, hides, scrolling and changed
    // tags anywhere in the window are followed by one anchorsChanged per
    // event-loop turn when a rectangle changed. Watching is counted, so
    // several overlays may ask for it.
    void startWatching();
    void stopWatching();

  Q_SIGNALS:
    void anchorsChanged();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    explicit TutorialAnchorRegistry(QWidget *window);
    QList<QWidget *> carriers() const;
    void scheduleRefresh();
    void refresh();
    void followScrolling(QWidget *carrier);

    QWidget *m_window;
    QTimer *m_refresh;
    int m_watchers = 0;
    TutorialAnchorMap m_last;
    QList<QPointer<QObject>> m_scrollBars;
};

} // namespace orvel
