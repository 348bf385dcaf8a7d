#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QLabel;
class QWidget;

namespace orvel {

// The application's own tooltip: one small dark panel with white text,
// shown beside the pointer 0.1 s after the pointer enters a control and
// hidden as soon as it leaves. The panel is a frameless Qt::ToolTip window
// that never takes the focus or the mouse, so the control under it keeps
// its hover. There is one for the whole application (shared()); controls
// reach it through attachStudioTooltip() below.
//
// Every hover event moves a token on; a scheduled show that finds the token
// moved (the pointer left, or entered another control) does nothing, so only
// the last control's text is ever shown. Nothing shows while another
// application is active, and the panel hides when the application stops
// being active, and when the window of its control (or a window that window
// lies in) hides or closes; another window coming and going leaves it up.
class StudioTooltipController : public QObject {
    Q_OBJECT

  public:
    // What the controller asks of the desktop. system() asks Qt; tests give
    // their own so they never wait or depend on a screen.
    struct Environment {
        // Runs `action` once, `delay` later, on the main thread.
        std::function<void(std::chrono::milliseconds delay, std::function<void()> action)> schedule;
        std::function<bool()> isApplicationActive;
        // The pointer in desktop coordinates.
        std::function<QPoint()> pointer;
        // The area to keep the panel in: the available geometry of the screen
        // under the pointer, else of the primary screen, else 1440 × 900.
        std::function<QRect(const QPoint &pointer)> visibleArea;
        // Hides Qt's own tooltip (QToolTip::hideText).
        std::function<void()> hideQtTooltip;

        static Environment system();
    };

    static constexpr std::chrono::milliseconds kShowDelay{100};

    explicit StudioTooltipController(Environment environment = Environment::system(),
                                     QObject *parent = nullptr);
    ~StudioTooltipController() override;

    // The application's one controller, made on first use.
    static StudioTooltipController &shared();

    // What a control reports: `entered` true when the pointer came in, false
    // when it left (the text is then unused). Acts on shared(). The text is
    // shown as it is given, already in the interface language, as plain text.
    // `source` is the control: the tooltip goes when its window goes. A
    // tooltip of no known control goes with any window.
    static void hoverChanged(bool entered, const QString &text, const QWidget *source = nullptr);

    // hoverChanged on this controller.
    void hover(bool entered, const QString &text, const QWidget *source = nullptr);

    // Hides the panel unless the application is active.
    void applicationStateChanged(Qt::ApplicationState state);

    // A window of the application hid or closed (a menu, a dialog): the
    // tooltips raised in it go with it, this panel and Qt's own (menu items,
    // plain widgets), and a show still waiting for one of its controls is
    // dropped.
    void windowHidden(const QWidget *window);

    // Replaces the environment (for tests that go through shared()).
    void setEnvironment(Environment environment);
    const Environment &environment() const { return m_environment; }

    // The panel and its label: none until the first tooltip is shown, then
    // kept for the life of the controller.
    QWidget *panel() const { return m_panel; }
    QLabel *label() const { return m_label; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void show(const QString &text);
    void makePanel();

    Environment m_environment;
    QPointer<QWidget> m_panel;
    QLabel *m_label = nullptr;
    std::uint64_t m_token = 0;
    // The windows whose controls raised the panel (or its waiting show) and
    // Qt's own tooltip; none known for a tooltip of no known control.
    QPointer<const QWidget> m_panelWindow;
    QPointer<const QWidget> m_qtTipWindow;
    bool m_qtTipRequested = false;
};

// Gives `widget` the application's tooltip: entering the widget shows the
// text, leaving it (or the widget hiding or going away while hovered) hides
// it. The text is looked up each time the pointer enters, so it follows the
// interface language and the widget's state, and it is also the widget's
// accessible name (set now and at each hover). Such a widget sets no
// QToolTip. The hover watcher is a child of the widget and goes with it.
void attachStudioTooltip(QWidget *widget, std::function<QString()> text);

} // namespace orvel
