/*
 * Shows a shared tooltip panel for hovered controls, and takes it or Qt's own tooltip down when
 * the window that raised it goes. A TooltipHover filter on each attached widget turns enter, leave
 * and hide events into hoverChanged calls, which reach hover() on the shared controller. For an
 * entry, hover() schedules a show that runs only if m_token has not moved meanwhile. A second
 * filter, on the application, watches windows hide or close and notes which window Qt's tooltip
 * belongs to. The panel is built at the first show and then reused.
 */
#include "base/ui/studio_tooltip_controller.h"

#include "base/studio_tooltip_frame.h"
#include "base/ui/scaled_font.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace orvel {

namespace {

// The dark rounded ground of the panel; the same in both looks.
class TooltipPanel : public QWidget {
  public:
    TooltipPanel()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves the corners outside the rounded shape see-through.
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        resize(10, 10);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double border = 0.75;
        // The pen is centred on the path, so the shape is inset by half its width, 0.375 on each
        // side, to keep the whole stroke inside the widget.
        const QRectF shape =
            QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QPainterPath path;
        path.addRoundedRect(shape, 5, 5);
        p.fillPath(path, QColor::fromRgbF(0.13f, 0.13f, 0.15f, 0.98f));
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), border));
        p.drawPath(path);
    }
};

// Whether a tooltip raised in `tooltipWindow` goes when `hidden` goes: it is
// that window, or one the tooltip's window lies in (a popover of a dialog).
bool tooltipWindowGoesWith(const QWidget *tooltipWindow, const QWidget *hidden)
{
    // Climbs from a window to the window holding its parent widget. For a popover parented inside
    // a dialog it tests the popover, then the dialog, and stops when a window has no parent. A
    // null start gives false.
    for (const QWidget *window = tooltipWindow; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == hidden)
            return true;
    }
    return false;
}

QFont labelFont()
{
    QFont font = fixedFont(11, QApplication::font());
    font.setWeight(QFont::Medium);
    return font;
}

// Reports the pointer entering and leaving one widget to the shared tooltip.
class TooltipHover : public QObject {
  public:
    TooltipHover(QWidget *widget, std::function<QString()> text)
        : QObject(widget), m_widget(widget), m_text(std::move(text))
    {
    }
    // Runs while the widget is being destroyed and deletes its children. leave() reports no
    // source, so m_widget is not touched here.
    ~TooltipHover() override { leave(); }

    QString text() const { return m_text ? m_text() : QString(); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget)
            return false;
        switch (event->type()) {
        case QEvent::Enter: {
            // Looked up once per entry, so the accessible name and the tooltip carry the same
            // text.
            const QString shown = text();
            m_widget->setAccessibleName(shown);
            m_hovered = true;
            StudioTooltipController::hoverChanged(true, shown, m_widget);
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            // A control that disappears under the pointer never sees it leave;
            // without this its tooltip would stay up for good.
            leave();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void leave()
    {
        // The flag lets one entry be reported as left only once, though Leave, Hide and
        // destruction may all follow it. It also stops a control that was not hovered from hiding
        // another control's tooltip. Without an application, shared() must not be called, as it
        // would make a new controller.
        if (!m_hovered || !qApp)
            return;
        m_hovered = false;
        StudioTooltipController::hoverChanged(false, QString());
    }

    QWidget *m_widget;
    std::function<QString()> m_text;
    bool m_hovered = false;
};

} // namespace

StudioTooltipController::Environment StudioTooltipController::Environment::system()
{
    Environment environment;
    environment.schedule = [](std::chrono::milliseconds delay, std::function<void()> action) {
        // No context object is given, so the timer fires even if the controller has gone; the
        // action has to check for that itself, as the one in hover() does.
        QTimer::singleShot(delay, std::move(action));
    };
    environment.isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    environment.pointer = [] { return QCursor::pos(); };
    environment.visibleArea = [](const QPoint &pointer) {
        if (const QScreen *screen = QGuiApplication::screenAt(pointer))
            return screen->availableGeometry();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry();
        return QRect(0, 0, 1440, 900);
    };
    environment.hideQtTooltip = [] { QToolTip::hideText(); };
    return environment;
}

StudioTooltipController::StudioTooltipController(Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment))
{
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &StudioTooltipController::applicationStateChanged);
        // A filter on the application object sees the events of every object in the main thread,
        // so eventFilter sorts by event type first.
        qGuiApp->installEventFilter(this);
    }
}

StudioTooltipController::~StudioTooltipController()
{
    // The panel has no parent to delete it. The pointer is null if no tooltip was ever shown, and
    // deleting null does nothing; the label goes as the panel's child.
    delete m_panel.data();
}

StudioTooltipController &StudioTooltipController::shared()
{
    // Parented to the application, so the panel goes before the GUI does.
    static QPointer<StudioTooltipController> controller;
    // The pointer clears itself when the application deletes the controller, so a later call makes
    // a new one.
    if (!controller)
        controller = new StudioTooltipController(Environment::system(), qApp);
    return *controller;
}

void StudioTooltipController::hoverChanged(bool entered, const QString &text, const QWidget *source)
{
    shared().hover(entered, text, source);
}

void StudioTooltipController::hover(bool entered, const QString &text, const QWidget *source)
{
    // Moved on for leaving as well as entering. If entering A makes it 1, leaving A 2 and entering
    // B 3, A's timer still holds 1 and shows nothing.
    ++m_token;
    if (!entered) {
        if (m_panel)
            m_panel->hide();
        return;
    }
    // Noted at entry and not at the show, so that a window closing during the delay can be matched
    // and the waiting show dropped.
    m_panelWindow = source ? source->window() : nullptr;
    const std::uint64_t token = m_token;
    QPointer<StudioTooltipController> self(this);
    m_environment.schedule(kShowDelay, [self, token, text] {
        // The order matters: the controller may be gone by the time the timer fires, so it is
        // tested before its members are read. Whether the application is active is asked now, not
        // at entry.
        if (!self || self->m_token != token || !self->m_environment.isApplicationActive())
            return;
        self->show(text);
    });
}

void StudioTooltipController::applicationStateChanged(Qt::ApplicationState state)
{
    // The token is left alone, because a waiting show checks the application state for itself when
    // it fires.
    if (state != Qt::ApplicationActive && m_panel)
        m_panel->hide();
}

void StudioTooltipController::windowHidden(const QWidget *window)
{
    if (!m_panelWindow || tooltipWindowGoesWith(m_panelWindow, window)) {
        // Hiding the panel alone would not stop a show that is still waiting; moving the token
        // does.
        ++m_token;
        if (m_panel)
            m_panel->hide();
    }
    if (QToolTip::isVisible() && (!m_qtTipWindow || tooltipWindowGoesWith(m_qtTipWindow, window)))
        m_environment.hideQtTooltip();
}

// Only observes: every path returns false, so the events go on to their targets.
bool StudioTooltipController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTip) {
        // Qt raises its own tooltip for the widget that gets this event
        // (a menu for its items): note whose window it will belong to.
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            m_qtTipWindow = widget->window();
            // Pairs this request with the tooltip window shown next. That show clears the flag, so
            // a later show without a request of its own forgets the noted window.
            m_qtTipRequested = true;
        }
        return false;
    }
    if (type == QEvent::Show) {
        // Qt's tooltip shown with no such event before it (a widget calling
        // QToolTip itself): whose it is is not known.
        auto *shown = qobject_cast<QWidget *>(watched);
        // The controller's panel is a Qt::ToolTip window too, and must not use up the request
        // meant for Qt's tooltip.
        if (shown && shown->isWindow() && shown->windowType() == Qt::ToolTip && shown != m_panel) {
            if (!m_qtTipRequested)
                m_qtTipWindow = nullptr;
            m_qtTipRequested = false;
        }
        return false;
    }
    if (type != QEvent::Hide && type != QEvent::Close)
        return false;
    // The window that raised a tooltip may go without the pointer ever
    // leaving its control (Escape, a default button, the window's close):
    // Qt's tooltips would stay up until their own time runs out.
    auto *window = qobject_cast<QWidget *>(watched);
    // Tooltip windows are left out, so one tooltip hiding does not count as its owner's window
    // going. Child widgets are passed over as well; an attached one reports its own hiding through
    // TooltipHover.
    if (window && window->isWindow() && window->windowType() != Qt::ToolTip && window != m_panel)
        windowHidden(window);
    return false;
}

void StudioTooltipController::setEnvironment(Environment environment)
{
    // A show already scheduled still fires from the old timer, but reads the pointer, screen area
    // and active state from the new environment.
    m_environment = std::move(environment);
}

void StudioTooltipController::makePanel()
{
    m_panel = new TooltipPanel;
    m_label = new QLabel(m_panel);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFont(labelFont());
    QPalette palette = m_label->palette();
    // Set on the label itself, since the application palette's text colour changes with the
    // appearance while the panel's ground stays dark.
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
}

void StudioTooltipController::show(const QString &text)
{
    if (!m_panel)
        makePanel();
    m_label->setText(text);
    const QFontMetricsF metrics(m_label->font());
    // The huge height leaves the text free to wrap at kLabelWidth and be measured in full.
    const QRectF fitting = metrics.boundingRect(QRectF(0, 0, StudioTooltipFrame::kLabelWidth, 1e6),
                                                Qt::TextWordWrap, text);
    // A word too long to wrap can measure wider than the limit, so the width is capped.
    const QSizeF size = StudioTooltipFrame::panelSize(
        {std::min(fitting.width(), StudioTooltipFrame::kLabelWidth), fitting.height()});

    // Read when the panel shows, so it is placed by where the pointer is now and not where it
    // entered.
    const QPoint pointer = m_environment.pointer();
    const QRectF frame =
        StudioTooltipFrame::frame(pointer, size, m_environment.visibleArea(pointer));
    const QRect placed(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                       qRound(frame.height()));
    m_panel->setGeometry(placed);
    // Starts from the rounded panel size moved to the origin, because the label is placed in the
    // panel's own coordinates.
    m_label->setGeometry(QRect(QPoint(), placed.size())
                             .marginsRemoved(QMargins(int(StudioTooltipFrame::kHorizontalMargin),
                                                      int(StudioTooltipFrame::kVerticalMargin),
                                                      int(StudioTooltipFrame::kHorizontalMargin),
                                                      int(StudioTooltipFrame::kVerticalMargin))));
    m_panel->show();
    m_panel->raise();
    m_panel->update();
}

void attachStudioTooltip(QWidget *widget, std::function<QString()> text)
{
    if (!widget)
        return;
    auto *hover = new TooltipHover(widget, std::move(text));
    // Calls the text function at once, before any hover, so whatever it reads must already be set
    // up. Each call adds another watcher, so attach once per widget.
    widget->setAccessibleName(hover->text());
    widget->installEventFilter(hover);
}

} // namespace orvel
